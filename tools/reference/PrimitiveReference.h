#pragma once
// Plain, pixel-by-pixel versions of the cover primitives, written as directly as the rules
// read: every pixel through PixelBuffer's own setters, in the order the rules walk them. They
// are slow on purpose; tests and benchmarks check the fast drawer against them.
#include <cstdint>
#include <span>

#include "engine/Math.h"
#include "picture/PixelBuffer.h"

class PrimitiveReference {
public:
    static void DrawSubCircle(PixelBuffer& buffer, int x, int y, float radius, float prevRadius, float maxRadius,
                              float fadeSubRadius);
    static void DrawCapsule(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius);
    static void FillAll(PixelBuffer& buffer, uint8_t alpha);
    static void AlphaRectangle(PixelBuffer& buffer, int fromX, int toX, int fromY, int toY, uint8_t alpha);
    static void DrawRectangleByMask(PixelBuffer& buffer, int minX, int maxX, std::span<const uint8_t> mask,
                                    int lineLength, int alpha, bool back);
    static void DrawGrid(PixelBuffer& buffer, int radius, int lines);
    // The uncovered share by counting every pixel.
    static float OpenAreaByScan(const PixelBuffer& buffer);
};
