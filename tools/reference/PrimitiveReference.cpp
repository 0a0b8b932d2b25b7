/*
 * Draws the cover's shapes one pixel at a time on a RawCover, as a plain counterpart to compare a
 * PixelBuffer with. Of takes the size, bytes and open count from a buffer, the drawing functions
 * change the alpha bytes, and Matches holds the result against a buffer. Writes go through Plain
 * or Lower, which keep Open equal to the number of pixels with alpha 0. The ring and capsule
 * formulas come from PrimitiveDrawer, so those shapes check the traversal and the writes, not the
 * formulas.
 */
#include "tools/reference/PrimitiveReference.h"

#include <algorithm>
#include <cmath>

#include "picture/PrimitiveDrawer.h"

using engine::Vec2;

namespace {

// The plain setter: linear index only, an index off the array lands on index 0.
inline void Plain(RawCover& c, int64_t x, int64_t y, uint8_t value) {
    int64_t i = x + y * c.Width;
    if (i < 0 || i >= static_cast<int64_t>(c.Width) * c.Height) i = 0;
    uint8_t& a = c.Rgba[static_cast<size_t>(i) * 4 + 3];
    if (value != 0 && a == 0) --c.Open;
    if (value == 0 && a != 0) ++c.Open;
    a = value;
}

// Uses the same index rule as Plain, so a read followed by a write at one position touches the
// same pixel even off the cover.
inline uint8_t PlainGet(const RawCover& c, int64_t x, int64_t y) {
    int64_t i = x + y * c.Width;
    if (i < 0 || i >= static_cast<int64_t>(c.Width) * c.Height) i = 0;
    return c.Rgba[static_cast<size_t>(i) * 4 + 3];
}

// The lowering setter: points off the cover are ignored, alpha is never raised.
inline void Lower(RawCover& c, int x, int y, uint8_t value) {
    if (x < 0 || y < 0 || x >= c.Width || y >= c.Height) return;
    uint8_t& a = c.Rgba[(static_cast<size_t>(y) * c.Width + x) * 4 + 3];
    const uint8_t v = std::min(value, a);
    if (v == 0 && a != 0) ++c.Open;
    a = v;
}

} // namespace

RawCover RawCover::Of(const PixelBuffer& buffer) {
    return RawCover{buffer.Width(), buffer.Height(), buffer.Pixels(), buffer.OpenCount()};
}

// Open is compared too, so a counter that drifted fails even when every byte agrees.
bool RawCover::Matches(const PixelBuffer& buffer) const {
    return Width == buffer.Width() && Height == buffer.Height() && Rgba == buffer.Pixels() &&
           Open == buffer.OpenCount();
}

void PrimitiveReference::DrawSubCircle(RawCover& c, int x, int y, float radius, float prevRadius, float maxRadius,
                                       float fadeSubRadius) {
    // One quadrant is computed and mirrored into four. Points on the axes are written more than
    // once, which is harmless because Lower keeps the minimum.
    for (int i = 0; static_cast<float>(i) <= radius; ++i) {
        int j0, j1;
        PrimitiveDrawer::RingBounds(i, radius, prevRadius, j0, j1);
        for (int j = j0; j <= j1; ++j) {
            const uint8_t alpha = PrimitiveDrawer::RimAlpha(i, j, maxRadius, fadeSubRadius);
            Lower(c, x + i, y + j, alpha);
            Lower(c, x + i, y - j, alpha);
            Lower(c, x - i, y + j, alpha);
            Lower(c, x - i, y - j, alpha);
        }
    }
}

void PrimitiveReference::DrawCapsule(RawCover& c, Vec2 a, Vec2 b, float r) {
    if (c.Width == 0 || c.Height == 0) return;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(r) || r < 0)
        return;
    // The box is cut to the cover, but its start keeps its fraction: from 2.5 the samples are 2.5,
    // 3.5 and so on, tested there and written to columns 2, 3 and so on.
    const float x0 = std::max(0.f, std::min(a.x, b.x) - r);
    const float x1 = std::min(static_cast<float>(c.Width), std::max(a.x, b.x) + r);
    const float y0 = std::max(0.f, std::min(a.y, b.y) - r);
    const float y1 = std::min(static_cast<float>(c.Height), std::max(a.y, b.y) + r);
    const float lengthAB = (b - a).Length();
    // The distance from one end to a corner at the other end: length 3 and radius 4 give 5.
    const float reach = std::sqrt(lengthAB * lengthAB + r * r);
    for (float px = x0; px <= x1; px += 1.0f) {
        for (float py = y0; py <= y1; py += 1.0f) {
            const int cx = static_cast<int>(px), cy = static_cast<int>(py);
            // The upper bounds may equal the width or height; without this skip Plain would wrap
            // such a column into the next row.
            if (cx >= c.Width || cy >= c.Height) continue;
            if (PrimitiveDrawer::CapsuleHit({px, py}, a, b, r, lengthAB, reach)) Plain(c, cx, cy, 0);
        }
    }
}

void PrimitiveReference::FillAll(RawCover& c, uint8_t alpha) {
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) Plain(c, x, y, alpha);
}

// Both ends are inclusive, and the X pair runs over rows while the Y pair runs over columns. The
// 64-bit counters let the loops end even when a bound is the largest int.
void PrimitiveReference::AlphaRectangle(RawCover& c, int fromX, int toX, int fromY, int toY, uint8_t alpha) {
    if (c.Width == 0 || c.Height == 0) return;
    for (int64_t row = fromX; row <= toX; ++row)
        for (int64_t col = fromY; col <= toY; ++col) Plain(c, col, row, alpha);
}

void PrimitiveReference::DrawRectangleByMask(RawCover& c, int minX, int maxX, std::span<const uint8_t> mask,
                                             int lineLength, int alpha, bool back) {
    if (lineLength <= 0 || c.Width == 0 || c.Height == 0) return;
    const int s = lineLength, w = c.Width, h = c.Height;
    // Each mask line becomes one column of the cover; an incomplete last line is dropped by the
    // division.
    const int lines = static_cast<int>(mask.size() / static_cast<size_t>(s));
    const int strength = std::clamp(alpha, 0, 255);
    for (int i = 0; i < s; ++i) {
        for (int j = std::max(minX, 0); j < maxX; ++j) {
            if (j >= lines) break;
            const int m = mask[static_cast<size_t>(j) * s + i];
            const int col = (back ? w - 1 - j : j) + (w - lines) / 2;
            const int row = (h - s) / 2 + i;
            // A stronger mask value opens more: m 200 at strength 128 gives 255 - 100 = 155. The
            // minimum with the present alpha keeps an already clearer pixel as it is.
            const int e = 255 - (m * strength) / 255;
            Plain(c, col, row, static_cast<uint8_t>(std::min<int>(e, PlainGet(c, col, row))));
        }
    }
}

void PrimitiveReference::DrawGrid(RawCover& c, int radius, int lines) {
    const int w = c.Width, h = c.Height;
    if (lines <= 0 || w == 0 || h == 0) return;
    // With more lines than pixels the division gives 0, and the modulo below would divide by zero.
    // For width 100 and 4 lines the period is 25 and half is at most 20.
    const int period = std::max(1, w / lines);
    const int half = std::min(radius, w / (lines + 1));
    for (int col = 0; col <= w; ++col)
        for (int r = 0; r <= h; ++r) {
            // Points with equal col + r form one diagonal; the second write mirrors it for the
            // crossing one.
            if ((col + r) % period != 0) continue;
            for (int k = -half; k <= half; ++k) {
                Plain(c, col + k, r, 0);
                Plain(c, w + k - col, r, 0);
            }
        }
}

// Positions off the cover are not skipped but follow Plain's index rule.
void PrimitiveReference::SetAlpha(RawCover& c, std::span<const PixelPos> positions, uint8_t value) {
    if (c.Width == 0 || c.Height == 0) return;
    for (const PixelPos& p : positions) Plain(c, p.x, p.y, value);
}

// Breadth-first search over the four side neighbours with the start's map value. The result begins
// with start and lists each pixel once; a start outside or a map of the wrong size gives an empty
// list.
std::vector<PixelPos> PrimitiveReference::FillPiece(int w, int h, PixelPos start, const std::vector<uint8_t>& map) {
    std::vector<PixelPos> result;
    if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h ||
        map.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return result;
    std::vector<uint8_t> visited(map.size(), 0);
    std::vector<PixelPos> queue{start};
    visited[static_cast<size_t>(start.x + start.y * w)] = 1;
    const int stepX[4] = {1, -1, 0, 0}, stepY[4] = {0, 0, 1, -1};
    for (size_t head = 0; head < queue.size(); ++head) {
        // A copy, because push_back below may move the queue's storage.
        const PixelPos p = queue[head];
        result.push_back(p);
        for (int k = 0; k < 4; ++k) {
            const PixelPos n{p.x + stepX[k], p.y + stepY[k]};
            if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h) continue;
            const size_t ni = static_cast<size_t>(n.x + n.y * w);
            if (visited[ni] || map[ni] != map[static_cast<size_t>(p.x + p.y * w)]) continue;
            // Marked when queued, not when taken out, so two neighbours cannot queue the same
            // pixel.
            visited[ni] = 1;
            queue.push_back(n);
        }
    }
    return result;
}

// Counts from the bytes instead of trusting OpenCount: one open pixel of four gives 0.25, and an
// empty buffer gives 0 without dividing.
float PrimitiveReference::OpenAreaByScan(const PixelBuffer& buf) {
    const size_t n = buf.PixelCount();
    if (n == 0) return 0;
    size_t open = 0;
    for (size_t i = 0; i < n; ++i) open += buf.Pixels()[i * 4 + 3] == 0;
    return static_cast<float>(open) / static_cast<float>(n);
}
