/*
 * Builds RGBA pixel buffers from a size, decoded image bytes or a signed-distance shape, and
 * tracks which rows have changed. A new texture starts with all its rows dirty; later edits widen
 * a single inclusive band until ClearDirty empties it. The sprite helpers at the end wrap a
 * texture in a region that covers it whole.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/ImageCodec.h"
#include "engine/Log.h"

namespace engine {

Texture::Texture(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<size_t>(_width) * _height * 4, 0) {
    MarkDirty();
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(std::move(rgba)) {
    // A short buffer is padded with transparent black and a long one cut, so Pixels() holds Width
    // * Height * 4 bytes whatever was passed in.
    _pixels.resize(static_cast<size_t>(_width) * _height * 4, 0);
    MarkDirty();
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Create(int width, int height) { return std::make_shared<Texture>(width, height); }

std::shared_ptr<Texture> Texture::FromImage(ImageRgba image) {
    return std::make_shared<Texture>(image.Width, image.Height, std::move(image.Pixels));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    std::string error;
    auto image = LoadImageFile(path, &error);
    if (!image) {
        Log::Error("Texture", "cannot load " + path + ": " + error);
        return nullptr;
    }
    return FromImage(std::move(*image));
}

namespace {
// Coverage of a pixel by a shape given its signed distance (negative inside), antialiased.
uint8_t Coverage(float distance) {
    // On the edge itself (distance 0) this gives 0.5 * 255 = 127.5, rounded to 128; half a pixel
    // inside gives 255, half a pixel outside 0.
    float c = std::clamp(0.5f - distance, 0.f, 1.f);
    return static_cast<uint8_t>(std::lround(c * 255.f));
}
} // namespace

std::shared_ptr<Texture> Texture::RoundedRect(int size, int radius) {
    auto tex = Create(size, size);
    float r = static_cast<float>(std::clamp(radius, 0, size / 2));
    float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Taking fabs folds the four corners into one. px and py say how far the pixel centre
            // lies beyond the inner box, which is the square shrunk by r. With size 8 and r 4,
            // pixel (0, 0) has px = py = 3.5, so d = 4.95 - 4 = 0.95 and alpha 0.
            float px = std::fabs(x + 0.5f - half) - (half - r);
            float py = std::fabs(y + 0.5f - half) - (half - r);
            float outside = std::hypot(std::max(px, 0.f), std::max(py, 0.f));
            float inside = std::min(std::max(px, py), 0.f);
            float d = outside + inside - r;
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = Coverage(d);
        }
    }
    tex->MarkDirty();
    return tex;
}

std::shared_ptr<Texture> Texture::Circle(int diameter) { return RoundedRect(diameter, diameter / 2); }

void Texture::MarkDirty() {
    _dirtyFirst = 0;
    _dirtyLast = _height - 1;
}

void Texture::MarkRowsDirty(int firstRow, int lastRow) {
    firstRow = std::max(0, firstRow);
    lastRow = std::min(_height - 1, lastRow);
    if (firstRow > lastRow) return;
    // An empty band is stored as 0..-1. Merging into it would drag in row 0: marking rows 5 to 6
    // would give 0..6.
    if (!IsDirty()) {
        _dirtyFirst = firstRow;
        _dirtyLast = lastRow;
    } else {
        _dirtyFirst = std::min(_dirtyFirst, firstRow);
        _dirtyLast = std::max(_dirtyLast, lastRow);
    }
}

void Texture::ClearDirty() {
    _dirtyFirst = 0;
    _dirtyLast = -1;
}

Sprite Sprite::Whole(std::shared_ptr<Texture> tex) {
    Sprite s;
    // The size must be read before tex is moved from; a null texture leaves the default region.
    if (tex) s.Region = {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    s.Tex = std::move(tex);
    return s;
}

Sprite Sprite::Sliced(std::shared_ptr<Texture> tex, float border) {
    Sprite s = Whole(std::move(tex));
    s.BorderLeft = s.BorderBottom = s.BorderRight = s.BorderTop = border;
    return s;
}

} // namespace engine
