// The heaviest frames of the vacuum and cars modes against the literal reference primitives on
// the same input: three robots driving their walks at once (one track capsule per robot per
// frame, taken from the robots' reused blocks) and all six lanes of the cars mode clearing
// at once. Every pair is run once first and its pixels compared; a mismatch stops the
// program. The ratios (reference time / our time) are printed after the table.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Texture.h"
#include "picture/LineDrawAnim.h"
#include "picture/modes/PanelVacuumController.h"
#include "picture/modes/VacuumView.h"
#include "picture/PixelBuffer.h"
#include "tools/reference/PrimitiveReference.h"

namespace {

constexpr int Size = 512;
constexpr float Dt = 1.f / 45.f;

std::shared_ptr<engine::Texture> CoverArt(const char* name) {
    auto image = engine::LoadImageFile(engine::Files::JoinPath(engine::Files::ResourcesDir(), name));
    if (image && image->Width == Size && image->Height == Size) return engine::Texture::FromImage(std::move(*image));
    auto tex = engine::Texture::Create(Size, Size);
    for (size_t i = 0; i < tex->PixelVector().size(); i += 4) {
        tex->Pixels()[i] = 90;
        tex->Pixels()[i + 1] = 120;
        tex->Pixels()[i + 3] = 255;
    }
    return tex;
}

void Fail(const char* what) {
    std::fprintf(stderr, "ModesBBench: %s differs from the reference\n", what);
    std::exit(1);
}

// --- vacuum: three robots, three legs of 150 pixels, track radius 30 ------------------------
struct Segment {
    engine::Vec2 A, B;
};

// Per frame, the three robots' track segments: each robot turns on the spot for 0.5 s and
// drives a leg for 1 s, three times, as the walk does.
std::vector<std::vector<Segment>> RobotFrames() {
    const engine::Vec2 starts[] = {{100, 100}, {400, 150}, {256, 420}};
    const float headings[][3] = {{90, 0, 60}, {-45, -120, 170}, {200, 100, 30}};
    std::vector<std::vector<engine::Vec2>> paths(3);
    for (int r = 0; r < 3; ++r) {
        engine::Vec2 p = starts[r];
        std::vector<engine::Vec2>& path = paths[r];
        for (float heading : headings[r]) {
            const engine::Vec2 q = PanelVacuumController::NextPoint(p, 150, heading, Size, Size);
            for (int f = 0; f < 22; ++f) path.push_back(p); // the turn
            for (int f = 1; f <= 45; ++f)
                path.push_back({p.x + (q.x - p.x) * f / 45.f, p.y + (q.y - p.y) * f / 45.f});
            p = q;
        }
    }
    std::vector<std::vector<Segment>> frames(paths[0].size());
    for (size_t f = 0; f < frames.size(); ++f)
        for (int r = 0; r < 3; ++r) frames[f].push_back({paths[r][f ? f - 1 : 0], paths[r][f]});
    return frames;
}

const std::vector<std::vector<Segment>>& Frames() {
    static const auto frames = RobotFrames();
    return frames;
}

void RobotsFast(PixelBuffer& b, const std::shared_ptr<int>& robot) {
    for (const auto& frame : Frames())
        for (const Segment& s : frame) {
            std::unique_ptr<IDrawAnim> anim(new VacuumView::TrackAnim(b, s.A, s.B, 30.f, robot));
            anim->Update(Dt);
        }
}

void RobotsReference(RawCover& b) {
    for (const auto& frame : Frames())
        for (const Segment& s : frame) PrimitiveReference::DrawCapsule(b, s.A, s.B, 30.f);
}

template <bool Fast>
void BM_ThreeRobots(benchmark::State& state) {
    auto art = CoverArt("art/cover_Vacuum.png");
    auto robot = std::make_shared<int>(0);
    PixelBuffer b;
    RobotsFast(b, robot); // the free list is filled once, as in a running game
    b.Setup(art);
    const RawCover fresh = RawCover::Of(b);
    RawCover raw = fresh;
    const size_t heap = VacuumView::TrackAnim::HeapBlocks();
    for (auto _ : state) {
        state.PauseTiming();
        if constexpr (Fast) b.Setup(art);
        else raw = fresh;
        state.ResumeTiming();
        if constexpr (Fast) RobotsFast(b, robot);
        else RobotsReference(raw);
        benchmark::DoNotOptimize(b.OpenCount());
    }
    if (Fast && VacuumView::TrackAnim::HeapBlocks() != heap) state.SkipWithError("track capsules allocated per frame");
    state.counters["frames"] = static_cast<double>(Frames().size());
}

// --- cars: six lanes at once over the drive time of 1 s -------------------------------------
void LanesFast(PixelBuffer& b) {
    std::vector<std::unique_ptr<LineDrawAnim>> lanes;
    for (int lane = 0; lane < 6; ++lane) lanes.push_back(std::make_unique<LineDrawAnim>(b, lane, 6, 1.f));
    bool running = true;
    while (running) {
        running = false;
        for (auto& a : lanes)
            if (!a->IsComplete()) {
                a->Update(Dt);
                running = true;
            }
    }
}

// The sweep as written: the vertical counter advances Height / duration a second, truncated,
// and each frame clears the lane's rows over the columns it advanced.
void LanesReference(RawCover& b) {
    const int laneSize = Size / 6;
    for (int lane = 0; lane < 6; ++lane) {
        int from = 0;
        float counter = 0;
        while (from < Size) {
            counter = std::min<float>(Size, counter + Size * Dt);
            const int to = static_cast<int>(counter);
            const int rowTo = lane == 5 ? Size : laneSize * (lane + 1);
            PrimitiveReference::AlphaRectangle(b, laneSize * lane, rowTo, from, to, 0);
            from = to;
        }
    }
}

template <bool Fast>
void BM_SixLanes(benchmark::State& state) {
    auto art = CoverArt("art/cover_Cars.png");
    PixelBuffer b;
    b.Setup(art);
    const RawCover fresh = RawCover::Of(b);
    RawCover raw = fresh;
    for (auto _ : state) {
        state.PauseTiming();
        if constexpr (Fast) b.Setup(art);
        else raw = fresh;
        state.ResumeTiming();
        if constexpr (Fast) LanesFast(b);
        else LanesReference(raw);
        benchmark::DoNotOptimize(b.OpenCount());
    }
}

void CheckAll() {
    auto vacuum = CoverArt("art/cover_Vacuum.png");
    PixelBuffer fast;
    fast.Setup(vacuum);
    RawCover reference = RawCover::Of(fast);
    auto robot = std::make_shared<int>(0);
    RobotsFast(fast, robot);
    RobotsReference(reference);
    if (!reference.Matches(fast)) Fail("three robots");
    if (fast.OpenCount() == 0) Fail("three robots (nothing drawn)");

    auto cars = CoverArt("art/cover_Cars.png");
    fast.Setup(cars);
    reference = RawCover::Of(fast);
    LanesFast(fast);
    LanesReference(reference);
    if (!reference.Matches(fast)) Fail("six lanes");
    if (fast.OpenCount() != Size * Size) Fail("six lanes (cover not all open)");
}

} // namespace

int main(int argc, char** argv) {
    CheckAll();
    std::printf("ModesBBench: fast and reference pixels are identical\n");
    benchmark::RegisterBenchmark("Vacuum/ThreeRobotsWalk/fast", BM_ThreeRobots<true>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Vacuum/ThreeRobotsWalk/reference", BM_ThreeRobots<false>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Cars/SixLanes/fast", BM_SixLanes<true>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Cars/SixLanes/reference", BM_SixLanes<false>)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({"Vacuum/ThreeRobotsWalk", "Cars/SixLanes"});
    benchmark::Shutdown();
    return 0;
}
