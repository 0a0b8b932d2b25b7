#pragma once
// The drawing primitives every reveal mode uses on the cover. They write the PixelBuffer in
// place (never allocating per pixel), keep its open count, and mark the rows they touched so
// only those are uploaded. Points are in cover pixels (x from the left, y from the bottom).
//
// Two setters exist (see PixelBuffer): the lowering setter ignores points off the cover and
// never raises alpha; the plain setter wraps by linear index (a stroke past the right edge
// continues on the next row, an index off the array lands on index 0).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "picture/PixelBuffer.h"

// A dirt pattern laid out for stamping: Rows[i * Lines + j] is position i of pattern line j,
// so one cover row of a wipe reads consecutive bytes; Mirrored holds each row back to front,
// for the backward wipe. Built once per pattern and scale.
struct StampPattern {
    int LineLength = 0, Lines = 0;
    std::vector<uint8_t> Rows, Mirrored;

    // The pattern `mask` read as consecutive lines of lineLength (the wipe's own layout),
    // turned around into out (its storage reused).
    static void FromLines(std::span<const uint8_t> mask, int lineLength, StampPattern& out);
};

class PrimitiveDrawer {
public:
    // The ring between prevRadius and radius of a disc centred on pixel (x, y), with the soft
    // rim of a disc of maxRadius: fully open up to maxRadius - fadeSubRadius, then back to
    // opaque over the outer fadeSubRadius pixels. Lowering setter.
    static void DrawSubCircle(PixelBuffer& buffer, int x, int y, float radius, float prevRadius, float maxRadius,
                              float fadeSubRadius);
    // Every pixel within radius of the segment a-b becomes 0 (plain setter inside the cover).
    static void DrawCapsule(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius);
    // Every pixel gets alpha.
    static void FillAll(PixelBuffer& buffer, uint8_t alpha);
    // Rows fromX..toX and columns fromY..toY (both inclusive) get alpha; plain setter. Note
    // the order: the first pair bounds the rows.
    static void AlphaRectangle(PixelBuffer& buffer, int fromX, int toX, int fromY, int toY, uint8_t alpha);
    // Stamps columns minX .. maxX-1 of a dirt pattern: mask holds the pattern's alpha bytes as
    // consecutive lines of lineLength; line j lands on cover column j (mirrored when back),
    // centred by the line count, position i on row i of a band of lineLength rows centred
    // vertically. alpha is the wipe strength (0..255). Plain setter, never raising alpha.
    // Columns past the pattern's last line are left alone.
    static void DrawRectangleByMask(PixelBuffer& buffer, int minX, int maxX, std::span<const uint8_t> mask,
                                    int lineLength, int alpha, bool back);
    // The same stamp from a pattern already turned around (the wiper mode keeps one).
    static void DrawRectangleByMask(PixelBuffer& buffer, int minX, int maxX, const StampPattern& pattern, int alpha,
                                    bool back);
    // Clears the diamond lattice of `lines` lines each way, half-thickness radius (capped at
    // Width div (lines + 1)). Plain setter. Nothing is drawn for lines <= 0.
    static void DrawGrid(PixelBuffer& buffer, int radius, int lines);
    // Every listed pixel gets value; plain setter.
    static void SetAlpha(PixelBuffer& buffer, std::span<const PixelPos> positions, uint8_t value);
    // Every pixel of the runs gets value (runs off the cover follow the plain setter's rule).
    static void SetAlpha(PixelBuffer& buffer, std::span<const PixelSpan> spans, uint8_t value);

    // --- shared arithmetic (the reference transcription in PrimitiveReference uses it too) -
    // Row bounds j0..j1 of column offset i of the ring (empty when j0 > j1).
    static void RingBounds(int i, float radius, float prevRadius, int& j0, int& j1);
    // Alpha of the soft rim at offset (i, j) from the centre.
    static uint8_t RimAlpha(int i, int j, float maxRadius, float fadeSubRadius);
    static uint8_t RimAlphaOfSquare(float squaredDistance, float maxRadius, float fadeSubRadius);
    // Whether the capsule opens the sample point p; lengthAB = |ab|, reach = sqrt(L^2 + r^2).
    static bool CapsuleHit(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, float radius, float lengthAB, float reach);
    // The capsule's sample box; false when nothing can be drawn. x1, y1 are inclusive bounds
    // for the sample points.
    static bool CapsuleBox(const PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius, float& x0,
                           float& x1, float& y0, float& y1);
};
