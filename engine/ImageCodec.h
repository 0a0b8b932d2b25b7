#pragma once
// Image decoding and encoding for textures, saved level states and downloaded pictures.
// PNG goes through libpng directly so that a save/load round trip is bit-exact (no
// premultiplied alpha, no gamma or colour-profile conversion, colour kept under alpha 0).
// JPEG goes through SDL_image. Every function treats its input as untrusted: a bad,
// truncated or oversized image is an error value with a message, never a crash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Decoders refuse images wider or taller than this before allocating any pixels.
inline constexpr int MaxImageDimension = 8192;

struct ImageRgba {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels; // RGBA8, rows top to bottom, tightly packed (Width * 4 bytes a row)
};

// PNG or JPEG, chosen by the leading magic bytes (a ".jpg" that holds PNG bytes decodes too).
std::optional<ImageRgba> DecodeImage(std::string_view bytes, std::string* error = nullptr);

// Any valid PNG: palette, gray, gray+alpha, RGB, 16-bit and interlaced inputs all come out as
// RGBA8 (16-bit samples are rounded to 8 bits; missing alpha is 255).
std::optional<ImageRgba> DecodePng(std::string_view bytes, std::string* error = nullptr);

// Width and height from the signature and IHDR chunk (its CRC is checked); no pixels are read.
// Reports the header as written, it does not apply MaxImageDimension.
std::optional<std::pair<int, int>> ReadPngSize(std::string_view bytes);

// Width and height of a PNG (as ReadPngSize) or a baseline or progressive JPEG (from its
// frame header, walking the marker segments before the scan); no pixels are decoded, so a
// caller can hold a picture to a size limit before paying for its decoding.
std::optional<std::pair<int, int>> ReadImageSize(std::string_view bytes);

// Standard 8-bit RGBA PNG (colour type 6, not interlaced). Returns an empty string when the
// image is empty, larger than MaxImageDimension, or Pixels.size() != Width * Height * 4.
// compressionLevel is zlib's 0 (store) .. 9 (smallest); 6 is the usual balance.
std::string EncodePng(const ImageRgba& image);
std::string EncodePng(const ImageRgba& image, int compressionLevel);
// Row filters: Adaptive lets libpng try every filter on each row (smallest, slowest); Sub
// filters every row against its left neighbour only, several times faster to encode and
// still small for smooth pictures and covers.
enum class PngFilter { Adaptive, Sub };
std::string EncodePng(const ImageRgba& image, int compressionLevel, PngFilter filter);

// Reads the whole file and decodes it with DecodeImage; a missing or unreadable file is an error.
std::optional<ImageRgba> LoadImageFile(const std::string& path, std::string* error = nullptr);

} // namespace engine
