#pragma once
// Small covers for the picture tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Texture.h"
#include "picture/PixelBuffer.h"

namespace cover_test {

// An opaque cover of the given size whose colour bytes encode the position (so a flipped or
// shifted copy shows).
inline std::shared_ptr<engine::Texture> OpaqueTexture(int w, int h, uint8_t alpha = 255) {
    auto tex = engine::Texture::Create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(row) * w + x) * 4;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(row * 13);
            p[2] = static_cast<uint8_t>(x ^ row);
            p[3] = alpha;
        }
    return tex;
}

inline PixelBuffer MakeBuffer(int w, int h) {
    PixelBuffer b;
    b.Setup(OpaqueTexture(w, h));
    return b;
}

inline std::vector<uint8_t> Alphas(const PixelBuffer& b) {
    std::vector<uint8_t> out(b.PixelCount());
    for (size_t i = 0; i < out.size(); ++i) out[i] = b.Pixels()[i * 4 + 3];
    return out;
}

// Index of the first differing alpha, or -1.
inline long FirstDifference(const PixelBuffer& a, const PixelBuffer& b) {
    auto x = Alphas(a), y = Alphas(b);
    if (x.size() != y.size()) return 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) return static_cast<long>(i);
    return -1;
}

} // namespace cover_test
