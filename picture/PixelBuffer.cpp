/*
 * Keeps a bottom-up copy of the cover texture, with a count of open pixels and one band of changed
 * rows. Setup must come first, as it sets the size; writes then widen the band, and UpdateTexture
 * copies it back flipped and empties it.
 */
#include "picture/PixelBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/Texture.h"

namespace {

void CopyFlipped(const uint8_t* from, uint8_t* to, int width, int height) {
    const size_t pitch = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(to + static_cast<size_t>(height - 1 - y) * pitch, from + static_cast<size_t>(y) * pitch, pitch);
}

} // namespace

int PixelBuffer::CountOpen(std::span<const uint8_t> rgba) {
    int count = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) count += rgba[i] == 0;
    return count;
}

void PixelBuffer::Setup(std::shared_ptr<engine::Texture> texture) {
    _texture = std::move(texture);
    _openCount = 0;
    ClearDirtyRows();
    // With no texture the size becomes zero, so later reads, writes and OpenArea take their
    // empty-buffer paths.
    if (!_texture) {
        _width = _height = 0;
        _pixels.clear();
        return;
    }
    _width = _texture->Width();
    _height = _texture->Height();
    _pixels.resize(PixelCount() * 4);
    CopyFlipped(_texture->Pixels(), _pixels.data(), _width, _height);
}

bool PixelBuffer::SetPixels(std::span<const uint8_t> rgba) {
    if (rgba.size() != _pixels.size() || _pixels.empty()) return false;
    std::memcpy(_pixels.data(), rgba.data(), rgba.size());
    _openCount = CountOpen(_pixels);
    MarkAllRows();
    return true;
}

bool PixelBuffer::SetPixelsTopDown(std::span<const uint8_t> rgba) {
    if (rgba.size() != _pixels.size() || _pixels.empty()) return false;
    CopyFlipped(rgba.data(), _pixels.data(), _width, _height);
    _openCount = CountOpen(_pixels);
    MarkAllRows();
    return true;
}

void PixelBuffer::UpdateTexture() {
    if (!_texture || _dirtyLo > _dirtyHi) return;
    // MarkRows accepts rows beyond the cover, so the band is cut to valid rows before copying.
    const int lo = std::max(0, _dirtyLo), hi = std::min(_height - 1, _dirtyHi);
    ClearDirtyRows();
    if (lo > hi || _texture->Width() != _width || _texture->Height() != _height) return;
    const size_t pitch = static_cast<size_t>(_width) * 4;
    uint8_t* tex = _texture->Pixels();
    // The flip reverses the band: at height 512, cover rows 10 to 12 go to texture rows 501 to
    // 499.
    for (int y = lo; y <= hi; ++y)
        std::memcpy(tex + static_cast<size_t>(_height - 1 - y) * pitch, _pixels.data() + static_cast<size_t>(y) * pitch,
                    pitch);
    // Cover rows lo..hi are texture rows (H-1-hi)..(H-1-lo), top down.
    _texture->MarkRowsDirty(_height - 1 - hi, _height - 1 - lo);
}

uint8_t PixelBuffer::GetPixelAlpha(int x, int y) const {
    if (_pixels.empty()) return MaxAlpha;
    // A position outside the array reads pixel 0, the bottom-left one.
    const size_t i = ClampIndex(static_cast<int64_t>(x) + static_cast<int64_t>(y) * _width);
    return _pixels[i * 4 + 3];
}

void PixelBuffer::SetPixelAlpha(int x, int y, uint8_t value) {
    if (_pixels.empty()) return;
    const size_t i = ClampIndex(static_cast<int64_t>(x) + static_cast<int64_t>(y) * _width);
    StoreAlpha(i, value);
    // The row comes from the index, not from y: at width 512, x 512 with y 0 is index 512, which
    // lies in row 1.
    MarkIndexRow(i);
}

void PixelBuffer::TrySetPixelMinAlpha(int x, int y, uint8_t value) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(_width);
    const uint8_t current = _pixels[i * 4 + 3];
    // An equal value also stops here, so redrawing an open pixel does not mark its row for upload.
    if (value >= current) return;
    StoreAlpha(i, value);
    MarkRows(y, y);
}

float PixelBuffer::OpenArea() const {
    const size_t n = PixelCount();
    return n == 0 ? 0.f : static_cast<float>(_openCount) / static_cast<float>(n);
}
