// The heaviest frame of the limited-erasure, grid and wiper modes against the plain reference
// drawing on the same cover: one stroke frame of the eraser (a capsule of the stroke radius),
// the net at its thickest, and a whole wiper sweep of the dirt at full scale (200 %). Every
// pair is first run once and compared pixel for pixel; a mismatch stops the program. The
// ratios (reference time / our time) are printed after the table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Texture.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "picture/PrimitiveReference.h"
#include "picture/modes/PanelCleanerController.h"

namespace {
constexpr int Size = 512;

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

// A dirt pattern with soft blobs, like the shipped one, stretched to 200 % as a swing uses it.
const std::vector<uint8_t>& FullScaleDirt(int& lineLength) {
    static std::vector<uint8_t> stretched;
    static int line = 0;
    if (stretched.empty()) {
        std::vector<uint8_t> dirt(Size * Size);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) dirt[static_cast<size_t>(y) * Size + x] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        PanelCleanerController::Stretch(dirt, static_cast<size_t>(200) * Size * Size / 100, stretched);
        line = 200 * Size / 100;
    }
    lineLength = line;
    return stretched;
}

using Draw = std::function<void(PixelBuffer&)>;
struct Case {
    const char* Name;
    Draw Ours, Reference;
};

std::vector<Case> Cases() {
    return {
        {"EraserStrokeFrame",
         [](PixelBuffer& b) { PrimitiveDrawer::DrawCapsule(b, {200, 250}, {222, 262}, 40); },
         [](PixelBuffer& b) { PrimitiveReference::DrawCapsule(b, {200, 250}, {222, 262}, 40); }},
        {"GridThickest",
         [](PixelBuffer& b) { PrimitiveDrawer::DrawGrid(b, 36, 13); },
         [](PixelBuffer& b) { PrimitiveReference::DrawGrid(b, 36, 13); }},
        {"WiperSweepFullScale",
         [](PixelBuffer& b) {
             int s = 0;
             const auto& dirt = FullScaleDirt(s);
             PrimitiveDrawer::DrawRectangleByMask(b, 0, Size, dirt, s, 204, false);
         },
         [](PixelBuffer& b) {
             int s = 0;
             const auto& dirt = FullScaleDirt(s);
             PrimitiveReference::DrawRectangleByMask(b, 0, Size, dirt, s, 204, false);
         }},
    };
}

void Check(const Case& c) {
    PixelBuffer a = FreshCover(), b = FreshCover();
    c.Ours(a);
    c.Reference(b);
    if (a.Pixels() != b.Pixels() || a.OpenCount() != b.OpenCount()) {
        std::fprintf(stderr, "ModesABench: %s differs from the reference\n", c.Name);
        std::exit(1);
    }
}

void Run(benchmark::State& state, const Draw& draw) {
    PixelBuffer cover = FreshCover();
    for (auto _ : state) {
        state.PauseTiming();
        PrimitiveDrawer::FillAll(cover, 255);
        state.ResumeTiming();
        draw(cover);
        benchmark::DoNotOptimize(cover.OpenCount());
    }
}

double SecondsPerRun(const Draw& draw) {
    PixelBuffer cover = FreshCover();
    int runs = 0;
    double spent = 0;
    while (spent < 0.3 || runs < 5) {
        PrimitiveDrawer::FillAll(cover, 255);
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
    for (const Case& c : cases) {
        Check(c);
        benchmark::RegisterBenchmark((std::string(c.Name) + "/ours").c_str(), [d = c.Ours](benchmark::State& s) { Run(s, d); });
        benchmark::RegisterBenchmark((std::string(c.Name) + "/reference").c_str(),
                                     [d = c.Reference](benchmark::State& s) { Run(s, d); });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nidentical pixels: yes\nratio (reference / ours):\n");
    for (const Case& c : cases)
        std::printf("  %-22s %6.2fx\n", c.Name, SecondsPerRun(c.Reference) / SecondsPerRun(c.Ours));
    return 0;
}
