// The heaviest frame of the limited-erasure and grid modes against the literal reference
// drawing on the same cover: one stroke frame of the eraser (the capsule animation of the
// stroke radius, made and dropped as the cover driver does) and the net at its thickest (the
// wiper's sweep is in PrimitivesBench). Every pair is first run once and
// compared pixel for pixel; a mismatch stops the program. The ratios (reference time / our
// time) are printed after the table.
//
// The eraser's frames must not allocate: before the table a whole stroke runs through a real
// cover driver with every heap allocation of the program counted, and stops the program if a
// warm frame allocates anything or the stroke's pixels differ from the reference; in the
// table, the eraser case fails if a capsule block comes from the heap.
#include <benchmark/benchmark.h>

#include "bench/CountingNew.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "model/GameModeController.h"
#include "picture/CapsuleDrawAnim.h"
#include "picture/PictureFadeController.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "tools/reference/PrimitiveReference.h"

using bench::Allocations;

namespace {
constexpr int Size = 512;
constexpr float Frame = 1.f / 45;

PixelBuffer FreshCover() {
    auto tex = engine::Texture::Create(Size, Size);
    for (size_t i = 0; i < tex->PixelVector().size(); i += 4) {
        tex->Pixels()[i] = 200;
        tex->Pixels()[i + 3] = 255;
    }
    PixelBuffer b;
    b.Setup(tex);
    return b;
}

using Draw = std::function<void(PixelBuffer&)>;
using DrawRaw = std::function<void(RawCover&)>;
struct Case {
    const char* Name;
    Draw Ours;
    DrawRaw Reference;
    // Our frame takes no capsule block from the heap once warm.
    bool PooledCapsules = false;
};

std::vector<Case> Cases() {
    return {
        {"EraserStrokeFrame",
         [](PixelBuffer& b) {
             std::unique_ptr<IDrawAnim> capsule = std::make_unique<CapsuleDrawAnim>(b, engine::Vec2{200, 250},
                                                                                    engine::Vec2{222, 262}, 40.f);
             capsule->Update(Frame);
         },
         [](RawCover& b) { PrimitiveReference::DrawCapsule(b, {200, 250}, {222, 262}, 40); }, true},
        {"GridThickest",
         [](PixelBuffer& b) { PrimitiveDrawer::DrawGrid(b, 36, 13); },
         [](RawCover& b) { PrimitiveReference::DrawGrid(b, 36, 13); }},
    };
}

void Check(const Case& c) {
    PixelBuffer a = FreshCover();
    RawCover b = RawCover::Of(a);
    c.Ours(a);
    c.Reference(b);
    if (!b.Matches(a)) {
        std::fprintf(stderr, "ModesABench: %s differs from the reference\n", c.Name);
        std::exit(1);
    }
}

// A stroke of the eraser as the game runs it: one sample a frame along a wavy line across the
// cover, each frame's capsule handed to the cover driver, which draws and drops it in its
// tick. The first frames warm up (the driver's lists, the drawing's scratch rows, the capsule
// blocks); after them no frame may allocate at all. The stroke's cover must equal the plain
// reference drawing of the same capsules.
void CheckEraserStroke() {
    constexpr int Frames = 120, WarmFrames = 8;
    constexpr float Radius = 40.f;
    engine::Node node{"Cover"};
    engine::Image& overlay = node.AddComponent<engine::Image>();
    GameModeController modes;
    modes.SetMode(GameModeController::GameMode::LimitedErasure);
    PictureFadeController fade(overlay, modes, [](GameModeController::GameMode) -> std::optional<engine::ImageRgba> {
        engine::ImageRgba art;
        art.Width = art.Height = Size;
        art.Pixels.assign(static_cast<size_t>(Size) * Size * 4, 255);
        for (size_t i = 0; i < art.Pixels.size(); i += 4) art.Pixels[i] = static_cast<uint8_t>(i / 4 % 251);
        return art;
    });
    fade.Clear();
    RawCover reference = RawCover::Of(fade.Pixels());

    std::size_t allocations = 0, heapBlocks = 0;
    engine::Vec2 previous{40, 256};
    for (int f = 1; f <= Frames; ++f) {
        const float t = static_cast<float>(f) / Frames;
        const engine::Vec2 sample{40 + 430 * t, 256 + 150 * std::sin(t * 9.f)};
        const std::size_t before = Allocations.load(std::memory_order_relaxed);
        const std::size_t blocksBefore = CapsuleDrawAnim::HeapBlocks();
        fade.AddAnim(std::make_unique<CapsuleDrawAnim>(fade.Pixels(), previous, sample, Radius));
        fade.Tick(Frame);
        if (f > WarmFrames) {
            allocations += Allocations.load(std::memory_order_relaxed) - before;
            heapBlocks += CapsuleDrawAnim::HeapBlocks() - blocksBefore;
        }
        PrimitiveReference::DrawCapsule(reference, previous, sample, Radius);
        previous = sample;
    }
    if (allocations != 0 || heapBlocks != 0) {
        std::fprintf(stderr, "ModesABench: the eraser stroke allocated %zu times (%zu capsule blocks) in %d warm frames\n",
                     allocations, heapBlocks, Frames - WarmFrames);
        std::exit(1);
    }
    if (!reference.Matches(fade.Pixels()) || reference.Open == 0) {
        std::fprintf(stderr, "ModesABench: the eraser stroke differs from the reference\n");
        std::exit(1);
    }
    std::printf("ModesABench: eraser stroke of %d frames identical to the reference, no allocation after %d frames\n",
                Frames, WarmFrames);
}

template <typename Cover, typename DrawOn>
void Run(benchmark::State& state, const Case& c, const DrawOn& draw, bool ours) {
    const PixelBuffer start = FreshCover();
    Cover fresh;
    if constexpr (std::is_same_v<Cover, RawCover>) fresh = RawCover::Of(start);
    else fresh = start;
    Cover cover = fresh;
    draw(cover); // warm, as a running stroke is
    const bool checked = ours && c.PooledCapsules;
    const std::size_t heapBlocks = CapsuleDrawAnim::HeapBlocks();
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cover = fresh;
        state.ResumeTiming();
        const std::size_t before = Allocations.load(std::memory_order_relaxed);
        draw(cover);
        allocations += Allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(&cover);
    }
    if (checked && (CapsuleDrawAnim::HeapBlocks() != heapBlocks || allocations != 0))
        state.SkipWithError("the stroke frame allocated (a capsule made on the heap per frame)");
}

template <typename Cover, typename DrawOn>
double SecondsPerRun(const DrawOn& draw) {
    const PixelBuffer start = FreshCover();
    Cover fresh;
    if constexpr (std::is_same_v<Cover, RawCover>) fresh = RawCover::Of(start);
    else fresh = start;
    Cover cover = fresh;
    int runs = 0;
    double spent = 0;
    while (spent < 0.3 || runs < 5) {
        cover = fresh;
        const auto t0 = std::chrono::steady_clock::now();
        draw(cover);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    return spent / runs;
}
} // namespace

int main(int argc, char** argv) {
    const auto cases = Cases();
    CheckEraserStroke();
    for (const Case& c : cases) {
        Check(c);
        benchmark::RegisterBenchmark((std::string(c.Name) + "/ours").c_str(),
                                     [c](benchmark::State& s) { Run<PixelBuffer>(s, c, c.Ours, true); });
        benchmark::RegisterBenchmark((std::string(c.Name) + "/reference").c_str(),
                                     [c](benchmark::State& s) { Run<RawCover>(s, c, c.Reference, false); });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nidentical pixels: yes\nratio (reference / ours):\n");
    for (const Case& c : cases)
        std::printf("  %-22s %6.2fx\n", c.Name, SecondsPerRun<RawCover>(c.Reference) / SecondsPerRun<PixelBuffer>(c.Ours));
    return 0;
}
