// The reveal primitives that run every frame of a tap, on covers of 512 and 1024 pixels
// squared, against the literal reference (plain loops over a raw RGBA array, see
// PrimitiveReference): a wiper sweep of the dirt at full scale (200 %), frame by frame; the
// flood fill of the largest puzzle piece; that piece's whole fade; a free-tap hole (radius
// 60, rim 20) and a paid-tap hole (radius 200) grown over the frames of circleAnimTime.
//
// Every pair is run once first and its pixels and open count compared (for the fill, the
// set of pixels); a mismatch stops the program. Both sides are then timed for a while,
// taking turns run by run (so both see the same load on a shared machine), each run on a
// fresh cover; the median runs are reported with the ratio reference time / our time
// (higher is better). An argument runs only the cases whose name contains it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Texture.h"
#include "picture/modes/AreaSelector.h"
#include "picture/modes/PanelCleanerController.h"
#include "picture/modes/PanelPuzzleController.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "picture/PuzzleDrawAnim.h"
#include "tools/reference/PrimitiveReference.h"

namespace {

constexpr float Frame = 1.f / 45;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "PrimitivesBench: %s differs from the reference\n", what.c_str());
    std::exit(1);
}

PixelBuffer FreshCover(int size) {
    auto tex = engine::Texture::Create(size, size);
    for (size_t i = 0; i < tex->PixelVector().size(); i += 4) {
        tex->Pixels()[i] = static_cast<uint8_t>(i / 4 % 251);
        tex->Pixels()[i + 1] = 160;
        tex->Pixels()[i + 3] = 255;
    }
    PixelBuffer b;
    b.Setup(tex);
    return b;
}

// --- the wiper: a dirt pattern with soft blobs stretched to 200 %, as a late swing uses it -

struct Dirt {
    std::vector<uint8_t> Lines; // the stretched pattern as the wipe reads it
    int LineLength = 0;
    StampPattern Turned;        // the same, turned around once as the wiper mode caches it
};

Dirt FullScaleDirt(int size) {
    std::vector<uint8_t> dirt(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int v = (x * 7 + y * 13) % 256;
            dirt[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>((x / 16 + y / 16) % 3 == 0 ? 0 : v);
        }
    Dirt d;
    PanelCleanerController::Stretch(dirt, static_cast<size_t>(2) * size * size, d.Lines);
    d.LineLength = 2 * size;
    StampPattern::FromLines(d.Lines, d.LineLength, d.Turned);
    return d;
}

// The frames of one swing (0.3 s): the column range each frame stamps.
template <typename Stamp>
void Sweep(int size, Stamp stamp) {
    const float speed = static_cast<float>(size) / 0.3f;
    float position = 0;
    while (position < static_cast<float>(size)) {
        const float from = position;
        position = std::min(static_cast<float>(size), position + speed * Frame);
        stamp(static_cast<int>(from), static_cast<int>(position));
    }
}

// --- the puzzle: the shipped piece map (scaled up for the larger cover) and its largest piece

std::vector<uint8_t> PieceMap(int size) {
    auto image = engine::LoadImageFile(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/puzzle_pieces.png"));
    if (!image || image->Width <= 0 || image->Height <= 0) return PanelPuzzleController::SquarePieces(size, size);
    std::vector<uint8_t> map(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int sx = x * image->Width / size, sy = (size - 1 - y) * image->Height / size;
            map[static_cast<size_t>(x + y * size)] = image->Pixels[(static_cast<size_t>(sy) * image->Width + sx) * 4 + 3];
        }
    return map;
}

struct Piece {
    std::vector<uint8_t> Map;
    PixelPos Start;
    std::vector<PixelPos> Pixels; // breadth first, as the literal fill lists them
    std::vector<PixelSpan> Runs;  // as the span fill finds them
};

Piece Largest(int size) {
    Piece p;
    p.Map = PieceMap(size);
    AreaSelector sel(size, size);
    std::vector<uint8_t> seen(p.Map.size(), 0);
    std::vector<PixelSpan> runs;
    size_t best = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (seen[static_cast<size_t>(x + y * size)]) continue;
            sel.GetPieceSpans({x, y}, p.Map, runs);
            size_t count = 0;
            for (const PixelSpan& r : runs) {
                count += static_cast<size_t>(r.X1 - r.X0 + 1);
                std::fill_n(seen.begin() + r.Y * size + r.X0, r.X1 - r.X0 + 1, uint8_t{1});
            }
            if (count > best) {
                best = count;
                p.Start = {x, y};
                p.Runs = runs;
            }
        }
    p.Pixels = PrimitiveReference::FillPiece(size, size, p.Start, p.Map);
    return p;
}

// The fade of puzzleAnimTime 0.3 s, frame by frame.
void FadeOurs(PixelBuffer& b, const std::vector<PixelSpan>& runs) {
    PuzzleDrawAnim anim(b, runs, 0.3f);
    while (!anim.IsComplete()) anim.Update(Frame);
}

void FadeReference(RawCover& c, const std::vector<PixelPos>& pixels) {
    float remaining = 0.3f;
    for (;;) {
        remaining = std::max(0.f, remaining - Frame);
        const auto alpha = static_cast<uint8_t>(std::clamp(remaining / 0.3f, 0.f, 1.f) * 255.f);
        PrimitiveReference::SetAlpha(c, pixels, alpha);
        if (remaining <= 0) break;
    }
}

// --- a tap's hole growing over the frames of circleAnimTime (0.25 s) -----------------------

template <typename Draw>
void GrowDisc(float radius, float rim, int cx, int cy, Draw draw) {
    const float speed = radius / 0.25f;
    float current = 0;
    while (current < radius) {
        const float prev = current;
        current = std::min(radius, prev + speed * Frame);
        draw(cx, cy, current, prev, radius, rim);
    }
}

// --- timing ----------------------------------------------------------------------------------

// Median seconds of one run of each side. The sides take turns run by run, so both see the
// same load on a shared machine; `reset` (untimed) prepares each run.
std::pair<double, double> MedianSeconds(const std::function<void()>& resetA, const std::function<void()>& runA,
                                        const std::function<void()>& resetB, const std::function<void()>& runB) {
    std::vector<double> a, b;
    double spent = 0;
    auto timed = [](const std::function<void()>& run) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    while ((spent < 0.8 || a.size() < 15) && a.size() < 100000) {
        resetA();
        a.push_back(timed(runA));
        resetB();
        b.push_back(timed(runB));
        spent += a.back() + b.back() + 4e-6;
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(a), median(b)};
}

struct Result {
    std::string Name;
    double Ours, Reference;
};
std::vector<Result> Results;

// Runs only the cases whose name contains this (all when empty).
std::string Only;

// Checks a pixel case and times both sides.
void PixelCase(const std::string& name, int size, const std::function<void(PixelBuffer&)>& ours,
               const std::function<void(RawCover&)>& reference) {
    if (name.find(Only) == std::string::npos) return;
    const PixelBuffer fresh = FreshCover(size);
    PixelBuffer a = fresh;
    RawCover r = RawCover::Of(fresh);
    ours(a);
    reference(r);
    if (!r.Matches(a) || a.Pixels() == fresh.Pixels()) Fail(name);
    const RawCover freshRaw = RawCover::Of(fresh);
    const auto [tOurs, tRef] =
        MedianSeconds([&] { a = fresh; }, [&] { ours(a); }, [&] { r = freshRaw; }, [&] { reference(r); });
    Results.push_back({name, tOurs, tRef});
}

void Run(int size) {
    const std::string at = "/" + std::to_string(size);
    {
        const Dirt dirt = FullScaleDirt(size);
        PixelCase(
            "WiperSweepFullScale" + at, size,
            [&](PixelBuffer& b) {
                Sweep(size, [&](int from, int to) { PrimitiveDrawer::DrawRectangleByMask(b, from, to, dirt.Turned, 204, false); });
            },
            [&](RawCover& c) {
                Sweep(size, [&](int from, int to) {
                    PrimitiveReference::DrawRectangleByMask(c, from, to, dirt.Lines, dirt.LineLength, 204, false);
                });
            });
        PixelCase(
            "WiperSweepBack" + at, size,
            [&](PixelBuffer& b) {
                Sweep(size, [&](int from, int to) { PrimitiveDrawer::DrawRectangleByMask(b, from, to, dirt.Turned, 255, true); });
            },
            [&](RawCover& c) {
                Sweep(size, [&](int from, int to) {
                    PrimitiveReference::DrawRectangleByMask(c, from, to, dirt.Lines, dirt.LineLength, 255, true);
                });
            });
    }
    {
        const Piece piece = Largest(size);
        // The fill: the same pixels, each once.
        AreaSelector sel(size, size);
        std::vector<PixelSpan> runs;
        sel.GetPieceSpans(piece.Start, piece.Map, runs);
        std::vector<uint8_t> mark(piece.Map.size(), 0);
        size_t cells = 0;
        for (const PixelSpan& s : runs)
            for (int x = s.X0; x <= s.X1; ++x, ++cells) mark[static_cast<size_t>(x + s.Y * size)] += 1;
        for (PixelPos p : piece.Pixels)
            if (mark[static_cast<size_t>(p.x + p.y * size)] != 1) Fail("PuzzleFill" + at);
        if (cells != piece.Pixels.size()) Fail("PuzzleFill" + at);
        if (("PuzzleFill" + at).find(Only) != std::string::npos) {
        const auto [tOurs, tRef] = MedianSeconds(
            [] {}, [&] { sel.GetPieceSpans(piece.Start, piece.Map, runs); }, [] {},
            [&] {
                auto r = PrimitiveReference::FillPiece(size, size, piece.Start, piece.Map);
                if (r.empty()) std::abort();
            });
        Results.push_back({"PuzzleFill" + at, tOurs, tRef});
        }
        std::printf("PrimitivesBench: largest piece at %d: %zu pixels in %zu runs\n", size, piece.Pixels.size(),
                    piece.Runs.size());
        PixelCase(
            "PuzzleFade" + at, size, [&](PixelBuffer& b) { FadeOurs(b, piece.Runs); },
            [&](RawCover& c) { FadeReference(c, piece.Pixels); });
    }
    struct Disc {
        const char* Name;
        float Radius, Rim;
    };
    for (const Disc& d : {Disc{"Disc/FreeTap", 60, 20}, Disc{"Disc/PaidTap", 200, 20}}) {
        const int cx = size * 200 / 512, cy = size * 260 / 512;
        PixelCase(
            d.Name + at, size,
            [&](PixelBuffer& b) {
                GrowDisc(d.Radius, d.Rim, cx, cy, [&](int x, int y, float r, float p, float m, float f) {
                    PrimitiveDrawer::DrawSubCircle(b, x, y, r, p, m, f);
                });
            },
            [&](RawCover& c) {
                GrowDisc(d.Radius, d.Rim, cx, cy, [&](int x, int y, float r, float p, float m, float f) {
                    PrimitiveReference::DrawSubCircle(c, x, y, r, p, m, f);
                });
            });
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) Only = argv[1];
    for (int size : {512, 1024}) Run(size);
    std::printf("PrimitivesBench: every output identical to the literal reference\n\n");
    std::printf("%-28s %12s %12s %9s\n", "case", "ours (us)", "ref (us)", "ratio");
    for (const Result& r : Results)
        std::printf("%-28s %12.1f %12.1f %8.2fx\n", r.Name.c_str(), r.Ours * 1e6, r.Reference * 1e6,
                    r.Reference / r.Ours);
    return 0;
}
