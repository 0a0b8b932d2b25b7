#include "persistence/GameClock.h"

GameClock::GameClock() : _now([] { return std::time(nullptr); }) {}

GameClock::GameClock(NowFunction now) : _now(std::move(now)) {
    if (!_now) _now = [] { return std::time(nullptr); };
}

std::time_t GameClock::NowTimeT() const { return _now(); }
