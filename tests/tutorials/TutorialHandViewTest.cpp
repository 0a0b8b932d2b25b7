// The tutorial hand on its own: where it is along its press strokes, how many cycles it plays,
// its rings, the move to an end position, and its destruction.
#include <gtest/gtest.h>

#include "engine/CanvasGroup.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "tutorials/TutorialHandView.h"

namespace {

struct HandFixture : ::testing::Test {
    engine::Node root{"Root"};
    TutorialHandView* hand = nullptr;
    int destroyed = 0;

    void SetUp() override {
        root.SetRootRect({720, 1280});
        hand = &TutorialHandView::Create(root, engine::Sprite{});
        hand->Duration = 1.f;
        hand->LengthMove = 60.f;
        hand->SetPosition({100, 100});
        hand->SetEventDestroy([this] { ++destroyed; });
    }
    // Advances the hand by seconds, in steps of a quarter second.
    void Run(float seconds) {
        engine::FrameTime t;
        t.GameDelta = 0.25;
        for (float s = 0; s < seconds - 1e-4f; s += 0.25f)
            if (!hand->IsDestroyed()) hand->Update(t);
    }
    float Y() const { return hand->GetNode().AnchoredPosition().y; }
};

TEST_F(HandFixture, FollowsEasedStrokesAwayFromAndOntoThePoint) {
    // firstUp false: up (y - 60) first, then down (y + 60) with a ripple; in-out quadratic.
    struct Row { float at; float y; };
    const Row rows[] = {{0.25f, 92.5f}, {0.5f, 70.f}, {1.f, 40.f}, {1.25f, 55.f}, {1.5f, 100.f}, {2.f, 160.f}};
    hand->SetCountDown(2);
    hand->StartSequence(false);
    float done = 0;
    for (const Row& row : rows) {
        Run(row.at - done);
        done = row.at;
        EXPECT_NEAR(Y(), row.y, 1e-3f) << "at " << row.at;
        EXPECT_FLOAT_EQ(hand->GetNode().AnchoredPosition().x, 100.f);
    }
    // The second cycle strokes from the base again, never drifting.
    Run(1.f);
    EXPECT_NEAR(Y(), 40.f, 1e-3f);
    EXPECT_EQ(TutorialHandView::StrokeTarget({5, 5}, 10, true).y, -5.f);
    EXPECT_EQ(TutorialHandView::StrokeTarget({5, 5}, 10, false).y, 15.f);
}

TEST_F(HandFixture, PlaysItsCyclesThenFadesAndDestroysItselfOnce) {
    hand->SetCountWave(2);
    hand->SetCountDown(0);  // refused: one cycle stays
    hand->SetCountDown(-3); // refused
    EXPECT_EQ(hand->CountDown(), 1);
    hand->StartSequence(true);
    EXPECT_EQ(hand->RingCount(), 2u);
    Run(2.f);
    EXPECT_FALSE(hand->IsDestroyed());
    Run(0.5f);
    EXPECT_NEAR(hand->GetNode().GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f, 1e-3f);
    Run(0.5f);
    EXPECT_TRUE(hand->IsDestroyed());
    EXPECT_EQ(hand->RingCount(), 0u);
    hand->Destroy();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HandFixture, AnEndlessHandKeepsPressingUntilDestroyed) {
    hand->SetCountDown(-1);
    hand->StartSequence(false);
    Run(40.f);
    EXPECT_FALSE(hand->IsDestroyed());
    hand->Destroy();
    EXPECT_TRUE(hand->IsDestroyed());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HandFixture, MovesAtConstantSpeedToItsEndAndStaysWithoutOne) {
    hand->StartAnim(); // no end position: nothing happens
    Run(3.f);
    EXPECT_FALSE(hand->IsDestroyed());
    EXPECT_FLOAT_EQ(Y(), 100.f);

    hand->SetEndPosition({300, 100});
    hand->StartAnim();
    Run(0.5f);
    EXPECT_NEAR(hand->GetNode().AnchoredPosition().x, 200.f, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(hand->GetNode().AnchoredPosition().x, 300.f, 1e-3f);
    Run(1.f);
    EXPECT_TRUE(hand->IsDestroyed());
    EXPECT_EQ(destroyed, 1);
}

} // namespace
