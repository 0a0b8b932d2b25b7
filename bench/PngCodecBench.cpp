// PNG encode and decode of a 512x512 level state (cover colours plus an opacity mask) at two
// compression levels, against a plain reference: a PNG written with stored (uncompressed)
// deflate blocks and no filtering. Every variant must decode to exactly the input pixels.
#include "engine/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The noise comes from a fixed seed, so each run builds the same pixels and png_bytes can be
// compared from one run to the next.
engine::ImageRgba MakeState() {
    engine::ImageRgba image;
    image.Width = image.Height = 512;
    image.Pixels.resize(512 * 512 * 4);
    uint32_t seed = 7;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            uint8_t* p = &image.Pixels[(size_t(y) * 512 + x) * 4];
            // Unsigned arithmetic wraps, and the top three bits of the seed give noise from 0 to
            // 7. Red itself may wrap as well: at x = 511 the base is 255, so noise 7 stores 262 -
            // 256 = 6.
            seed = seed * 1664525u + 1013904223u;
            p[0] = static_cast<uint8_t>(x / 2 + (seed >> 29)); // smooth artwork with a little noise
            p[1] = static_cast<uint8_t>(y / 2);
            p[2] = static_cast<uint8_t>((x + y) / 4);
            // Tiles of 64x64 are transparent where the tile column plus row divides by 3, such as
            // tiles (0,0) and (1,2). Their colour bytes stay non-zero, so a codec that cleared
            // colour under zero alpha would fail the round trip.
            p[3] = ((x / 64 + y / 64) % 3 == 0) ? 0 : 255; // opened pieces keep their colour
        }
    }
    return image;
}

// Appends the most significant byte first, the order PNG and the zlib trailer need whatever the
// host's own order: 512 becomes 00 00 02 00.
void PutBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

uint32_t Crc32(const std::string& data) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Bits are handled lowest first, so the polynomial is the reflected one and the
            // register shifts right; the lookup below must shift the same way.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers type and data together. An empty
// IEND therefore has length 0 but still a non-trivial checksum.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
    PutBe32(png, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    PutBe32(png, Crc32(body));
}

// The plain reference: raw rows in stored deflate blocks.
std::string ReferenceEncode(const engine::ImageRgba& image) {
    // Each row gains a leading zero, the filter byte for "no filter". At 512 pixels a row takes 1
    // + 2048 bytes, so raw holds 512 * 2049 = 1049088 bytes.
    std::string raw;
    const size_t stride = size_t(image.Width) * 4;
    for (int y = 0; y < image.Height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&image.Pixels[stride * y]), stride);
    }
    std::string z = "\x78\x01";
    for (size_t pos = 0; pos < raw.size();) {
        // A stored block keeps its length in 16 bits, which caps it at 65535 bytes. The 1049088
        // bytes split into 16 full blocks and a last one of 528, and only that one carries the
        // final flag 1. The length is followed by its complement, low byte first.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        z += static_cast<char>(pos + n == raw.size() ? 1 : 0);
        z += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
              static_cast<char>((~n >> 8) & 0xFF)};
        z.append(raw, pos, n);
        pos += n;
    }
    // Adler-32 runs over the unpacked rows, not over the block headers. The modulus keeps both
    // sums below 65536, so b fits the upper half of the trailer and a the lower.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(image.Width));
    PutBe32(ihdr, static_cast<uint32_t>(image.Height));
    // Eight bits per channel, colour type 6 (RGBA), then default compression, default filtering
    // and no interlacing; this must agree with the four-byte stride used above.
    ihdr += {8, 6, 0, 0, 0};
    AppendChunk(png, "IHDR", ihdr);
    AppendChunk(png, "IDAT", z);
    AppendChunk(png, "IEND", "");
    return png;
}

// Built once on first use and shared, so the encoders' input and the round-trip comparison are the
// same pixels.
const engine::ImageRgba& State() {
    static const engine::ImageRgba image = MakeState();
    return image;
}

// Aborts instead of skipping the benchmark, so no figures are reported for a codec that loses
// data. Callers run it outside their timed loops.
void RequireRoundTrip(const std::string& png) {
    const auto back = engine::DecodePng(png);
    if (!back || back->Pixels != State().Pixels) {
        std::fprintf(stderr, "PNG round trip differs from the input\n");
        std::abort();
    }
}

void SetCounters(benchmark::State& state, const std::string& png) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(State().Pixels.size()));
    state.counters["png_bytes"] = double(png.size());
    // Below 1 means smaller than the stored file; BM_EncodePngReference itself gives exactly 1.
    state.counters["size_vs_reference"] = double(png.size()) / double(ReferenceEncode(State()).size());
}

void BM_EncodePng(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string png;
    for (auto _ : state) {
        png = engine::EncodePng(State(), level);
        benchmark::DoNotOptimize(png.data());
    }
    RequireRoundTrip(png);
    SetCounters(state, png);
}

void BM_EncodePngReference(benchmark::State& state) {
    std::string png;
    for (auto _ : state) {
        png = ReferenceEncode(State());
        benchmark::DoNotOptimize(png.data());
    }
    RequireRoundTrip(png);
    SetCounters(state, png);
}

void BM_DecodePng(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    // A negative level selects the stored file, so that case measures decoding with no real
    // decompression or unfiltering. The input is prepared and checked before timing starts, which
    // is why the loop dereferences the result without a test.
    const std::string png = level < 0 ? ReferenceEncode(State()) : engine::EncodePng(State(), level);
    RequireRoundTrip(png);
    for (auto _ : state) {
        auto image = engine::DecodePng(png);
        benchmark::DoNotOptimize(image->Pixels.data());
    }
    SetCounters(state, png);
}

} // namespace

BENCHMARK(BM_EncodePngReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// The cover state as the save worker writes it: fastest level, every row Sub-filtered.
void BM_EncodeCoverState(benchmark::State& state) {
    std::string png;
    for (auto _ : state) {
        png = engine::EncodePng(State(), 1, engine::PngFilter::Sub);
        benchmark::DoNotOptimize(png.data());
    }
    RequireRoundTrip(png);
    SetCounters(state, png);
}
BENCHMARK(BM_EncodeCoverState)->Unit(benchmark::kMillisecond);

// What leaving a level still does on the main thread: copying the cover's pixels.
void BM_CopyCoverForSave(benchmark::State& state) {
    for (auto _ : state) {
        // Each pass allocates and fills a new buffer of 512 * 512 * 4 = 1048576 bytes, so
        // allocation is part of the measured cost.
        engine::ImageRgba copy = State();
        benchmark::DoNotOptimize(copy.Pixels.data());
    }
}
BENCHMARK(BM_CopyCoverForSave)->Unit(benchmark::kMicrosecond);
// -1 decodes the reference file (stored blocks, no filtering).
BENCHMARK(BM_DecodePng)->Arg(-1)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
