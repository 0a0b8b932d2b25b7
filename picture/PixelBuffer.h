#pragma once
// The working copy of the cover over the level picture. Every reveal mode lowers the alpha of
// these pixels; the buffer keeps the number of fully open pixels (alpha 0) up to date on every
// write, so the uncovered share costs a division, and uploads only the rows that changed.
//
// Coordinates: x counts columns from the left, y counts rows from the BOTTOM; pixel (x, y) is
// stored at linear index x + y * Width, four bytes R, G, B, A. Alpha 255 hides the picture,
// 0 shows it; a pixel is open only at exactly 0. The on-screen texture keeps its rows top
// down, so cover row y is texture row Height - 1 - y.
#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class Texture;
}

// A pixel position on the cover (x from the left, y from the bottom).
struct PixelPos {
    int x = 0, y = 0;
    bool operator==(const PixelPos&) const = default;
};

// A run of pixels on one cover row: columns X0 .. X1 (inclusive) of row Y.
struct PixelSpan {
    int Y = 0, X0 = 0, X1 = 0;
    bool operator==(const PixelSpan&) const = default;
};

class PixelBuffer {
public:
    static constexpr uint8_t MinAlpha = 0;
    static constexpr uint8_t MaxAlpha = 255;

    // Takes the texture as the on-screen cover: the size comes from it, its pixels are copied
    // in, and the open count starts at 0 without counting (pixels already transparent in the
    // artwork never count as open).
    void Setup(std::shared_ptr<engine::Texture> texture);
    // Replaces the working array (cover order, row 0 at the bottom) and recounts the open
    // pixels. False, with nothing changed, when the size is not Width * Height * 4.
    bool SetPixels(std::span<const uint8_t> rgba);
    // The same from rows given top down (a decoded image, a texture's pixels).
    bool SetPixelsTopDown(std::span<const uint8_t> rgba);
    // Copies the rows written since the last call into the texture and marks just that band
    // for upload. Nothing happens when no row changed.
    void UpdateTexture();

    uint8_t GetPixelAlpha(int x, int y) const;
    // The plain setter: addressed by the linear index x + y * Width only, so an x past the end
    // of a row lands in the neighbouring row; an index outside the array addresses index 0.
    void SetPixelAlpha(int x, int y, uint8_t value);
    // The lowering setter: ignores points outside the cover and never raises a pixel's alpha.
    void TrySetPixelMinAlpha(int x, int y, uint8_t value);

    // Open pixels / all pixels, in [0, 1]; 0 before the first Setup.
    float OpenArea() const;
    int OpenCount() const { return _openCount; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    size_t PixelCount() const { return static_cast<size_t>(_width) * static_cast<size_t>(_height); }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    const std::shared_ptr<engine::Texture>& CoverTexture() const { return _texture; }
    // Cover rows written since the last upload (lo > hi when none).
    int DirtyRowLow() const { return _dirtyLo; }
    int DirtyRowHigh() const { return _dirtyHi; }

    // --- bulk access for the drawing primitives --------------------------------------------
    // They address pixels by linear index and report the rows they touched themselves.
    uint8_t* AlphaAt(size_t index) { return &_pixels[index * 4 + 3]; }
    // Stores an alpha at a valid linear index, keeping the open count.
    void StoreAlpha(size_t index, uint8_t value) {
        uint8_t& a = _pixels[index * 4 + 3];
        _openCount += static_cast<int>(value == 0) - static_cast<int>(a == 0);
        a = value;
    }
    // The plain setter's addressing rule for a linear index.
    size_t ClampIndex(int64_t index) const {
        return index < 0 || index >= static_cast<int64_t>(PixelCount()) ? 0 : static_cast<size_t>(index);
    }
    void AddOpen(int delta) { _openCount += delta; }
    void SetOpenCount(int count) { _openCount = count; }
    void MarkRows(int lo, int hi) {
        if (lo < _dirtyLo) _dirtyLo = lo;
        if (hi > _dirtyHi) _dirtyHi = hi;
    }
    void MarkAllRows() { MarkRows(0, _height - 1); }
    void ClearDirtyRows() {
        _dirtyLo = INT_MAX;
        _dirtyHi = -1;
    }

    // Number of alpha-0 pixels in the whole array.
    static int CountOpen(std::span<const uint8_t> rgba);

private:
    void MarkIndexRow(size_t index) {
        const int row = static_cast<int>(index / static_cast<size_t>(_width));
        MarkRows(row, row);
    }

    std::vector<uint8_t> _pixels;
    std::shared_ptr<engine::Texture> _texture;
    int _openCount = 0;
    int _width = 0, _height = 0;
    int _dirtyLo = INT_MAX, _dirtyHi = -1; // no row
};
