#pragma once
// Where the weekly event's weeks begin and end. A week starts on Monday at 04:00 local time;
// the event records the start of the week its pack was downloaded in (packUpdateDateKey) and
// the start of the current mixed week (packRandUpdateDate), and a new week has begun when the
// week start of now differs from the recorded one. A developer's debug week stands a fixed
// time in for now, just inside the week after the recorded one, so the next event week can be
// reached without waiting for the calendar.
#include "model/DateTime.h"
#include "model/TimeSpan.h"
#include "persistence/GameClock.h"

class SaveManager;

class WeeklyEventTimeManager {
public:
    WeeklyEventTimeManager(SaveManager& saveManager, GameClock clock);

    // The local time now, or the debug time while the debug week is on.
    DateTime CurrentTime() const { return _debug ? _debugTime : _clock.Now(); }
    // The Monday 04:00 at or before a time.
    static DateTime WeekStart(DateTime time);
    // A week not yet recorded by a finished download of the event pack has begun.
    bool IsNextWeek() const;
    // A mixed week not yet recorded has begun.
    bool IsNextRandWeek() const;
    // Time left in the event week: the recorded week start plus seven days minus now, or,
    // once that has passed, the end of the week now is in.
    TimeSpan TimeLeft() const;

    // The debug week: on at the recorded week start plus seven days and a minute; each next
    // debug week adds seven days and a minute more; off goes back to the clock (the event
    // controller then records the week of seven days ago and sets its pack up again).
    void EnableDebugMode();
    void NextDebugWeek();
    void DisableDebugMode();
    bool IsDebugMode() const { return _debug; }

private:
    SaveManager& _saveManager;
    GameClock _clock;
    bool _debug = false;
    DateTime _debugTime;
};
