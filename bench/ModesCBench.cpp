// The Puzzle and Puck modes' heaviest frames against plain versions on the same input: the
// flood fill of the largest piece of the shipped piece map, that piece's whole fade, and a
// whole puck shot (one capsule a frame, bounces included). Every pair is run once first and
// its outputs compared; a mismatch stops the program. The ratios (reference time / our time)
// are printed after the table.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Texture.h"
#include "picture/modes/AreaSelector.h"
#include "picture/modes/PanelPuzzleController.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "picture/PuzzleDrawAnim.h"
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

// The shipped piece map in cover order (square pieces when it is not at hand).
std::vector<uint8_t> PieceMap() {
    auto image = engine::LoadImageFile(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/puzzle_pieces.png"));
    if (!image || image->Width != Size || image->Height != Size) return PanelPuzzleController::SquarePieces(Size, Size);
    std::vector<uint8_t> map(static_cast<size_t>(Size) * Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            map[static_cast<size_t>(x + y * Size)] = image->Pixels[(static_cast<size_t>(Size - 1 - y) * Size + x) * 4 + 3];
    return map;
}

struct Piece {
    std::vector<uint8_t> Map;
    PixelPos Start;
    std::vector<PixelPos> Pixels;
};

// The largest piece of the map, found by filling every piece once.
const Piece& Largest() {
    static const Piece piece = [] {
        Piece p;
        p.Map = PieceMap();
        AreaSelector sel(Size, Size);
        std::vector<uint8_t> seen(p.Map.size(), 0);
        std::vector<PixelPos> out;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                if (seen[static_cast<size_t>(x + y * Size)]) continue;
                sel.GetPiece({x, y}, p.Map, out);
                for (auto q : out) seen[static_cast<size_t>(q.x + q.y * Size)] = 1;
                if (out.size() > p.Pixels.size()) {
                    p.Pixels = out;
                    p.Start = {x, y};
                }
            }
        return p;
    }();
    return piece;
}

// The plain fill: fresh flags and queue for every search, a std::function predicate.
std::vector<PixelPos> ReferenceFill(PixelPos start, const std::vector<uint8_t>& map) {
    std::function<bool(PixelPos, PixelPos)> same = [&map](PixelPos a, PixelPos b) {
        return map[static_cast<size_t>(a.x + a.y * Size)] == map[static_cast<size_t>(b.x + b.y * Size)];
    };
    std::vector<bool> visited(static_cast<size_t>(Size) * Size, false);
    std::deque<PixelPos> queue{start};
    visited[static_cast<size_t>(start.x + start.y * Size)] = true;
    std::vector<PixelPos> result;
    const PixelPos steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!queue.empty()) {
        PixelPos p = queue.front();
        queue.pop_front();
        result.push_back(p);
        for (PixelPos s : steps) {
            PixelPos n{p.x + s.x, p.y + s.y};
            if (n.x < 0 || n.y < 0 || n.x >= Size || n.y >= Size) continue;
            if (visited[static_cast<size_t>(n.x + n.y * Size)] || !same(p, n)) continue;
            visited[static_cast<size_t>(n.x + n.y * Size)] = true;
            queue.push_back(n);
        }
    }
    return result;
}

template <bool Fast>
void BM_PuzzleFill(benchmark::State& state) {
    const Piece& piece = Largest();
    AreaSelector sel(Size, Size);
    std::vector<PixelPos> out;
    for (auto _ : state) {
        if constexpr (Fast) {
            sel.GetPiece(piece.Start, piece.Map, out);
            benchmark::DoNotOptimize(out.data());
        } else {
            auto r = ReferenceFill(piece.Start, piece.Map);
            benchmark::DoNotOptimize(r.data());
        }
    }
}

// The piece's fade: puzzleAnimTime 0.3 s at 45 frames a second.
void FadeFast(PixelBuffer& b, const std::vector<PixelPos>& pixels) {
    PuzzleDrawAnim anim(b, pixels, 0.3f);
    while (!anim.IsComplete()) anim.Update(Frame);
}

void FadeReference(PixelBuffer& b, const std::vector<PixelPos>& pixels) {
    float remaining = 0.3f;
    for (;;) {
        remaining = std::max(0.f, remaining - Frame);
        const auto alpha = static_cast<uint8_t>(std::clamp(remaining / 0.3f, 0.f, 1.f) * 255.f);
        for (PixelPos p : pixels) b.SetPixelAlpha(p.x, p.y, alpha);
        if (remaining <= 0) break;
    }
}

template <bool Fast>
void BM_PuzzleFade(benchmark::State& state) {
    const Piece& piece = Largest();
    const PixelBuffer fresh = FreshCover();
    PixelBuffer b = fresh;
    for (auto _ : state) {
        state.PauseTiming();
        b = fresh;
        state.ResumeTiming();
        if constexpr (Fast) FadeFast(b, piece.Pixels);
        else FadeReference(b, piece.Pixels);
        benchmark::DoNotOptimize(b.OpenCount());
    }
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

template <typename Draw>
void Shoot(PixelBuffer& b, Draw draw) {
    const auto& track = ShotTrack();
    for (size_t i = 1; i < track.size(); ++i) draw(b, track[i - 1], track[i], 30.f);
}

template <bool Fast>
void BM_PuckShot(benchmark::State& state) {
    const PixelBuffer fresh = FreshCover();
    PixelBuffer b = fresh;
    for (auto _ : state) {
        state.PauseTiming();
        b = fresh;
        state.ResumeTiming();
        if constexpr (Fast) Shoot(b, PrimitiveDrawer::DrawCapsule);
        else Shoot(b, PrimitiveReference::DrawCapsule);
        benchmark::DoNotOptimize(b.OpenCount());
    }
}

void CheckAll() {
    const Piece& piece = Largest();
    AreaSelector sel(Size, Size);
    std::vector<PixelPos> out;
    sel.GetPiece(piece.Start, piece.Map, out);
    sel.GetPiece(piece.Start, piece.Map, out); // reused: the same again
    if (out != ReferenceFill(piece.Start, piece.Map)) Fail("piece fill");
    PixelBuffer a = FreshCover(), b = FreshCover();
    FadeFast(a, piece.Pixels);
    FadeReference(b, piece.Pixels);
    if (a.Pixels() != b.Pixels() || a.OpenCount() != b.OpenCount()) Fail("piece fade");
    PixelBuffer c = FreshCover(), d = FreshCover();
    Shoot(c, PrimitiveDrawer::DrawCapsule);
    Shoot(d, PrimitiveReference::DrawCapsule);
    if (c.Pixels() != d.Pixels() || c.OpenCount() != d.OpenCount()) Fail("puck shot");
    std::printf("ModesCBench: largest piece %zu pixels, shot of %zu frames; outputs identical\n",
                piece.Pixels.size(), ShotTrack().size() - 1);
}

} // namespace

int main(int argc, char** argv) {
    CheckAll();
    benchmark::RegisterBenchmark("PuzzleFill/fast", BM_PuzzleFill<true>);
    benchmark::RegisterBenchmark("PuzzleFill/reference", BM_PuzzleFill<false>);
    benchmark::RegisterBenchmark("PuzzleFade/fast", BM_PuzzleFade<true>);
    benchmark::RegisterBenchmark("PuzzleFade/reference", BM_PuzzleFade<false>);
    benchmark::RegisterBenchmark("PuckShot/fast", BM_PuckShot<true>);
    benchmark::RegisterBenchmark("PuckShot/reference", BM_PuckShot<false>);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({"PuzzleFill", "PuzzleFade", "PuckShot"});
    benchmark::Shutdown();
    return 0;
}
