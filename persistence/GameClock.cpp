/*
 * Tells the time from _now or, once SetNow has been called, from an override shared by all copies
 * of the clock.
 */
#include "persistence/GameClock.h"

#include <cmath>

GameClock::GameClock() : _now([] { return std::time(nullptr); }) {}

GameClock::GameClock(NowFunction now) : _now(std::move(now)) {
    if (!_now) _now = [] { return std::time(nullptr); };
}

std::time_t GameClock::NowTimeT() const {
    const Override& o = *_override;
    if (!o.Active) return _now();
    const double run = o.Elapsed ? o.Elapsed() - o.ElapsedAtSet : 0.0;
    // A missing or backward-running counter adds nothing; 2.9 elapsed seconds add 2.
    return o.At + static_cast<std::time_t>(std::floor(run > 0 ? run : 0.0));
}

void GameClock::SetNow(DateTime now, std::function<double()> elapsedSeconds) {
    Override& o = *_override;
    o.Active = true;
    o.At = now.ToTimeT();
    o.Elapsed = std::move(elapsedSeconds);
    o.ElapsedAtSet = o.Elapsed ? o.Elapsed() : 0.0;
}
