#pragma once
// A countdown towards a moment: started, it ticks at once and then every interval seconds of
// real time (not the game's time scale), reporting the seconds left; when they fall below
// zero it stops and reports completion. It runs as a routine bound to its owner node.
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "engine/RoutineScheduler.h"
#include "model/DateTime.h"

namespace engine {
class Node;
}

class SecondsTimer {
public:
    using Now = std::function<DateTime()>;
    SecondsTimer(engine::Node& owner, Now now);
    ~SecondsTimer();

    void SetUp(DateTime completeTime, double interval);
    void SetUpStart(DateTime completeTime, double interval) {
        SetUp(completeTime, interval);
        StartTimer();
    }
    void StartTimer();
    void StopTimer();
    void RestartTimer() {
        StopTimer();
        StartTimer();
    }
    bool IsRunning() const { return _running; }
    DateTime DateComplete() const { return _complete; }
    double SecondsLeft() const { return _secondsLeft; }

    // Runs one tick now (the routine does the same every interval).
    void Tick();

    engine::Event<double> OnTimer;
    engine::Event<> OnCompleteTimer;

private:
    engine::Node& _owner;
    Now _now;
    DateTime _complete;
    double _interval = 0.1;
    double _secondsLeft = 0;
    bool _setUp = false;
    bool _running = false;
    engine::RoutineHandle _routine;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
