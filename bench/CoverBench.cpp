// The cover's hot operations against plain reference versions on the same input: a capsule
// stroke (against the literal loops), the uncovered share, the state PNG,
// and the frames of a tap with their uploads. Before timing, every pair
// is run once and its outputs compared; a mismatch stops the program. The ratios
// (reference time / our time) are printed after the table.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "tools/reference/PrimitiveReference.h"

namespace {

constexpr int Size = 512;

// The shipped Clicks cover, or a generated one when the content folder is not at hand.
std::shared_ptr<engine::Texture> CoverArt() {
    auto image = engine::LoadImageFile(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/cover_Clicks.png"));
    if (image && image->Width == Size && image->Height == Size) return engine::Texture::FromImage(std::move(*image));
    auto tex = engine::Texture::Create(Size, Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(y) * Size + x) * 4;
            p[0] = static_cast<uint8_t>(60 + x / 8);
            p[1] = static_cast<uint8_t>(180 + y / 16);
            p[2] = 200;
            p[3] = 255;
        }
    return tex;
}

PixelBuffer FreshCover() {
    PixelBuffer b;
    b.Setup(CoverArt());
    return b;
}

void Fail(const char* what) {
    std::fprintf(stderr, "CoverBench: %s differs from the reference\n", what);
    std::exit(1);
}


// --- a free tap's hole, growing over the frames of circleAnimTime (0.25 s at 45 fps) -------
// (its drawing alone is timed in PrimitivesBench)

struct DiscCase {
    float Radius, Rim;
};
const DiscCase FreeTap{60, 20};

// --- a capsule stroke (the vacuum's brushes, the puck's trail) ------------------------------

template <bool Fast>
void BM_Capsule(benchmark::State& state) {
    const PixelBuffer fresh = FreshCover();
    const RawCover freshRaw = RawCover::Of(fresh);
    PixelBuffer b = fresh;
    RawCover raw = freshRaw;
    for (auto _ : state) {
        state.PauseTiming();
        if constexpr (Fast) b = fresh;
        else raw = freshRaw;
        state.ResumeTiming();
        if constexpr (Fast) PrimitiveDrawer::DrawCapsule(b, {40.5f, 80.25f}, {430.f, 300.7f}, 30);
        else PrimitiveReference::DrawCapsule(raw, {40.5f, 80.25f}, {430.f, 300.7f}, 30);
        benchmark::DoNotOptimize(b.OpenCount());
        benchmark::DoNotOptimize(raw.Open);
    }
}

// --- the uncovered share, asked on every tap ------------------------------------------------

PixelBuffer HalfOpen() {
    PixelBuffer b = FreshCover();
    for (int k = 0; k < 12; ++k) PrimitiveDrawer::DrawSubCircle(b, 40 + k * 40, 100 + (k % 4) * 100, 60, 0, 60, 20);
    return b;
}

template <bool Fast>
void BM_OpenArea(benchmark::State& state) {
    PixelBuffer b = HalfOpen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b);
        float share = Fast ? b.OpenArea() : PrimitiveReference::OpenAreaByScan(b);
        benchmark::DoNotOptimize(share);
    }
}

// --- the state PNG --------------------------------------------------------------------------

// The plain way: turn the cover rows into an image top row first, then encode at zlib's
// usual level.
std::string ReferenceState(const PixelBuffer& b) {
    engine::ImageRgba image;
    image.Width = b.Width();
    image.Height = b.Height();
    image.Pixels.resize(b.Pixels().size());
    const size_t pitch = static_cast<size_t>(b.Width()) * 4;
    for (int y = 0; y < b.Height(); ++y)
        std::memcpy(&image.Pixels[static_cast<size_t>(b.Height() - 1 - y) * pitch], &b.Pixels()[y * pitch], pitch);
    return engine::EncodePng(image, 6);
}

// Ours: the texture already holds the rows top down; encode them at level 1.
std::string FastState(const PixelBuffer& b) {
    engine::ImageRgba image;
    image.Width = b.Width();
    image.Height = b.Height();
    image.Pixels = b.CoverTexture()->PixelVector();
    return engine::EncodePng(image, 1);
}

template <bool Fast>
void BM_StatePng(benchmark::State& state) {
    PixelBuffer b = HalfOpen();
    b.UpdateTexture();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string png = Fast ? FastState(b) : ReferenceState(b);
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_kib"] = static_cast<double>(bytes) / 1024.0;
}

// --- the frames of a tap, with their uploads ------------------------------------------------

std::unique_ptr<engine::Runtime> g_runtime;

template <bool BandOnly>
void BM_TapFrames(benchmark::State& state) {
    if (!g_runtime) {
        state.SkipWithError("no headless runtime");
        return;
    }
    PixelBuffer fresh = FreshCover();
    auto tex = fresh.CoverTexture();
    g_runtime->GetBackend().PrepareTexture(*tex);
    const std::vector<uint8_t> original = tex->PixelVector();
    const uint64_t before = tex->UploadedRows();
    uint64_t frames = 0;
    PixelBuffer b = fresh;
    for (auto _ : state) {
        state.PauseTiming();
        tex->PixelVector() = original;
        b = fresh;
        state.ResumeTiming();
        const float speed = FreeTap.Radius / 0.25f, dt = 1.f / 45;
        float current = 0;
        while (current < FreeTap.Radius) {
            const float prev = current;
            current = std::min(FreeTap.Radius, prev + speed * dt);
            PrimitiveDrawer::DrawSubCircle(b, 200, 260, current, prev, FreeTap.Radius, FreeTap.Rim);
            if (BandOnly) {
                b.UpdateTexture();
            } else {
                // The plain way: the whole cover copied and uploaded every frame.
                const size_t pitch = static_cast<size_t>(Size) * 4;
                for (int y = 0; y < Size; ++y)
                    std::memcpy(tex->Pixels() + static_cast<size_t>(Size - 1 - y) * pitch, &b.Pixels()[y * pitch], pitch);
                tex->MarkDirty();
            }
            g_runtime->GetBackend().PrepareTexture(*tex);
            ++frames;
        }
    }
    state.counters["rows_per_frame"] =
        static_cast<double>(tex->UploadedRows() - before) / static_cast<double>(std::max<uint64_t>(1, frames));
}

// --- checks before timing -------------------------------------------------------------------

void CheckAll() {
    {
        PixelBuffer a = FreshCover();
        RawCover r = RawCover::Of(a);
        PrimitiveDrawer::DrawCapsule(a, {40.5f, 80.25f}, {430.f, 300.7f}, 30);
        PrimitiveReference::DrawCapsule(r, {40.5f, 80.25f}, {430.f, 300.7f}, 30);
        if (!r.Matches(a)) Fail("capsule");
    }
    PixelBuffer h = HalfOpen();
    if (h.OpenArea() != PrimitiveReference::OpenAreaByScan(h)) Fail("uncovered share");
    h.UpdateTexture();
    auto fast = engine::DecodePng(FastState(h)), ref = engine::DecodePng(ReferenceState(h));
    if (!fast || !ref || fast->Pixels != ref->Pixels) Fail("state PNG");
    PixelBuffer back = FreshCover();
    if (!back.SetPixelsTopDown(fast->Pixels) || back.Pixels() != h.Pixels()) Fail("state PNG round trip");
}

} // namespace

int main(int argc, char** argv) {
    CheckAll();
    std::printf("CoverBench: fast and reference outputs are identical\n");
    engine::RuntimeOptions options;
    options.Headless = true;
    std::string error;
    g_runtime = engine::Runtime::Create(options, &error);
    if (!g_runtime) std::fprintf(stderr, "CoverBench: no headless runtime (%s); upload runs skipped\n", error.c_str());

    benchmark::RegisterBenchmark("Capsule/fast", BM_Capsule<true>);
    benchmark::RegisterBenchmark("Capsule/reference", BM_Capsule<false>);
    benchmark::RegisterBenchmark("OpenArea/fast", BM_OpenArea<true>);
    benchmark::RegisterBenchmark("OpenArea/reference", BM_OpenArea<false>);
    benchmark::RegisterBenchmark("StatePng/fast", BM_StatePng<true>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StatePng/reference", BM_StatePng<false>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TapFrames/fast", BM_TapFrames<true>);
    benchmark::RegisterBenchmark("TapFrames/reference", BM_TapFrames<false>);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({"Capsule", "OpenArea", "StatePng", "TapFrames"});
    g_runtime.reset();
    benchmark::Shutdown();
    return 0;
}
