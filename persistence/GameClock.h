#pragma once
// "Now" for game logic. Production uses the system clock; tests hand in a function that
// returns whatever moment the case needs. Now() is the local wall-clock time.
#include <ctime>
#include <functional>

#include "persistence/DateTime.h"

class GameClock {
public:
    using NowFunction = std::function<std::time_t()>;

    // The system clock.
    GameClock();
    explicit GameClock(NowFunction now);

    std::time_t NowTimeT() const;
    DateTime Now() const { return DateTime::FromTimeT(NowTimeT()); }

private:
    NowFunction _now;
};
