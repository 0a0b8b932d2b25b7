#pragma once
// "Now" for game logic. Production uses the system clock; tests hand in a function that
// returns whatever moment the case needs. Now() is the local wall-clock time.
#include <ctime>
#include <functional>
#include <memory>

#include "model/DateTime.h"

class GameClock {
public:
    using NowFunction = std::function<std::time_t()>;

    // The system clock.
    GameClock();
    explicit GameClock(NowFunction now);

    std::time_t NowTimeT() const;
    DateTime Now() const { return DateTime::FromTimeT(NowTimeT()); }

    // Puts "now" at the given local time from this moment on; the clock then runs on from it
    // by elapsedSeconds (the frame loop's real time, so a headless run is repeatable). Every
    // copy of this clock follows, since the services each keep a copy.
    void SetNow(DateTime now, std::function<double()> elapsedSeconds);

private:
    struct Override {
        bool Active = false;
        std::time_t At = 0;
        double ElapsedAtSet = 0;
        std::function<double()> Elapsed;
    };

    NowFunction _now;
    std::shared_ptr<Override> _override = std::make_shared<Override>();
};
