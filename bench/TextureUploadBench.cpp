// Uploading only the rows a frame changed against uploading the whole texture, the way the
// cover is updated while the player rubs it; and one full frame of the showcase scene.
// Prints the ratios after the table.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <map>
#include <string>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Texture.h"
#include "tools/showcase/EngineShowcase.h"

using namespace engine;

namespace {

// Returns null after printing the reason when the runtime cannot be created; callers test for that
// and skip their benchmark.
std::unique_ptr<Runtime> MakeRuntime() {
    RuntimeOptions o;
    o.Headless = true;
    std::string error;
    auto rt = Runtime::Create(o, &error);
    if (!rt) std::fprintf(stderr, "no runtime: %s\n", error.c_str());
    return rt;
}

// Writes a band of 24 rows (a brush stroke) and uploads.
void Upload(benchmark::State& state, bool bandOnly) {
    auto rt = MakeRuntime();
    if (!rt) {
        state.SkipWithError("no runtime");
        return;
    }
    Texture tex(512, 512);
    // The new texture is prepared once before the row counter is read, so its first upload stays
    // out of rows_per_upload.
    rt->GetBackend().PrepareTexture(tex);
    int row = 0;
    uint64_t rowsBefore = tex.UploadedRows();
    for (auto _ : state) {
        // The start row wraps below 488, so the band ends at row 510 at the latest and stays
        // inside the texture. It moves 7 rows per pass: 0, 7, ... 483, then 490 % 488 = 2.
        int y0 = row % (512 - 24);
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = 100; x < 160; ++x) tex.Pixels()[(static_cast<size_t>(y) * 512 + x) * 4 + 3] ^= 0xFF;
        // Both variants change the same pixels and differ only in what they mark; the last row is
        // inclusive, so y0 to y0 + 23 is 24 rows.
        if (bandOnly) tex.MarkRowsDirty(y0, y0 + 23);
        else tex.MarkDirty();
        rt->GetBackend().PrepareTexture(tex);
        row += 7;
    }
    state.counters["rows_per_upload"] =
        static_cast<double>(tex.UploadedRows() - rowsBefore) / static_cast<double>(state.iterations());
}

void BM_UploadBand(benchmark::State& state) { Upload(state, true); }
void BM_UploadWhole(benchmark::State& state) { Upload(state, false); }
BENCHMARK(BM_UploadBand);
BENCHMARK(BM_UploadWhole);

void BM_ShowcaseFrame(benchmark::State& state) {
    auto rt = MakeRuntime();
    if (!rt) {
        state.SkipWithError("no runtime");
        return;
    }
    rt->Scenes().Load("showcase", {[](Node& root) { EngineShowcase::Build(root); }});
    // One step and one drawn frame run before timing, so work done only on the first frame does
    // not count.
    rt->Step(1.0 / 45);
    rt->Render();
    for (auto _ : state) {
        rt->Step(1.0 / 45);
        rt->Render();
    }
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond);

void BM_ShowcaseStepOnly(benchmark::State& state) {
    auto rt = MakeRuntime();
    if (!rt) {
        state.SkipWithError("no runtime");
        return;
    }
    rt->Scenes().Load("showcase", {[](Node& root) { EngineShowcase::Build(root); }});
    // No Render here, so comparing with BM_ShowcaseFrame shows what drawing adds to a step.
    for (auto _ : state) rt->Step(1.0 / 45);
}
BENCHMARK(BM_ShowcaseStepOnly);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.Times;
    // A command-line filter can leave either benchmark out. The count tests come first because
    // indexing a map inserts a zero for a missing name.
    if (t.count("BM_UploadBand") && t.count("BM_UploadWhole") && t["BM_UploadBand"] > 0)
        std::printf("whole-texture upload / band upload: %.2fx\n", t["BM_UploadWhole"] / t["BM_UploadBand"]);
    // The frame time is in milliseconds and the step time in the default nanoseconds, hence the
    // factor 1e6: 2 ms against 4000 ns prints 500x.
    if (t.count("BM_ShowcaseFrame") && t.count("BM_ShowcaseStepOnly") && t["BM_ShowcaseStepOnly"] > 0)
        std::printf("frame with drawing / logic-only step: %.2fx\n", t["BM_ShowcaseFrame"] * 1e6 / t["BM_ShowcaseStepOnly"]);
    benchmark::Shutdown();
    return 0;
}
