// Tweens, sequences and the node shortcuts on a stepped clock of 45 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/Clock.h"
#include "engine/Ease.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

using namespace engine;

namespace {

// A duration in seconds times 45 gives the frame a tween ends in, rounded up: 0.2 s is frame 9,
// 0.4 s is frame 18, and 0.5 s falls at 22.5 and so ends in frame 23.
constexpr double Step = 1.0 / 45;

class TweenTest : public ::testing::Test {
protected:
    // The node shortcuts take no manager argument, so the fixture's manager has to be the current
    // one while a test runs. TearDown clears it before the member is destroyed, so the global
    // pointer does not outlive the object.
    void SetUp() override { TweenManager::SetCurrent(&tweens); }
    void TearDown() override { TweenManager::SetCurrent(nullptr); }
    // The clock moves before the manager does, so the first Update of a test already sees frame 1
    // and one step of elapsed time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(Step);
            tweens.Update(clock.Time());
        }
    }
    int64_t Frame() const { return clock.Time().Frame; }

    Clock clock;
    TweenManager tweens;
};

TEST(EaseTest, CurveValues) {
    struct Case {
        Ease ease;
        const char* name;
        float quarter, half;
    };
    // The expected values come from the curve formulas, worked out by hand: InQuad at a quarter is
    // 0.25 * 0.25 = 0.0625, OutQuad is 1 - 0.75 * 0.75 = 0.4375, and OutCubic is 1 - 0.75 cubed =
    // 0.578125.
    const Case cases[] = {
        {Ease::Linear, "Linear", 0.25f, 0.5f},
        {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
        {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
        {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
        {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
        {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
        {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
        {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
        {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f}, // overshoots past the end
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_NEAR(ApplyEase(tc.ease, 0.25f), tc.quarter, 1e-5);
        EXPECT_NEAR(ApplyEase(tc.ease, 0.5f), tc.half, 1e-5);
        // The ends are compared exactly, not within a tolerance, because a finished tween has to
        // land on its end value. Input outside 0 to 1 is clamped, so even OutBack, which passes 1
        // on its way, gives exactly 1 for 7.
        EXPECT_EQ(ApplyEase(tc.ease, 0.f), 0.f);
        EXPECT_EQ(ApplyEase(tc.ease, 1.f), 1.f);
        EXPECT_EQ(ApplyEase(tc.ease, -3.f), 0.f);
        EXPECT_EQ(ApplyEase(tc.ease, 7.f), 1.f);
    }
}

TEST_F(TweenTest, OneSecondTweenEndsExactlyOnItsLastFrame) {
    float value = -1;
    int completes = 0, kills = 0;
    auto tween = tweens.To(0.1f, 0.7f, 1.f, [&](float v) { value = v; })
                     ->SetEase(Ease::Linear)
                     ->OnComplete([&] { ++completes; })
                     ->OnKill([&] { ++kills; });
    Frames(22);
    // 22 of 45 frames at linear speed: 0.1 + 0.6 * 22 / 45 is about 0.393.
    EXPECT_NEAR(value, 0.1f + 0.6f * 22 / 45, 1e-5);
    Frames(22);
    EXPECT_LT(value, 0.7f);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(tween->IsActive());
    // Adding up 45 steps of 1/45 need not give exactly 1 in floating point. The tween must still
    // end in this frame and not one later, and must deliver 0.7f itself, not a sum that is nearly
    // 0.7.
    Frames(1);
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween->IsActive());
    // Extra frames after the end show that a finished tween has left the manager and does not
    // report completion again.
    Frames(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, EaseShapesTheTweenAndOutQuadIsTheDefault) {
    float eased = -1, plain = -1;
    tweens.To(0.f, 1.f, 0.4f, [&](float v) { eased = v; })->SetEase(Ease::InQuad);
    tweens.To(0.f, 1.f, 0.4f, [&](float v) { plain = v; });
    Frames(9); // 0.2 s: half-way
    EXPECT_NEAR(eased, 0.25f, 1e-5);
    // OutQuad at one half is 1 - 0.5 * 0.5 = 0.75. A linear default would give 0.5 here.
    EXPECT_NEAR(plain, 0.75f, 1e-5);
}

TEST_F(TweenTest, DelayHoldsTheTweenBack) {
    int sets = 0, updates = 0;
    int64_t completedAt = -1;
    float value = 0;
    tweens.To(2.f, 4.f, 1.f, [&](float v) { value = v, ++sets; })
        ->SetDelay(0.5f)
        ->SetEase(Ease::Linear)
        ->OnUpdate([&] { ++updates; })
        ->OnComplete([&] { completedAt = Frame(); });
    Frames(22); // 0.489 s
    // While the delay runs the setter is not called at all, not even with the start value, so
    // whatever else drives the property keeps control of it.
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(updates, 0);
    Frames(1); // 0.511 s
    // The part of the frame that runs past the delay counts towards the tween: 23 / 45 - 0.5 =
    // 0.011 s, so the value is already about 2.022 and not 2.
    EXPECT_NEAR(value, 2.f + 2.f * (23.0 / 45 - 0.5), 1e-5);
    EXPECT_EQ(updates, 1);
    Frames(50);
    EXPECT_EQ(completedAt, 68); // 1.5 s falls in frame 67.5
    EXPECT_EQ(value, 4.f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    float game = -1, real = -1;
    bool gameCall = false, realCall = false;
    // Scale 0 is set before the tweens are made, so no game time passes for them until it is set
    // back to 1.
    clock.SetTimeScale(0);
    tweens.To(0.f, 1.f, 1.f, [&](float v) { game = v; });
    tweens.To(0.f, 1.f, 1.f, [&](float v) { real = v; })->SetUpdate(true);
    tweens.DelayedCall(0.5f, [&] { gameCall = true; });
    tweens.DelayedCall(0.5f, [&] { realCall = true; }, true);
    Frames(45);
    // The value is 0 and no longer -1: without a delay, a frozen tween still writes its start
    // value, it just does not advance.
    EXPECT_EQ(game, 0.f);
    EXPECT_EQ(real, 1.f);
    EXPECT_FALSE(gameCall);
    EXPECT_TRUE(realCall);
    clock.SetTimeScale(1);
    // The second that passed while frozen is not made up for. The game tween needs its full 45
    // frames from here.
    Frames(45);
    EXPECT_EQ(game, 1.f);
    EXPECT_TRUE(gameCall);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        int frames; // 0.4 s per loop = 18 frames
        float value;
        bool active;
    };
    // With 18 frames per loop, frame 27 is 9 frames into the second loop, so restart gives 9 / 18
    // = 0.5. Yoyo at frame 22 has run back for 4 frames. At frame 45 the endless yoyo has done 36
    // frames in two loops and is 9 frames into a third, which runs forward again. A restart loop
    // that ends stays at 1 and does not jump back to 0.
    const Case cases[] = {
        {"restart, mid second loop", LoopType::Restart, 2, 27, 0.5f, true},
        {"restart, end", LoopType::Restart, 2, 36, 1.f, false},
        {"yoyo, on the way back", LoopType::Yoyo, 2, 22, 1.f - 4.f / 18, true},
        {"yoyo, end is the start", LoopType::Yoyo, 2, 36, 0.f, false},
        {"yoyo forever, third loop", LoopType::Yoyo, -1, 45, 0.5f, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case gets its own clock and manager, so its frame count starts from zero and no
        // tween of an earlier case is left running.
        Clock local;
        TweenManager manager;
        float value = -1;
        int completes = 0;
        auto tween = manager.To(0.f, 1.f, 0.4f, [&](float v) { value = v; })
                         ->SetEase(Ease::Linear)
                         ->SetLoops(tc.loops, tc.type)
                         ->OnComplete([&] { ++completes; });
        for (int i = 0; i < tc.frames; ++i) {
            local.Advance(Step);
            manager.Update(local.Time());
        }
        EXPECT_NEAR(value, tc.value, 1e-5);
        EXPECT_EQ(tween->IsActive(), tc.active);
        // OnComplete belongs to the tween as a whole: two loops report once, at the end of the
        // last one.
        EXPECT_EQ(completes, tc.active ? 0 : 1);
    }
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsTheLoopInProgress) {
    float value = -1;
    auto tween = tweens.To(0.f, 1.f, 0.4f, [&](float v) { value = v; })->SetLoops(-1, LoopType::Yoyo);
    Frames(22); // in the second loop, running back
    // An endless tween has no last loop to jump to, so completing it finishes the current one. The
    // second yoyo loop runs from 1 to 0, which makes 0 the final value.
    tween->Complete();
    EXPECT_EQ(value, 0.f);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, SequenceRunsItsTimelineInOrder) {
    std::vector<std::pair<std::string, int64_t>> events;
    // The returned callback keeps its own copy of the label but refers to events, and reads the
    // frame number when it fires, not when it is built.
    auto record = [&](std::string what) { return [&events, this, what] { events.emplace_back(what, Frame()); }; };
    int64_t firstLateSet = -1;
    float a = 0;

    auto seq = tweens.NewSequence();
    // Append and AppendInterval extend the end of the timeline, Join starts together with the
    // tween appended before it, and InsertCallback takes an absolute time. Tween a runs from 0 to
    // 0.2 s and b from 0 to 0.4 s, the interval moves the end to 0.5 s, and c runs from there to
    // 0.7 s.
    seq->AppendCallback(record("start"))
        ->Append(tweens.To(0.f, 1.f, 0.2f, [&](float v) { a = v; })->OnComplete(record("a done")))
        ->Join(tweens.To(0.f, 1.f, 0.4f, [](float) {})->OnComplete(record("b done")))
        ->AppendInterval(0.1f)
        ->AppendCallback(record("callback at 0.5"))
        ->Append(tweens.To(0.f, 1.f, 0.2f, [&](float) { if (firstLateSet < 0) firstLateSet = Frame(); })
                     ->OnComplete(record("c done")))
        ->InsertCallback(0.1f, record("callback at 0.1"));
    seq->OnComplete(record("sequence done"));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.7f);
    EXPECT_EQ(tweens.Count(), 1u); // the children run inside the sequence

    Frames(40);
    // Each event lands in the first frame at or after its time: 0.1 s is frame 4.5 and fires in 5,
    // 0.5 s is 22.5 and fires in 23, 0.7 s is 31.5 and fires in 32. The inserted callback was
    // added last but fires by its time. In frame 32 the last child completes before the sequence
    // does.
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"start", 1},           {"callback at 0.1", 5}, {"a done", 9},        {"b done", 18},
        {"callback at 0.5", 23}, {"c done", 32},         {"sequence done", 32},
    };
    EXPECT_EQ(events, expected);
    // Tween c starts in the same frame as the callback at 0.5 s; its setter was not touched before
    // its place on the timeline.
    EXPECT_EQ(firstLateSet, 23);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, SequenceLoopsReplayItsTimeline) {
    struct Case {
        const char* name;
        LoopType type;
        float midSecondLoop; // frame 13: 0.089 s into the second loop
        int callsMid;
        float end;
        int callsEnd; // the callback at 0 also fires when a yoyo loop runs back over it
    };
    // One loop is 0.2 s or 9 frames, so frame 13 is 4 frames, 0.089 s, into the second. Restart
    // has passed time 0 twice by then, hence two calls. Yoyo is still on its way back to time 0
    // and makes its second call only on reaching it in frame 18.
    const Case cases[] = {
        {"restart", LoopType::Restart, 0.0889f / 0.2f, 2, 1.f, 2},
        {"yoyo", LoopType::Yoyo, 1.f - 0.0889f / 0.2f, 1, 0.f, 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TweenManager manager;
        Clock local;
        float value = -1;
        int calls = 0, completes = 0;
        auto seq = manager.NewSequence();
        seq->AppendCallback([&] { ++calls; })
            ->Append(manager.To(0.f, 1.f, 0.2f, [&](float v) { value = v; })->SetEase(Ease::Linear));
        seq->SetLoops(2, tc.type)->OnComplete([&] { ++completes; });
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                local.Advance(Step);
                manager.Update(local.Time());
            }
        };
        run(13);
        // The table uses 0.0889 for 4 / 45, and dividing by 0.2 enlarges that rounding to about
        // 0.00006, so the tolerance is wider than the 1e-5 used elsewhere.
        EXPECT_NEAR(value, tc.midSecondLoop, 1e-3);
        EXPECT_EQ(calls, tc.callsMid);
        run(5);
        EXPECT_EQ(value, tc.end);
        EXPECT_EQ(calls, tc.callsEnd);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, ChildTweensCanBeInsertedAtAnyTime) {
    float value = -1;
    int64_t startedAt = -1;
    auto seq = tweens.NewSequence();
    // Insert places the child at 0.2 s although the interval already fills the timeline up to 1 s.
    // The child lies inside that second, so the sequence is still active after the child has
    // ended.
    seq->AppendInterval(1.f)->Insert(0.2f, tweens.To(0.f, 1.f, 0.2f, [&](float v) {
        if (startedAt < 0) startedAt = Frame();
        value = v;
    })->SetEase(Ease::Linear));
    Frames(13); // 0.289 s
    EXPECT_EQ(startedAt, 9); // 0.2 s is reached in frame 9
    EXPECT_NEAR(value, (13.0 / 45 - 0.2) / 0.2, 1e-4);
    EXPECT_TRUE(seq->IsActive());
}

TEST_F(TweenTest, KillingOrCompletingATargetsTweens) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "kill with complete" : "kill");
        TweenManager manager;
        Clock local;
        // These two ints are never read or changed. Their addresses serve as keys that tell one
        // group of tweens from the other.
        int target = 0, other = 0;
        float a = 0, b = 0, c = 0;
        int completes = 0, kills = 0;
        // The setter copies the pointer v, because the loop variable is gone by the time the tween
        // runs.
        for (float* v : {&a, &b})
            manager.To(0.f, 1.f, 1.f, [v](float x) { *v = x; })
                ->SetTarget(&target)
                ->OnComplete([&] { ++completes; })
                ->OnKill([&] { ++kills; });
        manager.To(0.f, 1.f, 1.f, [&](float x) { c = x; })->SetTarget(&other);
        for (int i = 0; i < 10; ++i) {
            local.Advance(Step);
            manager.Update(local.Time());
        }
        const float midway = a;
        EXPECT_TRUE(manager.IsTweening(&target));
        // Kill acts at once: the checks below run before another Update. With complete set, both
        // tweens jump to their end value and call OnComplete and then count as killed too. Without
        // it they stay where they are and call OnKill alone.
        EXPECT_EQ(manager.Kill(&target, complete), 2);
        EXPECT_FALSE(manager.IsTweening(&target));
        EXPECT_EQ(a, complete ? 1.f : midway);
        EXPECT_EQ(b, complete ? 1.f : midway);
        EXPECT_EQ(completes, complete ? 2 : 0);
        EXPECT_EQ(kills, 2);
        for (int i = 0; i < 10; ++i) {
            local.Advance(Step);
            manager.Update(local.Time());
        }
        EXPECT_EQ(a, complete ? 1.f : midway);
        EXPECT_EQ(completes, complete ? 2 : 0);
        // The tweens killed above no longer match their target, so a second Kill finds nothing to
        // count.
        EXPECT_EQ(manager.Kill(&target, complete), 0);
        EXPECT_GT(c, midway); // the other target keeps going
        EXPECT_TRUE(manager.IsTweening(&other));
    }
}

TEST_F(TweenTest, KillingOrCompletingASequenceHandlesItsChildren) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "kill");
        TweenManager manager;
        Clock local;
        int key = 0;
        float a = 0, b = 0;
        std::vector<std::string> events;
        auto seq = manager.NewSequence();
        seq->Append(manager.To(0.f, 1.f, 0.5f, [&](float v) { a = v; })
                        ->OnComplete([&] { events.push_back("a complete"); })
                        ->OnKill([&] { events.push_back("a kill"); }))
            ->AppendCallback([&] { events.push_back("callback"); })
            ->Append(manager.To(0.f, 1.f, 0.5f, [&](float v) { b = v; })
                         ->OnComplete([&] { events.push_back("b complete"); })
                         ->OnKill([&] { events.push_back("b kill"); }));
        seq->SetTarget(&key)
            ->OnComplete([&] { events.emplace_back("sequence complete"); })
            ->OnKill([&] { events.push_back("sequence kill"); });
        for (int i = 0; i < 10; ++i) {
            local.Advance(Step);
            manager.Update(local.Time());
        }
        // The sequence counts as one; its two children are not added to the result.
        EXPECT_EQ(manager.Kill(&key, complete), 1);
        if (complete) {
            EXPECT_EQ(a, 1.f);
            EXPECT_EQ(b, 1.f);
            // Completing plays the rest of the timeline in order, so the callback between the
            // children still fires after a and before b. The children's OnKill calls follow once
            // the timeline has reached its end, and the sequence's own two callbacks come last.
            EXPECT_EQ(events, (std::vector<std::string>{"a complete", "callback", "b complete", "a kill", "b kill",
                                                        "sequence complete", "sequence kill"}));
        } else {
            EXPECT_LT(a, 1.f);
            // Tween b would start at 0.5 s and only 10 frames, 0.22 s, have passed, so it was
            // never set. Its OnKill is called all the same.
            EXPECT_EQ(b, 0.f);
            EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b kill", "sequence kill"}));
        }
        EXPECT_EQ(manager.Count(), 0u);
    }
}

TEST_F(TweenTest, NestedChildCanBeKilledByItsTarget) {
    int key = 0;
    float a = 0, b = 0;
    bool done = false;
    auto seq = tweens.NewSequence();
    seq->Append(tweens.To(0.f, 1.f, 0.2f, [&](float v) { a = v; })->SetTarget(&key))
        ->Join(tweens.To(0.f, 1.f, 0.2f, [&](float v) { b = v; }))
        ->OnComplete([&] { done = true; });
    Frames(3);
    EXPECT_TRUE(tweens.IsTweening(&key));
    const float frozen = a;
    // A child is found by its own target even though it runs inside a sequence. Its place on the
    // timeline stays: the sibling goes on to its end and the sequence still completes.
    EXPECT_EQ(tweens.Kill(&key), 1);
    Frames(20);
    EXPECT_EQ(a, frozen);
    EXPECT_EQ(b, 1.f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, TweenWhoseOwnerIsGoneNeverCallsBack) {
    auto owner = std::make_shared<int>(0);
    int sets = 0, updates = 0, completes = 0, kills = 0;
    int key = 0;
    // The tween must not keep its owner alive. If it did, the reset below would destroy nothing
    // and the tween would go on.
    tweens.To(0.f, 1.f, 1.f, [&](float) { ++sets; })
        ->SetOwner(owner)
        ->SetTarget(&key)
        ->OnUpdate([&] { ++updates; })
        ->OnComplete([&] { ++completes; })
        ->OnKill([&] { ++kills; });
    Frames(5);
    EXPECT_EQ(sets, 5);
    owner.reset();
    // There is no Update between the reset and these checks: a tween with a dead owner stops
    // counting right away, and Kill with complete neither finds it nor runs its callbacks.
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_FALSE(tweens.IsTweening(&key));
    EXPECT_EQ(tweens.Kill(&key, true), 0);
    Frames(60);
    EXPECT_EQ(sets, 5);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 0);

    // The owner dies in the tween's own OnComplete: OnKill is not called into it.
    auto node = std::make_shared<int>(0);
    // A null setter is allowed; the tween then just measures time for its callbacks. The lambda
    // refers to the variable node, so its reset drops the last reference while the tween is still
    // in its completion step.
    tweens.To(0.f, 1.f, 0.1f, nullptr)->SetOwner(node)->OnComplete([&] { node.reset(); })->OnKill([&] { ++kills; });
    Frames(10);
    EXPECT_EQ(kills, 0);

    // A sequence child whose owner is gone stops; the rest of the sequence plays on.
    auto childOwner = std::make_shared<int>(0);
    int childSets = 0;
    float other = 0;
    bool seqDone = false;
    auto seq = tweens.NewSequence();
    seq->Append(tweens.To(0.f, 1.f, 0.4f, [&](float) { ++childSets; })->SetOwner(childOwner))
        ->Join(tweens.To(0.f, 1.f, 0.4f, [&](float v) { other = v; }))
        ->OnComplete([&] { seqDone = true; });
    Frames(3);
    childOwner.reset();
    Frames(30);
    // Three frames ran before the owner went. The sequence needs 18 frames in all and gets 33, so
    // it has time to complete without the child.
    EXPECT_EQ(childSets, 3);
    EXPECT_EQ(other, 1.f);
    EXPECT_TRUE(seqDone);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensDuringUpdate) {
    int bSets = 0;
    float fresh = -1;
    int64_t freshFirstSet = -1, freshDone = -1;
    // Declared ahead of its tween because the first tween's callback names it. It is filled in
    // before any frame runs, and b is created second so that the walk reaches it after the tween
    // that kills it.
    std::shared_ptr<Tween> b;
    tweens.To(0.f, 1.f, 0.2f, nullptr)->OnComplete([&] {
        b->Kill(); // b comes later in this frame's walk
        // This tween is made in frame 9. It is first set in frame 10, yet its 0.2 s are counted
        // from frame 9, so it ends in frame 9 + 9 = 18.
        tweens.To(0.f, 1.f, 0.2f, [&](float v) {
                  if (freshFirstSet < 0) freshFirstSet = Frame();
                  fresh = v;
              })->OnComplete([&] { freshDone = Frame(); });
    });
    b = tweens.To(0.f, 1.f, 1.f, [&](float) { ++bSets; });
    Frames(30);
    EXPECT_EQ(bSets, 8);            // not set in frame 9, where it was killed
    EXPECT_EQ(freshFirstSet, 10);   // a tween made during Update moves from the next frame
    EXPECT_EQ(freshDone, 18);
    EXPECT_EQ(fresh, 1.f);

    // Killing or completing itself from its own callbacks.
    int selfKillSets = 0, selfKillCompletes = 0, selfKillKills = 0;
    std::shared_ptr<Tween> selfKill;
    selfKill = tweens.To(0.f, 1.f, 1.f, [&](float) { ++selfKillSets; })
                   ->OnUpdate([&] {
                       // The kill comes from inside the tween's own update. It must stop the tween
                       // there: no fourth set, no completion, and one OnKill.
                       if (selfKillSets == 3) selfKill->Kill();
                   })
                   ->OnComplete([&] { ++selfKillCompletes; })
                   ->OnKill([&] { ++selfKillKills; });
    float selfDoneValue = 0;
    int selfDoneCompletes = 0;
    std::shared_ptr<Tween> selfDone;
    selfDone = tweens.To(0.f, 1.f, 1.f, [&](float v) { selfDoneValue = v; })
                   ->OnUpdate([&] { selfDone->Complete(); })
                   ->OnComplete([&] { ++selfDoneCompletes; });
    Frames(60);
    EXPECT_EQ(selfKillSets, 3);
    EXPECT_EQ(selfKillCompletes, 0);
    EXPECT_EQ(selfKillKills, 1);
    EXPECT_EQ(selfDoneValue, 1.f);
    EXPECT_EQ(selfDoneCompletes, 1);

    // A sequence callback killing everything, the sequence included.
    bool after = false;
    tweens.To(0.f, 1.f, 1.f, nullptr);
    auto seq = tweens.NewSequence();
    // Both callbacks sit at 0.1 s and are due in the same frame. The first one ends the sequence
    // it belongs to, so the walk along the timeline must stop before the second.
    seq->AppendInterval(0.1f)->AppendCallback([&] { tweens.KillAll(); })->AppendCallback([&] { after = true; });
    Frames(10);
    EXPECT_FALSE(after);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float value = 0;
    auto tween = tweens.To(0.f, 1.f, 1.f, [&](float v) { value = v; });
    Frames(10);
    tween->Pause();
    EXPECT_FALSE(tween->IsPlaying());
    const float held = value;
    Frames(20);
    EXPECT_EQ(value, held);
    tween->Play();
    // Played frames add up to 10 + 34 = 44, one short of the full second. The 20 paused frames
    // count for nothing.
    Frames(34);
    EXPECT_LT(value, 1.f);
    Frames(1);
    EXPECT_EQ(value, 1.f);
}

// --- node shortcuts ----------------------------------------------------------------------

bool IsValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length of a character: 0 means one byte, 110
        // two, 1110 three and 11110 four. A continuation byte in this place gives 0 and fails, and
        // so does a character that runs past the end. These are the marks left by a string cut
        // inside a character.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

class NodeTweensTest : public TweenTest {
protected:
    NodeTweensTest() {
        node = std::make_unique<Node>("Card");
        image = &node->AddComponent<Image>(Color(1, 0.5f, 0.25f, 1));
        text = &node->AddComponent<Text>("", 32, Color(0, 0, 1, 1));
        group = &node->AddComponent<CanvasGroup>();
    }
    // Held by pointer so that a test can destroy the node part-way. The three pointers below refer
    // to its components and must not be used after that.
    std::unique_ptr<Node> node;
    Image* image;
    Text* text;
    CanvasGroup* group;
};

TEST_F(NodeTweensTest, ShortcutsReachTheirTargets) {
    node->SetAnchoredPosition({10, 20});
    tw::Move(*node, {100, -50}, 0.5f);
    tw::Scale(*node, 2.f, 0.5f);
    tw::Rotate(*node, 90.f, 0.5f);
    tw::Fade(*group, 0.25f, 0.5f);
    tw::Fade(*image, 0.f, 0.5f);
    tw::ColorTo(*text, Color(1, 0, 0, 0.5f), 0.5f);
    // 0.5 s is 22.5 frames, so after 11 the tweens are still under way, and 12 more bring them to
    // their end in frame 23.
    Frames(11);
    EXPECT_GT(node->AnchoredPosition().x, 10.f);
    EXPECT_LT(node->AnchoredPosition().x, 100.f);
    Frames(12);
    EXPECT_EQ(node->AnchoredPosition(), Vec2(100, -50));
    EXPECT_EQ(node->LocalScale(), Vec2(2, 2));
    EXPECT_EQ(node->Rotation(), 90.f);
    EXPECT_EQ(group->Alpha(), 0.25f);
    EXPECT_EQ(image->GetColor(), Color(1, 0.5f, 0.25f, 0)); // a fade keeps the colour
    EXPECT_EQ(text->GetColor(), Color(1, 0, 0, 0.5f));

    // Two tweens move the same node at once. Each must change just its own coordinate, or the one
    // that runs later would undo the other.
    tw::MoveX(*node, 0.f, 0.2f);
    tw::MoveY(*node, 7.f, 0.2f);
    Frames(9);
    EXPECT_EQ(node->AnchoredPosition(), Vec2(0, 7));
}

TEST_F(NodeTweensTest, StartValueIsReadWhenTheTweenStarts) {
    tw::MoveX(*node, 100.f, 0.2f)->SetDelay(0.2f)->SetEase(Ease::Linear);
    Frames(5);
    node->SetAnchoredPosition({50, 0}); // moved elsewhere during the delay
    Frames(9);                           // 0.311 s: a little over half-way
    // The tween has run for 14 / 45 - 0.2 = 0.111 s of its 0.2 s and goes from 50 to 100, which
    // gives about 77.8. Had it read the start when it was made, x would run from 0 and be about
    // 55.6.
    EXPECT_NEAR(node->AnchoredPosition().x, 50.f + 50.f * (14.0 / 45 - 0.2) / 0.2, 1e-3);

    // Chained in a sequence, each move starts where the one before ended.
    auto seq = tweens.NewSequence();
    seq->Append(tw::MoveY(*node, 10.f, 0.2f))->Append(tw::MoveY(*node, 30.f, 0.2f)->SetEase(Ease::Linear));
    Frames(14); // 0.311 s: second move a little over half-way from 10
    // Both moves were made while y was 0. The second reads 10 when its turn comes, which gives
    // about 21.1; a start of 0 would give about 16.7.
    EXPECT_NEAR(node->AnchoredPosition().y, 10.f + 20.f * (14.0 / 45 - 0.2) / 0.2, 1e-3);
}

TEST_F(NodeTweensTest, KillStopsTweensOfTheNodeAndItsComponents) {
    Node other("Other");
    tw::Move(*node, {100, 0}, 1.f);
    tw::Fade(*image, 0.f, 1.f);
    tw::Fade(*text, 0.f, 1.f);
    tw::Fade(*group, 0.f, 1.f);
    tw::Move(other, {100, 0}, 1.f);
    Frames(5);
    // Counts the node's own move and the fades of its image, text and group, which have the
    // components as their targets.
    EXPECT_EQ(tw::Kill(*node), 4);
    EXPECT_FALSE(tweens.IsTweening(node.get()));
    EXPECT_TRUE(tweens.IsTweening(&other));

    tw::Scale(*node, 3.f, 1.f);
    EXPECT_EQ(tw::Kill(*node, true), 1);
    EXPECT_EQ(node->LocalScale(), Vec2(3, 3));
}

TEST_F(NodeTweensTest, DestroyedNodeIsLeftAlone) {
    int calls = 0;
    tw::Move(*node, {100, 0}, 1.f)->OnUpdate([&] { ++calls; })->OnKill([&] { ++calls; });
    tw::Fade(*image, 0.f, 1.f)->OnComplete([&] { ++calls; });
    tw::PulseScale(*node, 0.1f, 0.4f)->OnKill([&] { ++calls; });
    Frames(3);
    // OnUpdate has fired once in each of the three frames. After the node goes, not even an OnKill
    // may add to the count, since it might reach into the destroyed node.
    const int before = calls;
    node.reset();
    Frames(60);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(NodeTweensTest, PulseScalesUpAndBackToRest) {
    bool midway = false;
    auto pulse = tw::PulseScale(*node, 0.1f, 0.4f);
    // The pulse is a sequence, so a callback can be added to it afterwards. Half of 0.4 s is the
    // peak, where the scale is 1 + 0.1.
    pulse->InsertCallback(0.2f, [&] {
        midway = true;
        EXPECT_NEAR(node->LocalScale().x, 1.1f, 1e-5);
    });
    Frames(9);
    EXPECT_TRUE(midway);
    // This pulse starts while the node is still at about 1.1. It has to come back to 1, not to the
    // scale it found, or repeated pulses would make the node grow.
    tw::PulseScale(*node, 0.1f, 0.4f); // restarted before the first one ends
    Frames(30);
    EXPECT_EQ(node->LocalScale(), Vec2(1, 1));
}

TEST_F(NodeTweensTest, TypewriterRevealsWholeCodePoints) {
    struct Case {
        const char* name;
        std::string full;
        size_t steps; // visible characters
    };
    // Steps count code points outside tags. The second text has characters of 1, 2, 3, 4 and 2
    // bytes and counts as 5. In the third, three letters, a blank, a letter and a blank make 6,
    // and the tags and the sprite add nothing.
    const Case cases[] = {
        {"Cyrillic", "Привет, Ёжик!", 13},
        {"mixed widths", "aé€😀ж", 5},
        {"rich text", "<color=#FF0000>Жук</color> и <sprite=coin>", 6},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Text from before makes the first check below meaningful: the typewriter has to clear it
        // before the first character appears.
        text->SetText("old");
        std::vector<std::string> shown;
        // Records a text only when it differs from the last one, so frames in which nothing new
        // appears do not add to the count.
        tw::Typewriter(*text, tc.full, 1.f)->OnUpdate([&] {
            if (shown.empty() || shown.back() != text->GetText()) shown.push_back(text->GetText());
        });
        // The callback refers to shown, which lives for one pass of the loop, so the tween has to
        // be over by then. One second is 45 frames, and one is added to spare.
        Frames(46);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "");
        EXPECT_EQ(shown.back(), tc.full);
        // One text for each visible character, plus the empty one at the start.
        EXPECT_EQ(shown.size(), tc.steps + 1);
        for (const auto& s : shown) {
            EXPECT_TRUE(IsValidUtf8(s)) << s;
            EXPECT_EQ(tc.full.compare(0, s.size(), s), 0) << s;
            // Equal numbers of opening and closing brackets mean that no step shows a tag cut in
            // half.
            EXPECT_EQ(std::count(s.begin(), s.end(), '<'), std::count(s.begin(), s.end(), '>')) << s;
        }
    }
}

} // namespace
