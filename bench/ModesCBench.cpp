// The Puck mode's heaviest frames against the literal reference on the same input: a whole
// puck shot (one capsule a frame, bounces included). The pair is run once first and its
// outputs compared; a mismatch stops the program. The ratio (reference time / our time) is
// printed after the table. The puzzle's fill and fade are in PrimitivesBench.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "tools/reference/PrimitiveReference.h"

namespace {

constexpr int Size = 512;
constexpr float Frame = 1.f / 45;

void Fail(const char* what) {
    std::fprintf(stderr, "ModesCBench: %s differs from the reference\n", what);
    std::exit(1);
}

PixelBuffer FreshCover() {
    auto tex = engine::Texture::Create(Size, Size);
    for (size_t i = 0; i < tex->PixelVector().size(); i += 4) {
        tex->Pixels()[i] = 90;
        tex->Pixels()[i + 1] = 160;
        tex->Pixels()[i + 3] = 255;
    }
    PixelBuffer b;
    b.Setup(tex);
    return b;
}

// A whole shot as the puck slides it: speed 600, L 300, r 30, from near the lower-left corner
// up and to the right, so it bounces off two edges; the track points of every frame.
const std::vector<engine::Vec2>& ShotTrack() {
    static const std::vector<engine::Vec2> track = [] {
        const float r = 30, speed = 600, length = 300;
        const float full = length * 2 / (speed * 3), total = full * 2.5f;
        engine::Vec2 p{400, 120}, v{speed * 0.6f, speed * 0.8f};
        std::vector<engine::Vec2> points{p};
        for (float t = 0; t < total; t += Frame) {
            const float factor = t <= full ? 1.f : 1.f - (t - full) / (1.5f * full);
            p = {std::clamp(p.x + factor * v.x * Frame, r, Size - r), std::clamp(p.y + factor * v.y * Frame, r, Size - r)};
            points.push_back(p);
            if ((p.x - r <= 0 && v.x < 0) || (p.x + r >= Size && v.x > 0)) v.x = -v.x;
            if ((p.y - r <= 0 && v.y < 0) || (p.y + r >= Size && v.y > 0)) v.y = -v.y;
        }
        return points;
    }();
    return track;
}

template <typename Cover, typename Draw>
void Shoot(Cover& b, Draw draw) {
    const auto& track = ShotTrack();
    for (size_t i = 1; i < track.size(); ++i) draw(b, track[i - 1], track[i], 30.f);
}

template <bool Fast>
void BM_PuckShot(benchmark::State& state) {
    const PixelBuffer fresh = FreshCover();
    const RawCover freshRaw = RawCover::Of(fresh);
    PixelBuffer b = fresh;
    RawCover raw = freshRaw;
    for (auto _ : state) {
        state.PauseTiming();
        if constexpr (Fast) b = fresh;
        else raw = freshRaw;
        state.ResumeTiming();
        if constexpr (Fast) Shoot(b, PrimitiveDrawer::DrawCapsule);
        else Shoot(raw, PrimitiveReference::DrawCapsule);
        benchmark::DoNotOptimize(b.OpenCount());
        benchmark::DoNotOptimize(raw.Open);
    }
}

void CheckAll() {
    PixelBuffer c = FreshCover();
    RawCover d = RawCover::Of(c);
    Shoot(c, PrimitiveDrawer::DrawCapsule);
    Shoot(d, PrimitiveReference::DrawCapsule);
    if (!d.Matches(c)) Fail("puck shot");
    std::printf("ModesCBench: shot of %zu frames; outputs identical\n", ShotTrack().size() - 1);
}

} // namespace

int main(int argc, char** argv) {
    CheckAll();
    benchmark::RegisterBenchmark("PuckShot/fast", BM_PuckShot<true>);
    benchmark::RegisterBenchmark("PuckShot/reference", BM_PuckShot<false>);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({"PuckShot"});
    benchmark::Shutdown();
    return 0;
}
