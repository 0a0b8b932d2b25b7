// The cover's drawing primitives: the shapes they open, and the fast drawer against the plain
// pixel-by-pixel transcription on the same inputs (alphas, open count and the rows marked).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CoverTestSupport.h"
#include "picture/PrimitiveDrawer.h"
#include "tools/reference/PrimitiveReference.h"

using cover_test::FirstDifference;
using cover_test::MakeBuffer;
using engine::Vec2;

namespace {

// Both buffers must agree pixel for pixel and in the open count, and the fast one must have
// marked every row that differs from the untouched cover.
void ExpectSame(const PixelBuffer& fast, const RawCover& ref, const std::string& what) {
    long first = -1;
    for (size_t i = 3; i < ref.Rgba.size() && first < 0; i += 4)
        if (fast.Pixels()[i] != ref.Rgba[i]) first = static_cast<long>(i / 4);
    EXPECT_EQ(first, -1) << what;
    EXPECT_TRUE(ref.Matches(fast)) << what;
    EXPECT_EQ(fast.OpenCount(), ref.Open) << what;
    EXPECT_EQ(fast.OpenCount(), PixelBuffer::CountOpen(fast.Pixels())) << what;
    PixelBuffer untouched = MakeBuffer(fast.Width(), fast.Height());
    for (int y = 0; y < fast.Height(); ++y)
        for (int x = 0; x < fast.Width(); ++x)
            if (fast.GetPixelAlpha(x, y) != untouched.GetPixelAlpha(x, y)) {
                ASSERT_TRUE(y >= fast.DirtyRowLow() && y <= fast.DirtyRowHigh()) << what << " row " << y;
            }
}

float Distance(int x, int y, int cx, int cy) { return std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy)); }

} // namespace

TEST(PrimitiveDrawer, SoftDiscOpensInsideAndRampsOverTheRim) {
    PixelBuffer b = MakeBuffer(512, 512);
    PrimitiveDrawer::DrawSubCircle(b, 256, 256, 200, 0, 200, 40);
    for (int y = 0; y < 512; y += 3)
        for (int x = 0; x < 512; x += 3) {
            const float d = Distance(x, y, 256, 256);
            const int a = b.GetPixelAlpha(x, y);
            if (d <= 160) {
                ASSERT_EQ(a, 0) << x << "," << y;
            } else if (d > 200.5f) {
                ASSERT_EQ(a, 255) << x << "," << y;
            }
        }
    EXPECT_NEAR(b.GetPixelAlpha(256 + 180, 256), 127, 1);
    EXPECT_NEAR(b.GetPixelAlpha(256, 256 - 190), 191, 1);

    // A free tap with radius 60 and rim 20: fully open to 40, partly to 60, then untouched.
    PixelBuffer t = MakeBuffer(200, 200);
    PrimitiveDrawer::DrawSubCircle(t, 100, 100, 60, 0, 60, 20);
    EXPECT_EQ(t.GetPixelAlpha(140, 100), 0);
    EXPECT_GT(t.GetPixelAlpha(150, 100), 0);
    EXPECT_LT(t.GetPixelAlpha(150, 100), 255);
    EXPECT_EQ(t.GetPixelAlpha(161, 100), 255);
}

TEST(PrimitiveDrawer, RimNeverRaisesAnOpenAreaAndEdgesClip) {
    PixelBuffer b = MakeBuffer(100, 100);
    PrimitiveDrawer::FillAll(b, 0);
    EXPECT_EQ(b.OpenCount(), 10000);
    PrimitiveDrawer::DrawSubCircle(b, 50, 50, 40, 0, 40, 30);
    EXPECT_EQ(b.OpenCount(), 10000);

    // A tap on the corner opens only the quarter inside the cover; nothing wraps around.
    PixelBuffer c = MakeBuffer(100, 100);
    PrimitiveDrawer::DrawSubCircle(c, 0, 0, 20, 0, 20, 0);
    EXPECT_EQ(c.GetPixelAlpha(0, 0), 0);
    EXPECT_EQ(c.GetPixelAlpha(14, 14), 0);
    EXPECT_EQ(c.GetPixelAlpha(99, 0), 255);
    EXPECT_EQ(c.GetPixelAlpha(0, 99), 255);
    EXPECT_NEAR(c.OpenCount(), 3.14159 * 400 / 4, 30);
}

TEST(PrimitiveDrawer, RingsDrawnInSlicesEqualOneDisc) {
    PixelBuffer whole = MakeBuffer(120, 120), sliced = MakeBuffer(120, 120);
    PrimitiveDrawer::DrawSubCircle(whole, 60, 60, 50, 0, 50, 15);
    float prev = 0;
    for (float r : {7.3f, 19.f, 33.5f, 50.f}) {
        PrimitiveDrawer::DrawSubCircle(sliced, 60, 60, r, prev, 50, 15);
        prev = r;
    }
    EXPECT_EQ(FirstDifference(whole, sliced), -1);
}

TEST(PrimitiveDrawer, FastDiscMatchesThePlainTranscription) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-60, 180), rad(0, 90), unit(0, 1);
    for (int n = 0; n < 120; ++n) {
        const int x = static_cast<int>(pos(rng)), y = static_cast<int>(pos(rng));
        const float r = rad(rng), p = unit(rng) < 0.3f ? 0.f : r * unit(rng);
        const float m = unit(rng) < 0.2f ? r * 1.5f : r, f = unit(rng) < 0.15f ? 0.f : m * unit(rng);
        PixelBuffer fast = MakeBuffer(128, 96);
        RawCover ref = RawCover::Of(fast);
        PrimitiveDrawer::DrawSubCircle(fast, x, y, r, p, m, f);
        PrimitiveReference::DrawSubCircle(ref, x, y, r, p, m, f);
        ExpectSame(fast, ref, "disc " + std::to_string(n));
    }
    // A radius far beyond the cover does not walk offsets that cannot reach it.
    PixelBuffer big = MakeBuffer(64, 64);
    PrimitiveDrawer::DrawSubCircle(big, 10, 10, 1e9f, 0, 1e9f, 20);
    EXPECT_EQ(big.OpenCount(), 64 * 64);
    PrimitiveDrawer::DrawSubCircle(big, 0, 0, NAN, 0, 10, 2);
}

TEST(PrimitiveDrawer, CapsuleShapes) {
    // Ends that coincide make a disc.
    PixelBuffer disc = MakeBuffer(100, 100);
    PrimitiveDrawer::DrawCapsule(disc, {50, 50}, {50, 50}, 10);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const float d = Distance(x, y, 50, 50);
            if (d < 9.9f) {
                ASSERT_EQ(disc.GetPixelAlpha(x, y), 0) << x << "," << y;
            }
            if (d > 10.1f) {
                ASSERT_EQ(disc.GetPixelAlpha(x, y), 255) << x << "," << y;
            }
        }
    // A slanted stroke is solid along its middle: at (249, 503) rounding makes the triangle
    // area's product slightly negative, which once left that pixel covered.
    PixelBuffer diag = MakeBuffer(512, 512);
    const Vec2 a{213.515259f, 510.558624f}, b{368.806152f, 477.46936f};
    PrimitiveDrawer::DrawCapsule(diag, a, b, 3.f);
    EXPECT_EQ(diag.GetPixelAlpha(249, 503), 0);
    for (int k = 0; k <= 200; ++k) {
        const Vec2 p = Vec2::Lerp(a, b, k / 200.f);
        ASSERT_EQ(diag.GetPixelAlpha(static_cast<int>(p.x), static_cast<int>(p.y)), 0) << k;
    }
    // A stroke along the right and top edges opens nothing on the far side of the cover.
    PixelBuffer edge = MakeBuffer(64, 64);
    PrimitiveDrawer::DrawCapsule(edge, {60, 60}, {70, 70}, 8);
    EXPECT_EQ(edge.GetPixelAlpha(0, 0), 255);
    EXPECT_EQ(edge.GetPixelAlpha(63, 63), 0);
    for (int y = 0; y < 64; ++y) EXPECT_EQ(edge.GetPixelAlpha(0, y), 255) << y;
    // Nothing at all for a box left of the cover or bad numbers.
    PixelBuffer none = MakeBuffer(64, 64);
    PrimitiveDrawer::DrawCapsule(none, {-50, 10}, {-40, 20}, 5);
    PrimitiveDrawer::DrawCapsule(none, {NAN, 10}, {10, 20}, 5);
    PrimitiveDrawer::DrawCapsule(none, {10, 10}, {20, 20}, -5);
    EXPECT_EQ(none.OpenCount(), 0);
}

TEST(PrimitiveDrawer, FastCapsuleMatchesThePlainTranscription) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-40, 170), rad(0, 30), unit(0, 1);
    for (int n = 0; n < 300; ++n) {
        const Vec2 a{pos(rng), pos(rng)};
        const Vec2 b = unit(rng) < 0.1f ? a : Vec2{pos(rng), pos(rng)};
        const float r = unit(rng) < 0.1f ? unit(rng) : rad(rng);
        PixelBuffer fast = MakeBuffer(128, 128);
        RawCover ref = RawCover::Of(fast);
        PrimitiveDrawer::DrawCapsule(fast, a, b, r);
        PrimitiveReference::DrawCapsule(ref, a, b, r);
        ExpectSame(fast, ref, "capsule " + std::to_string(n));
    }
    // Axis-aligned strokes (the degenerate cases of the row solving).
    for (auto [a, b] : {std::pair<Vec2, Vec2>{{10, 40}, {100, 40}}, {{40, 10}, {40, 100}}, {{10.5f, 3}, {10.5f, 3}}}) {
        PixelBuffer fast = MakeBuffer(128, 128);
        RawCover ref = RawCover::Of(fast);
        PrimitiveDrawer::DrawCapsule(fast, a, b, 6.5f);
        PrimitiveReference::DrawCapsule(ref, a, b, 6.5f);
        ExpectSame(fast, ref, "axis capsule");
    }
}

TEST(PrimitiveDrawer, RectanglesGridsAndMasksMatchThePlainTranscription) {
    struct Rect {
        int fromX, toX, fromY, toY;
    } rects[] = {{2, 5, 10, 20}, {0, 63, 0, 63}, {60, 70, 50, 70}, {-3, 2, -5, 4}, {5, 3, 0, 10},
                 {100, 2000000000, 0, 3}, {-2000000000, 1, 0, 1}, {10, 12, -100, 300}};
    for (const Rect& r : rects) {
        PixelBuffer fast = MakeBuffer(64, 64);
        RawCover ref = RawCover::Of(fast);
        PrimitiveDrawer::AlphaRectangle(fast, r.fromX, r.toX, r.fromY, r.toY, 0);
        // Rows far off the cover only ever reach index 0, so the plain walk stops a little
        // past the cover instead of walking two billion rows.
        PrimitiveReference::AlphaRectangle(ref, std::max(r.fromX, -200), std::min(r.toX, 200), r.fromY, r.toY, 0);
        ExpectSame(fast, ref, "rectangle " + std::to_string(r.fromX));
    }
    // Rows come first: rows 2..5, columns 10..20.
    PixelBuffer order = MakeBuffer(64, 64);
    PrimitiveDrawer::AlphaRectangle(order, 2, 5, 10, 20, 0);
    EXPECT_EQ(order.GetPixelAlpha(10, 2), 0);
    EXPECT_EQ(order.GetPixelAlpha(2, 10), 255);
    EXPECT_EQ(order.OpenCount(), 4 * 11);

    for (auto [radius, lines] : {std::pair{2, 13}, {0, 5}, {40, 3}, {3, 0}, {1, 500}, {-1, 4}}) {
        PixelBuffer fast = MakeBuffer(96, 80);
        RawCover ref = RawCover::Of(fast);
        PrimitiveDrawer::DrawGrid(fast, radius, lines);
        PrimitiveReference::DrawGrid(ref, radius, lines);
        ExpectSame(fast, ref, "grid " + std::to_string(radius) + "/" + std::to_string(lines));
    }

    std::vector<uint8_t> mask(40 * 30);
    std::mt19937 rng(3);
    for (auto& m : mask) m = static_cast<uint8_t>(rng());
    for (bool back : {false, true})
        for (auto [from, to, strength] : {std::tuple{0, 64, 255}, {10, 20, 128}, {-5, 100, 300}, {30, 40, 0}}) {
            PixelBuffer fast = MakeBuffer(64, 48);
        RawCover ref = RawCover::Of(fast);
            // 30 lines of 40: a pattern narrower than the cover stops at its last line.
            PrimitiveDrawer::DrawRectangleByMask(fast, from, to, mask, 40, strength, back);
            PrimitiveReference::DrawRectangleByMask(ref, from, to, mask, 40, strength, back);
            ExpectSame(fast, ref, "mask");
        }
    PixelBuffer solid = MakeBuffer(8, 8);
    std::vector<uint8_t> full(8 * 8, 255);
    PrimitiveDrawer::DrawRectangleByMask(solid, 0, 8, full, 8, 0, false);
    EXPECT_EQ(solid.OpenCount(), 0); // strength 0 leaves the cover as it is
    PrimitiveDrawer::DrawRectangleByMask(solid, 0, 8, full, 8, 255, false);
    EXPECT_EQ(solid.OpenCount(), 64);
    PrimitiveDrawer::DrawRectangleByMask(solid, 0, 8, full, 0, 255, false); // no line length: nothing
}

TEST(PrimitiveDrawer, FillAllAndSetAlphaKeepTheCount) {
    PixelBuffer b = MakeBuffer(16, 16);
    PrimitiveDrawer::FillAll(b, 0);
    EXPECT_FLOAT_EQ(b.OpenArea(), 1.f);
    PrimitiveDrawer::FillAll(b, 3);
    EXPECT_EQ(b.OpenCount(), 0);
    std::vector<PixelPos> pts{{1, 1}, {2, 1}, {1, 1}, {40, 0}};
    PrimitiveDrawer::SetAlpha(b, pts, 0);
    EXPECT_EQ(b.OpenCount(), 3); // (40, 0) lands on row 2, column 8
    EXPECT_EQ(b.GetPixelAlpha(8, 2), 0);
    EXPECT_FLOAT_EQ(PrimitiveReference::OpenAreaByScan(b), b.OpenArea());
}

TEST(PrimitiveDrawer, StampsFromATurnedPatternMatchThePlainLoops) {
    // Patterns taller than the cover (the band's rows off the array land on index 0), shorter
    // and longer line counts (columns shifted past the edges wrap by linear index), both
    // directions, partial sweeps and strengths out of range.
    struct Case {
        int width, height, lineLength, lines, from, to, strength;
        const char* what;
    } cases[] = {
        {64, 48, 40, 64, 0, 64, 255, "pattern as wide as the cover, band inside it"},
        {64, 48, 96, 64, 0, 64, 204, "a band twice the cover's height"},
        {64, 48, 40, 30, -5, 100, 300, "fewer lines than columns: stops at the last line"},
        {64, 48, 40, 90, 0, 90, 128, "more lines than columns: shifted past both edges"},
        {64, 48, 40, 64, 10, 20, 77, "a slice of a sweep"},
        {64, 48, 48, 64, 30, 40, 0, "strength 0"},
        {33, 17, 50, 41, 3, 41, 255, "odd sizes"},
    };
    std::mt19937 rng(5);
    for (const Case& c : cases)
        for (bool back : {false, true}) {
            std::vector<uint8_t> mask(static_cast<size_t>(c.lineLength) * c.lines);
            for (auto& m : mask) m = static_cast<uint8_t>(rng() % 4 == 0 ? 255 : rng());
            StampPattern pattern;
            StampPattern::FromLines(mask, c.lineLength, pattern);
            PixelBuffer fast = MakeBuffer(c.width, c.height), lines = MakeBuffer(c.width, c.height);
            RawCover ref = RawCover::Of(fast);
            // Two overlapping stamps, as successive frames of two wipes make them.
            for (int pass = 0; pass < 2; ++pass) {
                const int from = c.from + pass * 3, to = c.to - pass * 2;
                PrimitiveDrawer::DrawRectangleByMask(fast, from, to, pattern, c.strength, back);
                PrimitiveDrawer::DrawRectangleByMask(lines, from, to, mask, c.lineLength, c.strength, back);
                PrimitiveReference::DrawRectangleByMask(ref, from, to, mask, c.lineLength, c.strength, back);
            }
            const std::string what = std::string(c.what) + (back ? " (back)" : "");
            ExpectSame(fast, ref, what);
            ExpectSame(lines, ref, what + ", from lines");
        }
    // A pattern whose bytes do not match its shape draws nothing.
    PixelBuffer b = MakeBuffer(8, 8);
    StampPattern broken{8, 8, std::vector<uint8_t>(10, 255), std::vector<uint8_t>(10, 255)};
    PrimitiveDrawer::DrawRectangleByMask(b, 0, 8, broken, 255, false);
    EXPECT_EQ(b.OpenCount(), 0);
}

TEST(PrimitiveDrawer, FadeByPositionsAndByRunsMatchesThePlainLoops) {
    const std::vector<PixelPos> positions{{1, 1}, {2, 1}, {1, 1}, {40, 0}, {-3, 4}, {5, -1}, {3000, 3000}, {15, 15}};
    const std::vector<PixelSpan> spans{{3, 0, 15}, {4, 2, 9}, {4, 5, 6}, {15, 10, 15}, {-1, 0, 3},
                                       {2, 14, 17}, {7, 9, 8}, {20, 0, 1}};
    for (uint8_t value : {uint8_t{0}, uint8_t{170}, uint8_t{0}, uint8_t{5}}) {
        PixelBuffer fast = MakeBuffer(16, 16), runs = MakeBuffer(16, 16);
        PrimitiveDrawer::FillAll(fast, 0);
        PrimitiveDrawer::AlphaRectangle(fast, 0, 7, 0, 15, 255); // half open, half covered
        runs = fast;
        RawCover ref = RawCover::Of(fast), refRuns = RawCover::Of(fast);
        fast.ClearDirtyRows();
        runs.ClearDirtyRows();
        PrimitiveDrawer::SetAlpha(fast, positions, value);
        PrimitiveReference::SetAlpha(ref, positions, value);
        ExpectSame(fast, ref, "positions at " + std::to_string(value));
        std::vector<PixelPos> expanded;
        for (const PixelSpan& s : spans)
            for (int x = s.X0; x <= s.X1; ++x) expanded.push_back({x, s.Y});
        PrimitiveDrawer::SetAlpha(runs, spans, value);
        PrimitiveReference::SetAlpha(refRuns, expanded, value);
        ExpectSame(runs, refRuns, "runs at " + std::to_string(value));
    }
}

TEST(PrimitiveDrawer, HolesGrownFrameByFrameMatchThePlainLoops) {
    // A tap's hole as the game grows it, ring by ring: thin rings (one to a few pixels a
    // frame), centres a few pixels from each edge (where a row's last step cannot reach past
    // the run), a hard edge, a rim wider than the hole, and one ring in a single frame.
    struct Case {
        int x, y;
        float radius, rim;
        int frames;
        const char* what;
    } cases[] = {
        {100, 80, 60, 20, 12, "a free tap"},
        {100, 80, 60, 20, 60, "one pixel a frame"},
        {100, 80, 40, 0, 9, "a hard edge"},
        {100, 80, 30, 45, 7, "a rim wider than the hole"},
        {3, 80, 50, 20, 10, "a few pixels from the left edge"},
        {196, 80, 50, 20, 10, "a few pixels from the right edge"},
        {100, 2, 50, 20, 10, "next to the bottom edge"},
        {198, 157, 50, 20, 10, "in the top right corner"},
        {100, 80, 75.5f, 12.25f, 1, "all at once"},
    };
    for (const Case& c : cases) {
        PixelBuffer fast = MakeBuffer(200, 160);
        RawCover ref = RawCover::Of(fast);
        float current = 0;
        for (int f = 0; f < c.frames; ++f) {
            const float prev = current;
            current = std::min(c.radius, prev + c.radius / static_cast<float>(c.frames));
            if (f == c.frames - 1) current = c.radius;
            PrimitiveDrawer::DrawSubCircle(fast, c.x, c.y, current, prev, c.radius, c.rim);
            PrimitiveReference::DrawSubCircle(ref, c.x, c.y, current, prev, c.radius, c.rim);
        }
        ExpectSame(fast, ref, c.what);
        EXPECT_NE(fast.Pixels(), MakeBuffer(200, 160).Pixels()) << c.what << ": nothing drawn";
    }
}
