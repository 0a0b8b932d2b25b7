// The cover animations: how each advances over frames, when it is complete, and that odd
// durations and lanes neither hang nor reach outside the cover.
#include <gtest/gtest.h>

#include <memory>

#include "CoverTestSupport.h"
#include "picture/CapsuleDrawAnim.h"
#include "picture/CircleDrawAnim.h"
#include "picture/CleanerDrawAnim.h"
#include "picture/GridDrawAnim.h"
#include "picture/LineDrawAnim.h"
#include "picture/PrimitiveDrawer.h"
#include "picture/PuzzleDrawAnim.h"

using cover_test::FirstDifference;
using cover_test::MakeBuffer;

namespace {
constexpr float Frame = 1.f / 45;

template <typename Anim>
int FramesToComplete(Anim& anim, float dt = Frame, int limit = 100000) {
    int n = 0;
    while (!anim.IsComplete() && n < limit) {
        anim.Update(dt);
        ++n;
    }
    return n;
}
} // namespace

TEST(DrawAnim, CircleGrowsToTheSameHoleAsOneDiscAndCallsBackOnce) {
    PixelBuffer b = MakeBuffer(200, 200);
    int calls = 0;
    CircleDrawAnim anim(b, {100.7f, 80.2f}, 60, 20, 0.25f, [&] { ++calls; });
    anim.Update(Frame);
    EXPECT_FALSE(anim.IsComplete());
    EXPECT_NEAR(anim.CurrentRadius(), 60 / 0.25f * Frame, 1e-3);
    EXPECT_EQ(b.GetPixelAlpha(100, 80), 0);
    EXPECT_EQ(b.GetPixelAlpha(140, 80), 255); // not there yet
    const int frames = FramesToComplete(anim) + 1;
    EXPECT_EQ(frames, 12); // 0.25 s at 45 frames a second
    anim.Update(Frame);
    EXPECT_EQ(calls, 1);

    PixelBuffer once = MakeBuffer(200, 200);
    PrimitiveDrawer::DrawSubCircle(once, 100, 80, 60, 0, 60, 20);
    EXPECT_EQ(FirstDifference(b, once), -1);

    // No duration, or a frame of no time: the whole hole at once, no dividing by zero.
    PixelBuffer z = MakeBuffer(200, 200);
    CircleDrawAnim instant(z, {100, 80}, 60, 20, 0);
    instant.Update(0);
    EXPECT_TRUE(instant.IsComplete());
    EXPECT_EQ(FirstDifference(z, once), -1);
}

TEST(DrawAnim, CapsuleAndGridDrawOnceAndAreComplete) {
    PixelBuffer b = MakeBuffer(100, 100);
    int calls = 0;
    CapsuleDrawAnim capsule(b, {10, 10}, {80, 20}, 5, [&] { ++calls; });
    EXPECT_FALSE(capsule.IsComplete());
    capsule.Update(Frame);
    EXPECT_TRUE(capsule.IsComplete());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b.GetPixelAlpha(45, 15), 0);

    PixelBuffer g = MakeBuffer(100, 100);
    GridDrawAnim grid(g, 2, 5);
    grid.Update(Frame);
    EXPECT_TRUE(grid.IsComplete());
    EXPECT_GT(g.OpenCount(), 0);
}

TEST(DrawAnim, LaneSweepsItsBandLeftToRight) {
    PixelBuffer b = MakeBuffer(120, 120);
    int calls = 0;
    LineDrawAnim lane(b, 1, 6, 1.0f, [&] { ++calls; });
    lane.Update(0.5f);
    EXPECT_EQ(b.GetPixelAlpha(10, 30), 0);   // band of lane 1: rows 20..40
    EXPECT_EQ(b.GetPixelAlpha(10, 20), 0);
    EXPECT_EQ(b.GetPixelAlpha(10, 40), 0);   // shared boundary row
    EXPECT_EQ(b.GetPixelAlpha(10, 41), 255);
    EXPECT_EQ(b.GetPixelAlpha(100, 30), 255); // the sweep is half-way
    FramesToComplete(lane);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b.GetPixelAlpha(119, 30), 0);
    EXPECT_EQ(b.OpenCount(), 21 * 120);

    // The last lane runs to the top row and nothing lands on the other side of the cover.
    PixelBuffer top = MakeBuffer(120, 120);
    LineDrawAnim last(top, 5, 6, 0);
    last.Update(Frame);
    EXPECT_TRUE(last.IsComplete());
    EXPECT_EQ(top.GetPixelAlpha(0, 119), 0);
    EXPECT_EQ(top.GetPixelAlpha(0, 0), 255);
    EXPECT_EQ(top.OpenCount(), 20 * 120); // rows 100..119
}

TEST(DrawAnim, LaneOddValuesNeitherHangNorDrawOutside) {
    // A slow sweep whose step per frame is less than a pixel still gets there.
    PixelBuffer b = MakeBuffer(64, 64);
    LineDrawAnim slow(b, 0, 4, 60.f);
    EXPECT_LT(FramesToComplete(slow), 60 * 45 + 5);
    EXPECT_EQ(b.GetPixelAlpha(63, 5), 0);
    // Lanes that do not exist (a stored lane number, no lanes configured) draw nothing.
    for (auto [lane, count] : {std::pair{-1, 6}, {6, 6}, {99, 6}, {0, 0}, {-5, 3}}) {
        PixelBuffer c = MakeBuffer(64, 64);
        LineDrawAnim none(c, lane, count, 0.1f);
        FramesToComplete(none);
        EXPECT_TRUE(none.IsComplete());
        EXPECT_EQ(c.OpenCount(), 0) << lane << "/" << count;
    }
}

TEST(DrawAnim, WipesRunTheWholeWidthInBothDirectionsAndShareTheirStrength) {
    auto dirt = std::make_shared<std::vector<uint8_t>>(64 * 64, 255);
    auto shared = std::make_shared<WipeStrength>();
    PixelBuffer b = MakeBuffer(64, 64);
    CleanerDrawAnim forward(b, shared, dirt, 64, 255, 1.0f, false);
    forward.Update(0.25f);
    EXPECT_EQ(b.GetPixelAlpha(5, 30), 0);
    EXPECT_EQ(b.GetPixelAlpha(40, 30), 255);
    // A new wipe sets the strength of the one still running.
    CleanerDrawAnim backward(b, shared, dirt, 64, 0, 1.0f, true);
    EXPECT_EQ(shared->Value, 0);
    forward.Update(0.5f);
    EXPECT_EQ(b.GetPixelAlpha(40, 30), 255);
    EXPECT_EQ(FramesToComplete(backward, 0.25f), 4);
    EXPECT_TRUE(backward.IsComplete());

    PixelBuffer c = MakeBuffer(64, 64);
    CleanerDrawAnim back(c, nullptr, dirt, 64, 255, 0, true);
    back.Update(0);
    EXPECT_TRUE(back.IsComplete());
    EXPECT_EQ(c.OpenCount(), 64 * 64);
}

TEST(DrawAnim, PuzzlePieceFadesToOpen) {
    PixelBuffer b = MakeBuffer(16, 16);
    std::vector<PixelPos> piece{{1, 1}, {2, 1}, {3, 2}};
    PuzzleDrawAnim anim(b, piece, 0.3f);
    anim.Update(0.1f);
    EXPECT_NEAR(b.GetPixelAlpha(1, 1), 170, 1);
    EXPECT_FALSE(anim.IsComplete());
    anim.Update(0.1f);
    anim.Update(0.15f);
    EXPECT_TRUE(anim.IsComplete());
    EXPECT_EQ(b.OpenCount(), 3);
    PuzzleDrawAnim instant(b, std::vector<PixelPos>{{5, 5}}, 0);
    instant.Update(Frame);
    EXPECT_TRUE(instant.IsComplete());
    EXPECT_EQ(b.GetPixelAlpha(5, 5), 0);
}
