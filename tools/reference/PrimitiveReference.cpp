#include "tools/reference/PrimitiveReference.h"

#include <algorithm>
#include <cmath>

#include "picture/PrimitiveDrawer.h"

using engine::Vec2;

void PrimitiveReference::DrawSubCircle(PixelBuffer& buf, int x, int y, float radius, float prevRadius,
                                       float maxRadius, float fadeSubRadius) {
    for (int i = 0; static_cast<float>(i) <= radius; ++i) {
        int j0, j1;
        PrimitiveDrawer::RingBounds(i, radius, prevRadius, j0, j1);
        for (int j = j0; j <= j1; ++j) {
            const uint8_t alpha = PrimitiveDrawer::RimAlpha(i, j, maxRadius, fadeSubRadius);
            buf.TrySetPixelMinAlpha(x + i, y + j, alpha);
            buf.TrySetPixelMinAlpha(x + i, y - j, alpha);
            buf.TrySetPixelMinAlpha(x - i, y + j, alpha);
            buf.TrySetPixelMinAlpha(x - i, y - j, alpha);
        }
    }
}

void PrimitiveReference::DrawCapsule(PixelBuffer& buf, Vec2 a, Vec2 b, float r) {
    float x0, x1, y0, y1;
    if (!PrimitiveDrawer::CapsuleBox(buf, a, b, r, x0, x1, y0, y1)) return;
    const float lengthAB = (b - a).Length();
    const float reach = std::sqrt(lengthAB * lengthAB + r * r);
    for (float px = x0; px <= x1; px += 1.0f) {
        for (float py = y0; py <= y1; py += 1.0f) {
            const int cx = static_cast<int>(px), cy = static_cast<int>(py);
            if (cx >= buf.Width() || cy >= buf.Height()) continue;
            if (PrimitiveDrawer::CapsuleHit({px, py}, a, b, r, lengthAB, reach)) buf.SetPixelAlpha(cx, cy, 0);
        }
    }
}

void PrimitiveReference::FillAll(PixelBuffer& buf, uint8_t alpha) {
    for (int y = 0; y < buf.Height(); ++y)
        for (int x = 0; x < buf.Width(); ++x) buf.SetPixelAlpha(x, y, alpha);
}

void PrimitiveReference::AlphaRectangle(PixelBuffer& buf, int fromX, int toX, int fromY, int toY, uint8_t alpha) {
    for (int row = fromX; row <= toX; ++row)
        for (int col = fromY; col <= toY; ++col) buf.SetPixelAlpha(col, row, alpha);
}

void PrimitiveReference::DrawRectangleByMask(PixelBuffer& buf, int minX, int maxX, std::span<const uint8_t> mask,
                                             int lineLength, int alpha, bool back) {
    if (lineLength <= 0) return;
    const int s = lineLength, w = buf.Width(), h = buf.Height();
    const int lines = static_cast<int>(mask.size() / static_cast<size_t>(s));
    const int strength = std::clamp(alpha, 0, 255);
    for (int i = 0; i < s; ++i) {
        for (int j = std::max(minX, 0); j < maxX; ++j) {
            if (j >= lines) break;
            const int m = mask[static_cast<size_t>(j) * s + i];
            const int col = (back ? w - 1 - j : j) + (w - lines) / 2;
            const int row = (h - s) / 2 + i;
            const int e = 255 - (m * strength) / 255;
            buf.SetPixelAlpha(col, row, static_cast<uint8_t>(std::min<int>(e, buf.GetPixelAlpha(col, row))));
        }
    }
}

void PrimitiveReference::DrawGrid(PixelBuffer& buf, int radius, int lines) {
    const int w = buf.Width(), h = buf.Height();
    if (lines <= 0) return;
    const int period = std::max(1, w / lines);
    const int half = std::min(radius, w / (lines + 1));
    for (int c = 0; c <= w; ++c)
        for (int r = 0; r <= h; ++r) {
            if ((c + r) % period != 0) continue;
            for (int k = -half; k <= half; ++k) {
                buf.SetPixelAlpha(c + k, r, 0);
                buf.SetPixelAlpha(w + k - c, r, 0);
            }
        }
}

float PrimitiveReference::OpenAreaByScan(const PixelBuffer& buf) {
    const size_t n = buf.PixelCount();
    if (n == 0) return 0;
    size_t open = 0;
    for (size_t i = 0; i < n; ++i) open += buf.Pixels()[i * 4 + 3] == 0;
    return static_cast<float>(open) / static_cast<float>(n);
}
