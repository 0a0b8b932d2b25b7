// libFuzzer target for the PNG decoder (saved level states and downloaded pictures are PNG).
// Beyond "no crash", a decoded image must agree with its header and survive a bit-exact
// encode/decode round trip. Each input is tried as given and once more with every chunk CRC
// corrected, so that mutations reach the decoder instead of stopping at the checksum.
#include "FuzzSupport.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(std::string_view bytes) {
    const auto header = engine::ReadPngSize(bytes);
    // Sizes up to the decoder's limit are legal and a few KB of zlib data can fill them, so
    // very large pictures would only make the fuzzer slow and memory-bound: they are skipped
    // unless the decoder refuses them before allocating (a side over the limit).
    if (header && header->first <= engine::MaxImageDimension && header->second <= engine::MaxImageDimension &&
        static_cast<size_t>(header->first) * header->second > 2048 * 2048)
        return;
    std::string error;
    const auto image = engine::DecodePng(bytes, &error);
    if (!image) {
        if (error.empty()) std::abort(); // every failure carries a reason
        return;
    }
    if (!header || header->first != image->Width || header->second != image->Height) std::abort();
    if (image->Width <= 0 || image->Height <= 0 ||
        image->Pixels.size() != static_cast<size_t>(image->Width) * image->Height * 4)
        std::abort();

    if (static_cast<size_t>(image->Width) * image->Height <= 256 * 256) {
        const std::string png = engine::EncodePng(*image, 1);
        const auto back = engine::DecodePng(png);
        if (!back || back->Width != image->Width || back->Height != image->Height || back->Pixels != image->Pixels)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    const std::string fixed = fuzz::WithFixedCrcs(bytes);
    if (fixed != bytes) Check(fixed);
    return 0;
}
