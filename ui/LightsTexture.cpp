/*
 * Computes a square white texture pixel by pixel, with the shape held in alpha alone: an angular
 * wave makes the rays and the distance from the centre fades them.
 */
#include "ui/LightsTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Texture.h"

std::shared_ptr<engine::Texture> LightsTexture::Rays(int size, int rays) {
    auto texture = engine::Texture::Create(size, size);
    uint8_t* px = texture->Pixels();
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            const float r = std::sqrt(dx * dx + dy * dy) / c;
            float a = 0;
            if (r < 1) {
                // A whole number of waves fits the circle, so no seam shows where atan2 jumps from
                // pi to -pi.
                const float wave = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * rays);
                const float ray = std::clamp((wave - 0.45f) / 0.35f, 0.f, 1.f);
                const float fall = (1 - r) * (1 - r);
                // Halfway out (r = 0.5) fall is 0.25: a ray's middle gets alpha 64, the gap
                // between rays 11.
                a = std::max(ray * fall, 0.35f * fall * (1 - r)); // a faint glow between the rays
            }
            uint8_t* p = px + (y * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255 + 0.5f);
        }
    texture->MarkDirty();
    return texture;
}
