/*
 * Converts between encoded image bytes and 8-bit RGBA pixels: PNG is read and written through
 * libpng, JPEG is only read, through SDL_image. DecodeImage and LoadImageFile choose the decoder
 * from the leading bytes, not from a file name. Each decoder checks the header and size before it
 * allocates pixels, and reports its reason as text. The public decoders pass that text through
 * Finish, which logs it and hands it to the caller. ReadPngSize and ReadImageSize fail silently,
 * while EncodePng logs and returns an empty string.
 */
#include "engine/ImageCodec.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

constexpr char Tag[] = "ImageCodec";
constexpr unsigned char PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Largest file LoadImageFile reads: a maximum-size RGBA PNG that did not compress at all.
constexpr std::uintmax_t MaxImageFileBytes = 512u * 1024u * 1024u;
// deflate cannot expand data by more than about 1032:1, so a stream shorter than
// rawBytes / 1032 cannot hold the image; checked before the pixels are allocated.
constexpr std::uint64_t MaxDeflateRatio = 1032;

// Each byte is widened before the shift, since shifting a promoted int by 24 could run into its
// sign bit. Bytes 0, 0, 1, 44 give 300.
std::uint32_t ReadBe32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// CRC-32 as PNG chunks use it: the register starts at all ones and is inverted at the end. The
// table is built on the first call, and C++ runs that initialisation once even when several
// threads arrive together.
std::uint32_t Crc32(const unsigned char* data, size_t size) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Works out one byte's remainder bit by bit, lowest bit first, so that the main loop
            // can take a whole byte per step.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string SizeText(std::uint64_t w, std::uint64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

bool HasPngSignature(std::string_view bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), PngSignature, 8) == 0;
}

bool HasJpegSignature(std::string_view bytes) {
    // The casts matter: where char is signed, a byte of 0xFF would read as -1 and not compare
    // equal to 0xFF.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Header check shared by ReadPngSize and the decoder. Returns an empty string when the
// signature and IHDR chunk are well formed.
std::string CheckPngHeader(std::string_view bytes, std::uint32_t& width, std::uint32_t& height) {
    if (bytes.empty()) return "no image data (empty input)";
    if (!HasPngSignature(bytes)) return "not a PNG file (bad signature)";
    // signature (8), length (4), "IHDR" (4), 13 data bytes, CRC (4)
    if (bytes.size() < 33) return "PNG data is truncated (incomplete IHDR header)";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // With IHDR first and 13 bytes long, the fixed offsets used below hold: width at 16, height at
    // 20, checksum at 29.
    if (ReadBe32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return "corrupt PNG: the first chunk is not a valid IHDR";
    // The checksum covers the chunk's type and data but not its length field: 4 + 13 = 17 bytes
    // from offset 12.
    if (Crc32(p + 12, 17) != ReadBe32(p + 29)) return "corrupt PNG: IHDR checksum mismatch";
    width = ReadBe32(p + 16);
    height = ReadBe32(p + 20);
    if (width == 0 || height == 0) return "PNG has zero size (" + SizeText(width, height) + ")";
    // PNG limits sizes to 31 bits, which also lets ReadPngSize cast them to int without loss.
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return "corrupt PNG: size out of range (" + SizeText(width, height) + ")";
    return {};
}

// ---- libpng glue ------------------------------------------------------------------------
// libpng reports errors by longjmp. The functions holding a setjmp keep only trivially
// destructible locals; everything with a destructor lives in the caller and is reached through
// pointers, so jumping back skips no destructor. The callbacks below never let a C++
// exception pass through libpng's C frames.

struct PngErrorText {
    // Fixed buffers, so storing a message allocates nothing and cannot throw inside a libpng
    // callback.
    char Text[256] = {};
    char LastWarning[256] = {};
};

void CopyText(char (&dest)[256], const char* text) {
    std::snprintf(dest, sizeof dest, "%s", text ? text : "");
}

// Saves the message where the caller of the setjmp function can read it, then jumps. libpng
// requires that an error handler does not return.
void PngError(png_structp png, png_const_charp message) {
    if (auto* sink = static_cast<PngErrorText*>(png_get_error_ptr(png)))
        CopyText(sink->Text, message && *message ? message : "unknown libpng error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message) {
    if (auto* sink = static_cast<PngErrorText*>(png_get_error_ptr(png))) CopyText(sink->LastWarning, message);
}

// Cursor over the caller's bytes, which are borrowed and must outlive the decode. Pos never passes
// Size, so Size - Pos cannot wrap.
struct PngReader {
    const unsigned char* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    PngErrorText Error;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with what is left, because Pos + length could wrap. png_error does not return: it
    // goes through PngError to the setjmp in RunPngDecode, so the copy below is not reached.
    if (length > reader->Size - reader->Pos) png_error(png, "PNG data is truncated");
    std::memcpy(out, reader->Data + reader->Pos, length);
    reader->Pos += length;
}

// Keeps the throwing allocations out of the setjmp function and turns a failure into false. The
// row pointers lead into Pixels, so Pixels must not be resized while they are in use.
bool AllocatePixels(ImageRgba* image, std::vector<png_bytep>* rows, std::uint32_t width,
                    std::uint32_t height) noexcept {
    try {
        const size_t stride = size_t(width) * 4;
        image->Pixels.assign(stride * height, 0);
        rows->resize(height);
        for (std::uint32_t y = 0; y < height; ++y) (*rows)[y] = image->Pixels.data() + stride * y;
        return true;
    } catch (...) {
        return false;
    }
}

// Decodes into *image; on failure returns false with the reason in reader->Error.Text.
bool RunPngDecode(PngReader* reader, ImageRgba* image, std::vector<png_bytep>* rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader->Error, PngError, PngWarning);
    if (!png) {
        CopyText(reader->Error.Text, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        CopyText(reader->Error.Text, "out of memory");
        return false;
    }
    // A png_error from here on lands in this branch. png and info were set before setjmp and do
    // not change before a jump, so their values are still good for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, PngRead);
    // The header was checked already; keep libpng's own limits in line with ours.
    png_set_user_limits(png, MaxImageDimension, MaxImageDimension);
    // Reads the chunks that come before the image data, so the input left afterwards is an upper
    // bound for the compressed pixels.
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    // Size of the pixels as stored, before expansion, rounded up to whole bytes. A 1000x1000 image
    // in 8-bit RGBA has 4,000,000 raw bytes, so fewer than 3875 remaining bytes are refused.
    const std::uint64_t rawBytes =
        (std::uint64_t(width) * height * png_get_channels(png, info) * bitDepth + 7) / 8;
    if (reader->Size - reader->Pos < rawBytes / MaxDeflateRatio)
        png_error(png, "PNG data is truncated (too little image data for its size)");

    // Expand everything to 8-bit RGBA and nothing else: no gamma, no colour profile, no
    // premultiplication, so the bytes come back exactly as they were written.
    png_set_expand(png); // palette -> RGB, gray below 8 bits -> 8 bits, tRNS -> alpha
    // These calls only register transforms; png_read_update_info below puts them into force, so
    // they must all come before it.
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only when neither an alpha channel nor tRNS supplies one, because the
    // expansion above already turns tRNS into alpha.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Checks the layout that results from the transforms, because AllocatePixels gives each row
    // exactly width * 4 bytes and libpng writes whole rows into them.
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
        png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unsupported PNG pixel layout");

    if (!AllocatePixels(image, rows, width, height)) png_error(png, "out of memory");
    // An interlaced image takes several passes over the same rows, so all of them must exist
    // before reading starts.
    png_read_image(png, rows->data());
    // Reads on to the end chunk, so a file cut off just after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    image->Width = static_cast<int>(width);
    image->Height = static_cast<int>(height);
    return true;
}

struct PngWriter {
    std::string* Out = nullptr;
    PngErrorText Error;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        writer->Out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        ok = false;
    }
    // Raised after the catch block has ended, so that the jump does not leave an exception still
    // being handled.
    if (!ok) png_error(png, "out of memory");
}

// A string has nothing to flush. The empty function is still needed, because without one libpng
// falls back to a flush that treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// Built like RunPngDecode. On failure it may leave partial output in writer->Out, which EncodePng
// discards.
bool RunPngEncode(PngWriter* writer, const ImageRgba* image, std::vector<png_bytep>* rows, int level, bool sub) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer->Error, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, writer, PngWrite, PngFlush);
    png_set_compression_level(png, level);
    // Filters only prepare data for the compressor, so level 0 goes without them. At other levels,
    // when sub is false, libpng keeps its own default choice.
    if (level == 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    else if (sub) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->Width), static_cast<png_uint_32>(image->Height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Refuses a bad or oversized header before libpng starts. When decoding fails midway, the partly
// filled image is dropped with the locals.
std::optional<ImageRgba> DecodePngImpl(std::string_view bytes, std::string& error) {
    std::uint32_t width = 0, height = 0;
    error = CheckPngHeader(bytes, width, height);
    if (!error.empty()) return std::nullopt;
    if (width > std::uint32_t(MaxImageDimension) || height > std::uint32_t(MaxImageDimension)) {
        error = "PNG is " + SizeText(width, height) + ", larger than the " +
                SizeText(MaxImageDimension, MaxImageDimension) + " limit";
        return std::nullopt;
    }
    PngReader reader;
    reader.Data = reinterpret_cast<const unsigned char*>(bytes.data());
    reader.Size = bytes.size();
    ImageRgba image;
    std::vector<png_bytep> rows;
    if (!RunPngDecode(&reader, &image, &rows)) {
        error = std::string("cannot decode PNG: ") + reader.Error.Text;
        // The last warning is reported only alongside a failure; a decode that succeeds with
        // warnings says nothing about them.
        if (reader.Error.LastWarning[0]) error += std::string(" (") + reader.Error.LastWarning + ")";
        return std::nullopt;
    }
    return image;
}

// ---- JPEG -------------------------------------------------------------------------------

// Walks the marker segments of a JPEG stream up to its end-of-image marker. libjpeg pads a
// truncated file with gray and reports success, so completeness is checked here; the frame
// size is read so that an oversized image is refused before SDL_image allocates it.
std::string ScanJpeg(std::string_view bytes, int& width, int& height) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t pos = 2; // after SOI
    bool haveFrame = false, haveScan = false;
    while (true) {
        if (pos >= n) return "JPEG data is truncated (no end-of-image marker)";
        if (p[pos] != 0xFF) { // entropy-coded data or stray bytes: skip to the next marker
            const void* next = std::memchr(p + pos, 0xFF, n - pos);
            if (!next) return "JPEG data is truncated (no end-of-image marker)";
            pos = static_cast<size_t>(static_cast<const unsigned char*>(next) - p);
            continue;
        }
        if (pos + 1 >= n) return "JPEG data is truncated (no end-of-image marker)";
        const unsigned char marker = p[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // These carry no length field, so only their two bytes are skipped. Inside compressed
        // data, 0xFF 0x00 stands for a plain 0xFF byte and not for a marker.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // stuffed, TEM, RSTn
            pos += 2;
            continue;
        }
        // An end marker inside a segment, such as that of an embedded thumbnail, is not met here
        // because segments are skipped whole by their length.
        if (marker == 0xD9) {
            if (!haveFrame || !haveScan) return "corrupt JPEG: no frame or scan before end of image";
            return {};
        }
        if (marker == 0xD8) return "corrupt JPEG: unexpected start-of-image marker";
        if (pos + 4 > n) return "JPEG data is truncated (incomplete segment header)";
        // The length counts its own two bytes but not the marker, hence the minimum of 2 and the
        // step of 2 + length. Length bytes 0x00 0x11 give 17, so pos moves on by 19.
        const size_t length = (size_t(p[pos + 2]) << 8) | p[pos + 3];
        if (length < 2) return "corrupt JPEG: bad segment length";
        if (pos + 2 + length > n) return "JPEG data is truncated (incomplete segment)";
        // 0xC4, 0xC8 and 0xCC lie within the range of frame markers but do not start a frame, so
        // reading a size from them would give nonsense.
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            // Eight bytes cover the length, precision, height, width and component count. Height
            // comes first; bytes 0x02 0x58 give 600.
            if (length < 8) return "corrupt JPEG: bad frame header";
            height = (p[pos + 5] << 8) | p[pos + 6];
            width = (p[pos + 7] << 8) | p[pos + 8];
            haveFrame = true;
        }
        if (marker == 0xDA) {
            if (!haveFrame) return "corrupt JPEG: scan before frame header";
            // The length covers only the scan's header. The compressed data behind it has no
            // length and is crossed by the memchr search above.
            haveScan = true;
        }
        pos += 2 + length;
    }
}

bool EnsureJpegSupport(std::string& error) {
    static std::once_flag once;
    static bool ready = false;
    static std::string failure;
    // Runs once per process. A failure is remembered and given to later callers without another
    // attempt.
    std::call_once(once, [] {
        ready = (IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) != 0;
        if (!ready) failure = std::string("JPEG support unavailable: ") + IMG_GetError();
    });
    if (!ready) error = failure;
    return ready;
}

std::optional<ImageRgba> DecodeJpegImpl(std::string_view bytes, std::string& error) {
    int width = 0, height = 0;
    error = ScanJpeg(bytes, width, height);
    if (!error.empty()) return std::nullopt;
    if (width <= 0 || height <= 0) {
        error = "JPEG has zero size (" + SizeText(width, height) + ")";
        return std::nullopt;
    }
    if (width > MaxImageDimension || height > MaxImageDimension) {
        error = "JPEG is " + SizeText(width, height) + ", larger than the " +
                SizeText(MaxImageDimension, MaxImageDimension) + " limit";
        return std::nullopt;
    }
    if (!EnsureJpegSupport(error)) return std::nullopt;
    // SDL_RWFromConstMem takes its size as an int, so a larger value would be mangled by the cast
    // below.
    if (bytes.size() > size_t(INT_MAX)) {
        error = "JPEG data too large";
        return std::nullopt;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot read JPEG data: ") + SDL_GetError();
        return std::nullopt;
    }
    // The 1 tells SDL_image to close rw, on failure as well, so no path here closes it again.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "JPG");
    if (!loaded) {
        error = std::string("cannot decode JPEG: ") + IMG_GetError();
        return std::nullopt;
    }
    // RGBA32 means R, G, B, A in memory order on either endianness, the same order that the PNG
    // path produces.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert JPEG pixels: ") + SDL_GetError();
        return std::nullopt;
    }
    std::optional<ImageRgba> result;
    // The limit was applied to the size found by ScanJpeg, so a surface of another size is refused
    // instead of copied.
    if (rgba->w != width || rgba->h != height) {
        error = "JPEG decoded to " + SizeText(rgba->w, rgba->h) + " but its header says " + SizeText(width, height);
    } else if (SDL_LockSurface(rgba) != 0) {
        error = std::string("cannot read JPEG pixels: ") + SDL_GetError();
    } else {
        ImageRgba image;
        image.Width = rgba->w;
        image.Height = rgba->h;
        const size_t stride = size_t(rgba->w) * 4;
        image.Pixels.resize(stride * rgba->h);
        const auto* src = static_cast<const unsigned char*>(rgba->pixels);
        // SDL may pad its rows, so pitch can be larger than stride. Copying row by row packs them
        // tightly.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image.Pixels.data() + stride * y, src + size_t(rgba->pitch) * y, stride);
        SDL_UnlockSurface(rgba);
        result = std::move(image);
    }
    SDL_FreeSurface(rgba);
    return result;
}

std::optional<ImageRgba> DecodeImageImpl(std::string_view bytes, std::string& error) {
    if (HasPngSignature(bytes)) return DecodePngImpl(bytes, error);
    if (HasJpegSignature(bytes)) return DecodeJpegImpl(bytes, error);
    error = bytes.empty() ? "no image data (empty input)" : "unknown image format (neither PNG nor JPEG)";
    return std::nullopt;
}

// Last step of the public decoders. A failure is logged, and copied to error if the caller gave
// one; a success clears error so that an old message does not linger.
std::optional<ImageRgba> Finish(std::optional<ImageRgba> result, const std::string& message, std::string* error) {
    if (!result) {
        Log::Write(Tag, message);
        if (error) *error = message;
    } else if (error) {
        error->clear();
    }
    return result;
}

} // namespace

std::optional<ImageRgba> DecodeImage(std::string_view bytes, std::string* error) {
    std::string message;
    auto result = DecodeImageImpl(bytes, message);
    return Finish(std::move(result), message, error);
}

std::optional<ImageRgba> DecodePng(std::string_view bytes, std::string* error) {
    std::string message;
    auto result = DecodePngImpl(bytes, message);
    return Finish(std::move(result), message, error);
}

// Looks at the first 33 bytes only, so the start of a file is enough. The size is not held to
// MaxImageDimension here.
std::optional<std::pair<int, int>> ReadPngSize(std::string_view bytes) {
    std::uint32_t width = 0, height = 0;
    if (!CheckPngHeader(bytes, width, height).empty()) return std::nullopt;
    return std::make_pair(static_cast<int>(width), static_cast<int>(height));
}

// Walks JPEG segments much as ScanJpeg does but returns at the first frame header. A result
// therefore says nothing about whether the rest of the image is present.
std::optional<std::pair<int, int>> ReadImageSize(std::string_view bytes) {
    if (HasPngSignature(bytes)) return ReadPngSize(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF) return std::nullopt;
        const unsigned char marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // end or scan before a frame header
        const size_t length = (static_cast<size_t>(p[at + 2]) << 8) | p[at + 3];
        if (length < 2 || at + 2 + length > n) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Seven bytes reach to the end of the width, the last field read here.
            if (length < 7) return std::nullopt;
            const int height = (p[at + 5] << 8) | p[at + 6];
            const int width = (p[at + 7] << 8) | p[at + 8];
            if (width == 0 || height == 0) return std::nullopt;
            return std::make_pair(width, height);
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::string EncodePng(const ImageRgba& image) { return EncodePng(image, 6); }

std::string EncodePng(const ImageRgba& image, int compressionLevel) {
    return EncodePng(image, compressionLevel, PngFilter::Adaptive);
}

std::string EncodePng(const ImageRgba& image, int compressionLevel, PngFilter filter) {
    if (image.Width <= 0 || image.Height <= 0 || image.Width > MaxImageDimension ||
        image.Height > MaxImageDimension) {
        Log::Write(Tag, "cannot encode PNG: bad size " + SizeText(std::max(image.Width, 0), std::max(image.Height, 0)));
        return {};
    }
    const size_t stride = size_t(image.Width) * 4;
    // The match must be exact, because rows are addressed by stride and a shorter buffer would be
    // read past its end.
    if (image.Pixels.size() != stride * size_t(image.Height)) {
        Log::Write(Tag, "cannot encode PNG: " + std::to_string(image.Pixels.size()) + " pixel bytes for a " +
                            SizeText(image.Width, image.Height) + " RGBA image");
        return {};
    }
    std::vector<png_bytep> rows(size_t(image.Height));
    // libpng takes non-const row pointers but does not write through them without transforms.
    auto* base = const_cast<png_bytep>(image.Pixels.data());
    for (int y = 0; y < image.Height; ++y) rows[size_t(y)] = base + stride * size_t(y);

    std::string out;
    // A first guess at the compressed size that saves some regrowth: 100x100 pixels reserve 40000
    // / 4 + 1024 = 11024 bytes. The string still grows when the output is larger.
    out.reserve(stride * size_t(image.Height) / 4 + 1024);
    PngWriter writer;
    writer.Out = &out;
    // Levels outside 0 to 9 are pulled to the nearest end instead of being refused.
    if (!RunPngEncode(&writer, &image, &rows, std::clamp(compressionLevel, 0, 9), filter == PngFilter::Sub)) {
        Log::Write(Tag, std::string("cannot encode PNG: ") + writer.Error.Text);
        return {};
    }
    return out;
}

std::optional<ImageRgba> LoadImageFile(const std::string& path, std::string* error) {
    std::string message;
    std::optional<ImageRgba> result;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // status follows symbolic links, so a link to a regular file is accepted.
    if (ec || !std::filesystem::exists(status)) {
        message = "image file not found: " + path;
    } else if (!std::filesystem::is_regular_file(status)) {
        message = "not a regular file: " + path;
    } else {
        const auto size = std::filesystem::file_size(path, ec);
        std::ifstream in(path, std::ios::binary);
        if (ec || !in) {
            message = "cannot open image file: " + path;
        } else if (size > MaxImageFileBytes) {
            message = "image file too large (" + std::to_string(size) + " bytes): " + path;
        } else {
            std::string bytes(static_cast<size_t>(size), '\0');
            in.read(bytes.data(), static_cast<std::streamsize>(size));
            // A short read counts as a failure, for example when the file shrinks between the size
            // query and the read.
            if (in.gcount() != static_cast<std::streamsize>(size)) {
                message = "cannot read image file: " + path;
            } else {
                // An empty file gets this far too, and the decoder reports it as empty input.
                result = DecodeImageImpl(bytes, message);
                if (!result) message = path + ": " + message;
            }
        }
    }
    return Finish(std::move(result), message, error);
}

} // namespace engine
