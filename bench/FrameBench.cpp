// One real frame of the game drawn by SDL's software renderer at 540x960 and 1080x1920: the
// game screen in the middle of a reveal (the tapped hole still opening, a band of cover rows
// uploaded every frame) and the main screen. Four ways, in the same run:
//   fast       the batched path as the game draws: only where the frame changed (the output
//              keeps the last frame), hidden commands left out, stretches from kept images;
//   whole      the same, with the output forgotten before every frame, so all of it is drawn;
//   plain      the batched copies drawn whole as recorded, every stretch made again (the
//              batched path before partial frames and kept stretches);
//   reference  the former geometry path (every image as triangles, fresh vertex lists).
// The main screen does not change between frames, so it is measured whole only. Counters:
// draw calls and heap allocations a frame. "Idle" is the frame loop's work on an unchanged
// screen with redraw-on-change, as a window runs it (logic step, recording, comparison;
// nothing drawn).
// Before timing, the share of pixels in which the geometry path differs from the batched one
// is reported: copies sample texels at whole-pixel edges where triangles sampled at fractional
// ones, so the two differ by resampling (see the README). The batched ways agree to the pixel
// (the tests check it).
#include <benchmark/benchmark.h>

#include "bench/CountingNew.h"

#include "bench/BenchGame.h"
#include "bench/RatioReporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/RenderContext.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"

using bench::Allocations;

namespace {

using engine::RenderContext;

// The tutorial level right after a tap: the hole is still opening.
// A new player first meets the level's mode introduction; a press on its blocker ends it.
const char* GameWalk =
    "ready\nwait 1.2\npress Game/Tutorial/Blocker 20 20\nwait 1\npress Game/Picture/Image 140 380\nwait 0.15\n";
const char* MainWalk =
    "ready\nwait 1.2\npress Game/Tutorial/Blocker 20 20\nwait 1\nsolve\nwait 1.5\ntap Game/Continue\nwait 1\n"
    "tap Game/Header/BackAndPack/Back\nwait 1.5\n";

double DifferingShare(engine::Runtime& rt) {
    rt.SetDrawPath(RenderContext::Path::Geometry);
    auto a = rt.Capture();
    rt.SetDrawPath(RenderContext::Path::Batched);
    auto b = rt.Capture();
    if (!a || !b || a->Pixels.size() != b->Pixels.size() || a->Pixels.empty()) return -1;
    size_t differ = 0;
    for (size_t i = 0; i < a->Pixels.size(); i += 4)
        if (a->Pixels[i] != b->Pixels[i] || a->Pixels[i + 1] != b->Pixels[i + 1] || a->Pixels[i + 2] != b->Pixels[i + 2])
            ++differ;
    return 100.0 * static_cast<double>(differ) / static_cast<double>(a->Pixels.size() / 4);
}

enum class Way { Fast, Whole, Plain, Reference };

void DrawFrames(benchmark::State& state, int width, const char* walk, bool reveal, Way way) {
    const RenderContext::Path path = way == Way::Reference ? RenderContext::Path::Geometry
                                     : way == Way::Plain   ? RenderContext::Path::Plain
                                                           : RenderContext::Path::Batched;
    const int height = width * 16 / 9;
    Allocations.store(0);
    BenchGame game;
    if (!game.Start(width, height, walk)) {
        state.SkipWithError("the walk did not reach its screen");
        return;
    }
    engine::Runtime& rt = *game.runtime;
    std::shared_ptr<engine::Texture> cover;
    if (reveal) {
        std::string error;
        engine::Node* picture = game.script->Resolve("Game/Picture/Image", &error);
        auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr;
        if (!image || !image->GetSprite().Tex) {
            state.SkipWithError("no cover");
            return;
        }
        cover = image->GetSprite().Tex;
    }
    state.counters["differing_pixels_pct"] = DifferingShare(rt);
    rt.SetDrawPath(path);
    rt.SetRedrawOnlyOnChange(false);
    int row = 0;
    auto frame = [&] {
        if (cover) {
            // The reveal's band of changed rows, as an opening hole marks them.
            const int y0 = row % (cover->Height() - 48);
            cover->MarkRowsDirty(y0, y0 + 47);
            row += 11;
        }
        if (way == Way::Whole) rt.GetBackend().InvalidateOutput();
        rt.Render();
    };
    // Buffers reach their steady size, and the band passes over the whole cover once (every
    // kept image is made).
    for (int i = 0; i < 100; ++i) frame();
    const std::size_t before = Allocations.load();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(Allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = rt.LastDrawCalls();
}

// An idle screen as a window's loop runs it: a logic step and a frame left undrawn.
void IdleFrames(benchmark::State& state, const char* walk) {
    BenchGame game;
    if (!game.Start(540, 960, walk)) {
        state.SkipWithError("the walk did not reach its screen");
        return;
    }
    engine::Runtime& rt = *game.runtime;
    rt.SetRedrawOnlyOnChange(true);
    for (int i = 0; i < 8; ++i) {
        rt.Step(1.0 / 45);
        rt.Render();
    }
    const uint64_t drawnBefore = rt.FramesDrawn();
    const std::size_t before = Allocations.load();
    for (auto _ : state) {
        rt.Step(1.0 / 45);
        rt.Render();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["frames_drawn"] = static_cast<double>(rt.FramesDrawn() - drawnBefore);
}
void BM_IdleMainFrame(benchmark::State& state) { IdleFrames(state, MainWalk); }
// The tutorial level left alone once its tap has opened.
void BM_IdleGameFrame(benchmark::State& state) {
    IdleFrames(state, "ready\nwait 1.2\npress Game/Tutorial/Blocker 20 20\nwait 1\npress Game/Picture/Image 140 380\nwait 2\n");
}
BENCHMARK(BM_IdleMainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleGameFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int width : {540, 1080}) {
        const std::string size = std::to_string(width);
        for (const auto& choice : {std::pair{Way::Fast, "fast"}, std::pair{Way::Whole, "whole"},
                                   std::pair{Way::Plain, "plain"}, std::pair{Way::Reference, "reference"}}) {
            const Way way = choice.first;
            const std::string name = choice.second;
            benchmark::RegisterBenchmark(("GameFrame" + size + "/" + name).c_str(),
                                         [way, width](benchmark::State& s) { DrawFrames(s, width, GameWalk, true, way); })
                ->Unit(benchmark::kMillisecond);
            if (way == Way::Fast) continue; // nothing changes on the main screen: nothing to draw
            benchmark::RegisterBenchmark(("MainFrame" + size + "/" + name).c_str(),
                                         [way, width](benchmark::State& s) { DrawFrames(s, width, MainWalk, false, way); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({"GameFrame540", "GameFrame1080"});
    std::printf("\nagainst the whole frame and the plain copies (higher is better):\n");
    for (const char* name : {"GameFrame540", "GameFrame1080", "MainFrame540", "MainFrame1080"}) {
        auto time = [&](const char* way) {
            auto it = reporter.Times.find(std::string(name) + "/" + way);
            return it == reporter.Times.end() ? 0.0 : it->second;
        };
        const double fast = time("fast"), whole = time("whole"), plain = time("plain"), reference = time("reference");
        if (whole > 0 && reference > 0) std::printf("  %-16s reference / whole %6.1fx", name, reference / whole);
        if (whole > 0 && plain > 0) std::printf("   plain / whole %5.1fx", plain / whole);
        if (fast > 0 && plain > 0) std::printf("   plain / fast %6.1fx", plain / fast);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
