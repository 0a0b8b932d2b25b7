#pragma once
// An RGBA texture whose pixels live on the CPU. Game code writes pixels and marks the rows it
// touched; the renderer uploads only that band of rows, once, before the next draw.
// Rows run top to bottom, four bytes a pixel (R, G, B, A), tightly packed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct ImageRgba;

class Texture {
public:
    Texture(int width, int height);                   // fully transparent
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height);
    static std::shared_ptr<Texture> FromImage(ImageRgba image);
    // Decodes a PNG or JPEG file; null (and a log line) when it does not decode.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A white rounded rectangle for nine-slice panels and tiles.
    static std::shared_ptr<Texture> RoundedRect(int size, int radius);
    // A white disc with smooth edges.
    static std::shared_ptr<Texture> Circle(int diameter);

    int Width() const { return _width; }
    int Height() const { return _height; }
    int Pitch() const { return _width * 4; }
    uint8_t* Pixels() { return _pixels.data(); }
    const uint8_t* Pixels() const { return _pixels.data(); }
    std::vector<uint8_t>& PixelVector() { return _pixels; }

    // The whole texture changed.
    void MarkDirty();
    // Rows [firstRow, lastRow] (inclusive, top-down) changed; bands accumulate until upload.
    void MarkRowsDirty(int firstRow, int lastRow);
    bool IsDirty() const { return _dirtyFirst <= _dirtyLast; }
    int DirtyFirstRow() const { return _dirtyFirst; }
    int DirtyLastRow() const { return _dirtyLast; }
    void ClearDirty();

    // Counts rows sent to the GPU (tests and benchmarks read it).
    uint64_t UploadedRows() const { return _uploadedRows; }
    void AddUploadedRows(int rows) { _uploadedRows += static_cast<uint64_t>(rows); }

    // Renderer-owned GPU copy; opaque to everyone else.
    std::shared_ptr<void>& GpuHandle() { return _gpu; }
    void SetSmooth(bool smooth) { _smooth = smooth; }
    bool Smooth() const { return _smooth; }

private:
    int _width, _height;
    std::vector<uint8_t> _pixels;
    int _dirtyFirst = 0, _dirtyLast = -1;
    uint64_t _uploadedRows = 0;
    bool _smooth = true;
    std::shared_ptr<void> _gpu;
};

// A rectangle of a texture, in pixels from the texture's top-left; an optional nine-slice
// border (left, bottom, right, top in pixels) keeps corners unscaled.
struct Sprite {
    std::shared_ptr<Texture> Tex;
    Rect Region;           // x, y from the top-left, pixels
    float BorderLeft = 0, BorderBottom = 0, BorderRight = 0, BorderTop = 0;
    float PixelsPerUnit = 1; // border pixels per canvas unit when sliced

    static Sprite Whole(std::shared_ptr<Texture> tex);
    static Sprite Sliced(std::shared_ptr<Texture> tex, float border);
    bool Valid() const { return Tex != nullptr; }
    bool HasBorder() const { return BorderLeft > 0 || BorderBottom > 0 || BorderRight > 0 || BorderTop > 0; }
};

} // namespace engine
