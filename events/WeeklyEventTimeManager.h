#pragma once
// Where the weekly event's weeks begin and end. A week starts on Monday at 04:00 local time;
// the event records the start of the week its pack was downloaded in (packUpdateDateKey) and
// the start of the current mixed week (packRandUpdateDate), and a new week has begun when the
// week start of now differs from the recorded one.
#include "model/DateTime.h"
#include "model/TimeSpan.h"
#include "persistence/GameClock.h"

class SaveManager;

class WeeklyEventTimeManager {
public:
    WeeklyEventTimeManager(SaveManager& saveManager, GameClock clock);

    // The local time now.
    DateTime CurrentTime() const { return _clock.Now(); }
    // The Monday 04:00 at or before a time.
    static DateTime WeekStart(DateTime time);
    // A week not yet recorded by a finished download of the event pack has begun.
    bool IsNextWeek() const;
    // A mixed week not yet recorded has begun.
    bool IsNextRandWeek() const;
    // Time left in the event week: the recorded week start plus seven days minus now, or,
    // once that has passed, the end of the week now is in.
    TimeSpan TimeLeft() const;

private:
    SaveManager& _saveManager;
    GameClock _clock;
};
