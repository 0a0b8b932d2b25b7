#pragma once
// Literal versions of the cover primitives: plain loops over a raw RGBA array, written as
// directly as the rules read, every pixel addressed and written in the order the rules walk
// them, the open count kept inline. Tests and benchmarks check the fast drawer against them
// pixel for pixel, and the benchmarks time the fast drawer against these loops.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "picture/PixelBuffer.h"

// A cover as a bare array: Width x Height pixels of four bytes, row 0 at the bottom, and the
// number of alpha-0 pixels written (the same bookkeeping PixelBuffer keeps).
struct RawCover {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;
    int Open = 0;

    // A copy of a buffer's pixels and open count.
    static RawCover Of(const PixelBuffer& buffer);
    uint8_t Alpha(int x, int y) const { return Rgba[(static_cast<size_t>(y) * Width + x) * 4 + 3]; }
    // Same pixels and open count as the buffer.
    bool Matches(const PixelBuffer& buffer) const;
};

class PrimitiveReference {
public:
    static void DrawSubCircle(RawCover& cover, int x, int y, float radius, float prevRadius, float maxRadius,
                              float fadeSubRadius);
    static void DrawCapsule(RawCover& cover, engine::Vec2 a, engine::Vec2 b, float radius);
    static void FillAll(RawCover& cover, uint8_t alpha);
    static void AlphaRectangle(RawCover& cover, int fromX, int toX, int fromY, int toY, uint8_t alpha);
    static void DrawRectangleByMask(RawCover& cover, int minX, int maxX, std::span<const uint8_t> mask,
                                    int lineLength, int alpha, bool back);
    static void DrawGrid(RawCover& cover, int radius, int lines);
    static void SetAlpha(RawCover& cover, std::span<const PixelPos> positions, uint8_t value);
    // The pixels of the piece around start in a piece map (one value per pixel, x + y * Width):
    // a breadth-first fill through the four edge neighbours, a plain queue and flag array.
    static std::vector<PixelPos> FillPiece(int width, int height, PixelPos start, const std::vector<uint8_t>& map);
    // The uncovered share by counting every pixel.
    static float OpenAreaByScan(const PixelBuffer& buffer);
};
