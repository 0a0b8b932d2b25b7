#include "events/WeeklyEventTimeManager.h"

#include "model/TimeForms.h"
#include "persistence/SaveManager.h"

WeeklyEventTimeManager::WeeklyEventTimeManager(SaveManager& saveManager, GameClock clock)
    : _saveManager(saveManager), _clock(std::move(clock)) {}

DateTime WeeklyEventTimeManager::WeekStart(DateTime time) { return TimeForms::WeekStart(time); }

bool WeeklyEventTimeManager::IsNextWeek() const {
    // Any difference counts, so a clock set back to an earlier week also gives true.
    return WeekStart(CurrentTime()) != _saveManager.PackUpdateDate();
}

bool WeeklyEventTimeManager::IsNextRandWeek() const {
    return WeekStart(CurrentTime()) != _saveManager.PackRandUpdateDate();
}

TimeSpan WeeklyEventTimeManager::TimeLeft() const {
    const DateTime now = CurrentTime();
    TimeSpan left = _saveManager.PackUpdateDate().AddDays(7) - now;
    // Recorded Monday the 1st, now the 10th at 04:00: minus two days, so the 15th is used, leaving
    // five.
    if (left < TimeSpan::Zero()) left = WeekStart(now).AddDays(7) - now;
    return left;
}

namespace {
const TimeSpan DebugStep = TimeSpan::FromDays(7) + TimeSpan::FromMinutes(1);
}

void WeeklyEventTimeManager::EnableDebugMode() {
    _debug = true;
    // Counts from the recorded week, not from the clock.
    _debugTime = _saveManager.PackUpdateDate() + DebugStep;
}

void WeeklyEventTimeManager::NextDebugWeek() {
    if (!_debug) {
        EnableDebugMode();
        return;
    }
    _debugTime = _debugTime + DebugStep;
}

void WeeklyEventTimeManager::DisableDebugMode() { _debug = false; }
