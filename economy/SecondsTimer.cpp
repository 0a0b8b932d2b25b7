/*
 * Counts down to a moment by comparing it with the supplied clock at each tick, so late ticks do
 * not add up to an error.
 */
#include "economy/SecondsTimer.h"

#include "engine/Node.h"
#include "engine/Routine.h"

namespace {
engine::Routine Repeat(std::weak_ptr<bool> alive, SecondsTimer* timer, double interval) {
    for (;;) {
        co_await engine::WaitRealSeconds(interval);
        auto a = alive.lock();
        // The flag is checked first, because the timer may have been destroyed during the wait.
        if (!a || !*a || !timer->IsRunning()) co_return;
        timer->Tick();
        if (!timer->IsRunning()) co_return;
    }
}
} // namespace

SecondsTimer::SecondsTimer(engine::Node& owner, Now now) : _owner(owner), _now(std::move(now)) {}

SecondsTimer::~SecondsTimer() {
    *_alive = false;
    _routine.Stop();
}

void SecondsTimer::SetUp(DateTime completeTime, double interval) {
    _complete = completeTime;
    _interval = interval > 0 ? interval : 0.1;
    _setUp = true;
}

void SecondsTimer::StartTimer() {
    if (!_setUp || _running) return;
    _running = true;
    Tick();
    // The first tick may already have completed the countdown.
    if (_running) _routine = engine::StartRoutine(_owner, Repeat(_alive, this, _interval));
}

void SecondsTimer::StopTimer() {
    _running = false;
    _routine.Stop();
}

void SecondsTimer::Tick() {
    _secondsLeft = (_complete - _now()).TotalSeconds();
    OnTimer.Invoke(_secondsLeft);
    if (_secondsLeft < 0) {
        // Stopped before completion is raised, so a listener can start the timer again.
        StopTimer();
        OnCompleteTimer.Invoke();
    }
}
