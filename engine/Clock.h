#pragma once
// The frame clock: game time follows the time scale, real time does not. The frame loop
// advances it once per frame; tests advance it by hand.
#include <cstdint>

namespace engine {

struct FrameTime {
    double GameDelta = 0;  // seconds of game time this frame (real delta times the time scale)
    double RealDelta = 0;  // seconds of real time this frame
    double GameTime = 0;   // game seconds since start
    double RealTime = 0;   // real seconds since start
    int64_t Frame = 0;     // frames since start
};

class Clock {
public:
    static constexpr double TargetFps = 45.0;
    static constexpr double FixedStep = 0.02;

    void Advance(double realDelta) {
        _time.RealDelta = realDelta;
        _time.GameDelta = realDelta * _timeScale;
        _time.RealTime += realDelta;
        _time.GameTime += _time.GameDelta;
        ++_time.Frame;
    }
    const FrameTime& Time() const { return _time; }
    double TimeScale() const { return _timeScale; }
    void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }

private:
    FrameTime _time;
    double _timeScale = 1.0;
};

} // namespace engine
