// Routines on a stepped clock: 45 frames per second, each frame runs Update then RunEndOfFrame
// like the frame loop does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RoutineScheduler.h"

using namespace engine;

namespace {

// The waits below are worked out from this step: one second is 45 frames, and half a second is
// 22.5, which becomes 23 because 22/45 is still under 0.5.
constexpr double Step = 1.0 / 45;

// Sets a flag when the frame holding it is destroyed.
struct FrameGuard {
    // Points at a flag in the test body, which must outlive the routine frame. The scheduler is a
    // fixture member and outlives those locals, so a test using a guard sees its routine destroyed
    // before it returns.
    bool* Destroyed;
    ~FrameGuard() { *Destroyed = true; }
};

// Each test gets its own clock and scheduler, both starting at frame 0, and collects log lines
// instead of printing them. Routine bodies are named lambdas because a coroutine reaches its
// captures through the closure object, which must therefore live as long as the routine can
// resume.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // StartRoutine takes a node but no scheduler, so the fixture's one has to be the current
        // one.
        RoutineScheduler::SetCurrent(&scheduler);
        Log::SetSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture and the current scheduler is one of its members, so both
        // are unhooked before the fixture goes away.
        Log::SetSink(nullptr);
        RoutineScheduler::SetCurrent(nullptr);
    }
    // Time moves first, so Update sees the new frame number and a routine resumed in it records
    // that number. From a fresh clock, Frames(3) runs frames 1, 2 and 3.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(Step);
            scheduler.Update(clock.Time());
            scheduler.RunEndOfFrame();
        }
    }
    int64_t Frame() const { return clock.Time().Frame; }

    std::vector<std::string> logs;
    Clock clock;
    // Declared last and so destroyed first, while the clock and the logs still exist.
    RoutineScheduler scheduler;
};

// Waits once, then notes the frame it went on in. The wait is taken by value and so lives in the
// coroutine frame, but the clock and the result are references that must outlive the routine.
// Callers preset the result to -1, which then means "not resumed yet".
template <typename W>
Routine RecordAfter(W wait, const Clock& clock, int64_t& resumedAt) {
    co_await std::move(wait);
    resumedAt = clock.Time().Frame;
}

TEST_F(RoutineTest, EachWaitResumesOnItsFrame) {
    struct Case {
        const char* name;
        // A factory rather than a ready routine, because each routine has to be bound to the clock
        // and result made inside the loop.
        std::function<Routine(const Clock&, int64_t&)> start;
        int64_t frame; // frame in which the routine goes on; 0: before the first frame
    };
    const Case cases[] = {
        {"1 game second", [](auto& c, auto& at) { return RecordAfter(WaitSeconds(1), c, at); }, 45},
        {"half a game second", [](auto& c, auto& at) { return RecordAfter(WaitSeconds(0.5), c, at); }, 23},
        {"1 real second", [](auto& c, auto& at) { return RecordAfter(WaitRealSeconds(1), c, at); }, 45},
        {"zero seconds lasts one frame", [](auto& c, auto& at) { return RecordAfter(WaitSeconds(0), c, at); }, 1},
        {"3 frames", [](auto& c, auto& at) { return RecordAfter(WaitFrames(3), c, at); }, 3},
        {"0 frames goes on at once", [](auto& c, auto& at) { return RecordAfter(WaitFrames(0), c, at); }, 0},
        {"end of frame", [](auto& c, auto& at) { return RecordAfter(WaitEndOfFrame(), c, at); }, 0},
        {"true condition goes on at once",
         [](auto& c, auto& at) { return RecordAfter(WaitUntil([] { return true; }), c, at); }, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A clock and scheduler of its own for each row, so frames count from 0 and Count() sees
        // just this row's routine.
        Clock localClock;
        RoutineScheduler local;
        int64_t at = -1;
        local.Start(tc.start(localClock, at));
        // Rows that go on at once have already written 0 inside Start, so just the end-of-frame
        // row still holds -1 here.
        if (tc.frame == 0 && at == -1) {
            // end of frame: resumes in this frame's RunEndOfFrame, before any Update
            local.RunEndOfFrame();
        }
        // The limit of 60 lies above the longest wait of 45, so a routine that never resumes fails
        // the check below instead of hanging the test.
        for (int i = 0; i < 60 && at == -1; ++i) {
            localClock.Advance(Step);
            local.Update(localClock.Time());
            local.RunEndOfFrame();
        }
        EXPECT_EQ(at, tc.frame);
        EXPECT_EQ(local.Count(), 0u);
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsOnly) {
    int64_t game = -1, real = -1;
    clock.SetTimeScale(0);
    scheduler.Start(RecordAfter(WaitSeconds(0.5), clock, game));
    scheduler.Start(RecordAfter(WaitRealSeconds(0.5), clock, real));
    // Long enough for both waits had the game clock been running: the real one ends in frame 23,
    // while game time has not moved at all.
    Frames(100);
    EXPECT_EQ(real, 23);
    EXPECT_EQ(game, -1);
    clock.SetTimeScale(1);
    // The game wait still needs its full half second, 23 frames, so it ends in frame 100 + 23 =
    // 123.
    Frames(23);
    EXPECT_EQ(game, 123);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAfterUpdate) {
    std::vector<std::string> events;
    auto body = [&]() -> Routine {
        events.push_back("start " + std::to_string(Frame()));
        co_await WaitEndOfFrame();
        events.push_back("end of frame " + std::to_string(Frame()));
        // If this were served in the same pass, a routine that waits for the end of frame in a
        // loop would never let the pass finish.
        co_await WaitEndOfFrame(); // waiting again from the end of frame means the next one
        events.push_back("end of frame " + std::to_string(Frame()));
    };
    clock.Advance(Step);
    scheduler.Update(clock.Time());
    scheduler.Start(body()); // as from a late update
    events.push_back("late update");
    scheduler.RunEndOfFrame();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "late update", "end of frame 1", "end of frame 2"}));
}

TEST_F(RoutineTest, RoutineStartedDuringUpdateRunsNowAndResumesNextFrame) {
    std::vector<std::string> events;
    auto inner = [&]() -> Routine {
        events.push_back("inner start " + std::to_string(Frame()));
        co_await WaitFrames(1);
        events.push_back("inner resumed " + std::to_string(Frame()));
    };
    auto outer = [&]() -> Routine {
        co_await WaitFrames(1);
        // Start runs the new routine up to its first wait before returning, hence "inner start"
        // comes before "outer goes on". The wait begins during frame 1's Update and must not be
        // counted down by that same Update, so it ends in frame 2.
        scheduler.Start(inner());
        events.push_back("outer goes on " + std::to_string(Frame()));
    };
    scheduler.Start(outer());
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"inner start 1", "outer goes on 1", "inner resumed 2"}));
}

TEST_F(RoutineTest, WaitBegunBeforeUpdateCountsFromTheNextFrame) {
    // The frame loop runs node updates (and input) before the scheduler's Update: a routine
    // started there must not count the frame it started in.
    int64_t oneFrame = -1, oneSecond = -1;
    Frames(1);
    clock.Advance(Step); // frame 2 begins; a node update starts the routines
    // The scheduler's last Update was for frame 1, although the clock already shows frame 2.
    // Counting from that older frame would end this wait in frame 2 instead of 3.
    scheduler.Start(RecordAfter(WaitFrames(1), clock, oneFrame));
    scheduler.Start(RecordAfter(WaitSeconds(1), clock, oneSecond));
    scheduler.Update(clock.Time());
    scheduler.RunEndOfFrame();
    EXPECT_EQ(oneFrame, -1);
    Frames(50);
    EXPECT_EQ(oneFrame, 3);
    // Begun in frame 2, plus 45 frames for the second.
    EXPECT_EQ(oneSecond, 47);
}

TEST_F(RoutineTest, WaitUntilAndWhileFollowTheCondition) {
    bool flag = false;
    int64_t until = -1, whileAt = -1;
    auto body = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        until = Frame();
        // The flag is still true when this wait begins in frame 4, so the routine stays here until
        // the first Update after the flag drops, in frame 7.
        co_await WaitWhile([&] { return flag; });
        whileAt = Frame();
    };
    scheduler.Start(body());
    Frames(3);
    EXPECT_EQ(until, -1);
    // Changing the flag resumes nothing by itself; the condition is looked at again in the next
    // Update.
    flag = true;
    Frames(1);
    EXPECT_EQ(until, 4);
    Frames(2);
    EXPECT_EQ(whileAt, -1);
    flag = false;
    Frames(1);
    EXPECT_EQ(whileAt, 7);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    std::vector<std::string> events;
    auto inner = [&]() -> Routine {
        events.push_back("inner start " + std::to_string(Frame()));
        co_await WaitFrames(2);
        events.push_back("inner end " + std::to_string(Frame()));
    };
    auto outer = [&]() -> Routine {
        events.push_back("outer start");
        // Awaiting starts the inner routine at once, and when it ends the outer one goes on in the
        // same frame. So the first inner run covers frames 0 to 2 and the second 2 to 4, with no
        // frame lost between them.
        co_await inner();
        events.push_back("outer after " + std::to_string(Frame()));
        Routine named = inner();
        co_await named; // a named routine is taken over the same way
        events.push_back("outer end " + std::to_string(Frame()));
    };
    scheduler.Start(outer());
    // Checked before any frame has run: Start alone carried both routines to the inner wait.
    EXPECT_EQ(events, (std::vector<std::string>{"outer start", "inner start 0"}));
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"outer start", "inner start 0", "inner end 2", "outer after 2",
                                                "inner start 2", "inner end 4", "outer end 4"}));
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysTheInnerOne) {
    bool innerDestroyed = false, innerEnded = false, outerEnded = false;
    auto inner = [&]() -> Routine {
        FrameGuard guard{&innerDestroyed};
        co_await WaitSeconds(10);
        innerEnded = true;
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        outerEnded = true;
    };
    RoutineHandle handle = scheduler.Start(outer());
    Frames(3);
    handle.Stop();
    // Nothing is running at this point, so Stop destroys the frames before it returns, the nested
    // one included.
    EXPECT_TRUE(innerDestroyed);
    // Ten seconds are 450 frames, so a wait left behind by mistake would have come due within
    // these 500.
    Frames(500);
    EXPECT_FALSE(innerEnded);
    EXPECT_FALSE(outerEnded);
}

TEST_F(RoutineTest, ExceptionInNestedRoutineReachesTheAwaitingOne) {
    std::string caught;
    auto thrower = []() -> Routine {
        co_await WaitFrames(1);
        throw std::runtime_error("inner failed");
    };
    auto catcher = [&]() -> Routine {
        try {
            co_await thrower();
        } catch (const std::exception& e) {
            caught = e.what();
        }
        // This wait stands after the handler because C++ does not allow co_await inside a catch
        // block. It also shows that the routine can still wait normally after catching.
        co_await WaitFrames(1);
        caught += " and went on";
    };
    scheduler.Start(catcher());
    Frames(2);
    EXPECT_EQ(caught, "inner failed and went on");
    // An exception the awaiting routine handles is not reported as a failure.
    EXPECT_TRUE(logs.empty());
}

TEST_F(RoutineTest, StopFromOutside) {
    bool destroyed = false, resumed = false;
    auto body = [&]() -> Routine {
        FrameGuard guard{&destroyed};
        co_await WaitFrames(5);
        resumed = true;
    };
    RoutineHandle handle = scheduler.Start(body());
    // Copies refer to the same routine, so stopping through one shows in the other.
    RoutineHandle copy = handle;
    Frames(2);
    EXPECT_TRUE(copy.IsRunning());
    EXPECT_EQ(scheduler.Count(), 1u);
    handle.Stop();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(copy.IsRunning());
    EXPECT_EQ(scheduler.Count(), 0u);
    copy.Stop(); // already stopped: nothing happens
    // Goes well past the five frames the routine was waiting for.
    Frames(10);
    EXPECT_FALSE(resumed);

    // A finished routine can be stopped too, and an empty handle does nothing.
    int64_t at = -1;
    RoutineHandle done = scheduler.Start(RecordAfter(WaitFrames(1), clock, at));
    Frames(2);
    EXPECT_FALSE(done.IsRunning());
    done.Stop();
    RoutineHandle().Stop();
    EXPECT_FALSE(RoutineHandle().IsRunning());
}

TEST_F(RoutineTest, StopFromInsideEndsAtTheNextWait) {
    bool destroyed = false;
    std::string reached;
    RoutineHandle self;
    auto body = [&]() -> Routine {
        FrameGuard guard{&destroyed};
        // The handle is assigned only when Start returns, so the routine must wait once before it
        // can use it. In the first segment it would still be empty and Stop would do nothing.
        co_await WaitFrames(1);
        self.Stop();
        EXPECT_FALSE(destroyed); // the frame is still running: destruction waits
        reached = "after stop";
        co_await WaitFrames(1);
        reached = "past the next wait";
    };
    self = scheduler.Start(body());
    Frames(1);
    EXPECT_EQ(reached, "after stop");
    // The stop takes effect at the second wait, still within frame 1, and the guard is destroyed
    // with the frame.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(self.IsRunning());
    Frames(3);
    EXPECT_EQ(reached, "after stop");

    // Stopping everything from inside the first segment, with other routines around.
    bool otherResumed = false, selfResumed = false;
    auto other = [&]() -> Routine {
        co_await WaitFrames(1);
        otherResumed = true;
    };
    auto stopper = [&]() -> Routine {
        // Called while Start is still running this routine's first segment, so StopAll has to
        // cover the routine being started as well as the one already waiting. Start then returns a
        // handle that is not running.
        scheduler.StopAll();
        co_await WaitFrames(1);
        selfResumed = true;
    };
    scheduler.Start(other());
    RoutineHandle stopperHandle = scheduler.Start(stopper());
    EXPECT_FALSE(stopperHandle.IsRunning());
    EXPECT_EQ(scheduler.Count(), 0u);
    Frames(2);
    EXPECT_FALSE(otherResumed);
    EXPECT_FALSE(selfResumed);
}

TEST_F(RoutineTest, RoutineStopsAndStartsOthersDuringUpdate) {
    bool victimResumed = false, childStarted = false;
    RoutineHandle victim;
    auto child = [&]() -> Routine {
        childStarted = true;
        co_await WaitSeconds(1);
    };
    auto boss = [&]() -> Routine {
        co_await WaitFrames(1);
        // Adds a routine, and the next line removes one, while Update is still working through
        // those due in this frame.
        scheduler.Start(child());
        victim.Stop(); // due later in this same Update
    };
    auto victimBody = [&]() -> Routine {
        co_await WaitFrames(1);
        victimResumed = true;
    };
    // Started before the victim and so resumed before it, although both are due in frame 1. The
    // other order would let the victim finish before it could be stopped.
    scheduler.Start(boss());
    victim = scheduler.Start(victimBody());
    Frames(1);
    EXPECT_TRUE(childStarted);
    EXPECT_FALSE(victimResumed);
    EXPECT_EQ(scheduler.Count(), 1u); // the child
}

TEST_F(RoutineTest, ExpiredOwnerDestroysRoutineWithoutResuming) {
    bool destroyed = false, resumed = false;
    auto body = [&]() -> Routine {
        FrameGuard guard{&destroyed};
        co_await WaitFrames(2);
        resumed = true;
    };
    auto owner = std::make_shared<int>(0);
    // The scheduler must not keep the owner alive: this local pointer is the only strong
    // reference, and resetting it is what ends the routine.
    RoutineHandle handle = scheduler.Start(body(), owner);
    Frames(1);
    owner.reset();
    // The handle and the count notice the expired owner at once, without waiting for an Update.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(scheduler.Count(), 0u);
    // This is frame 2, in which the wait would have ended, so the owner has to be checked before
    // the routine is resumed.
    Frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);

    // Bound to a node through the shortcut.
    bool nodeResumed = false;
    auto nodeBody = [&]() -> Routine {
        co_await WaitFrames(2);
        nodeResumed = true;
    };
    auto node = std::make_unique<Node>("Owner");
    RoutineHandle nodeHandle = StartRoutine(*node, nodeBody());
    EXPECT_TRUE(nodeHandle.IsRunning());
    node.reset();
    Frames(3);
    EXPECT_FALSE(nodeResumed);

    // An owner that is already gone starts nothing.
    bool ran = false;
    auto never = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // The temporary shared pointer dies at the end of this statement, leaving the weak one
    // expired.
    std::weak_ptr<void> gone = std::make_shared<int>(0);
    // Calling never() only creates the routine; its body would first run inside Start, which
    // refuses it here, so the flag stays false.
    EXPECT_FALSE(scheduler.Start(never(), gone).IsRunning());
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    struct Case {
        const char* name;
        std::function<Routine()> start;
    };
    const Case cases[] = {
        {"in the first segment", []() -> Routine {
             throw std::runtime_error("boom");
             // Never reached, but it makes the lambda a coroutine. Without it the throw would
             // happen while the routine is being created, outside the scheduler's reach.
             co_return;
         }},
        {"after a wait", []() -> Routine {
             co_await WaitFrames(1);
             throw std::runtime_error("boom");
         }},
        {"in a wait condition checked at once", []() -> Routine {
             co_await WaitWhile([]() -> bool { throw std::runtime_error("boom"); });
         }},
        {"in a wait condition", []() -> Routine {
             int calls = 0;
             // The counter is captured by copy and kept in the condition. The check made at once
             // returns false and the second one throws, so the exception comes out of an Update
             // rather than out of Start.
             co_await WaitUntil([calls]() mutable -> bool {
                 if (++calls > 1) throw std::runtime_error("boom");
                 return false;
             });
         }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        logs.clear();
        int64_t bystander = -1;
        // A bystander that stays waiting throughout the three frames, to show that the failure
        // leaves other routines alone.
        RoutineHandle other = scheduler.Start(RecordAfter(WaitFrames(100), clock, bystander));
        // The rows that fail in the first segment or in the check made at once throw inside Start,
        // and the caller must not see that.
        EXPECT_NO_THROW(scheduler.Start(tc.start()));
        EXPECT_NO_THROW(Frames(3));
        ASSERT_EQ(logs.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(logs[0].rfind("[Routine] ", 0), 0u) << logs[0];
        EXPECT_NE(logs[0].find("boom"), std::string::npos) << logs[0];
        EXPECT_TRUE(other.IsRunning());
        EXPECT_EQ(scheduler.Count(), 1u);
        // Stopped before the next row, which expects a count of 1 again, and before the variable
        // it would write to goes out of scope.
        other.Stop();
    }
}

} // namespace
