#pragma once
// Countdown texts: "hh:mm:ss" always, or "mm:ss" below an hour and "hh:mm:ss" from there.
// A span of a day or more shows its days in front ("1d 02:00:00"), so a countdown of a
// promotion that lasts 24 hours or longer never reads as if it ended within the day.
#include <cstdint>
#include <string>

#include "model/TimeSpan.h"

class TimeUtils {
public:
    static std::string SecondsToTimeString(int64_t seconds);
    static std::string FormTimerString(int hours, int minutes, int seconds);
    static std::string FormTimerString(int64_t seconds);
    static std::string FormTimerString(TimeSpan span);
    static TimeSpan SecondsToTimeSpan(int64_t seconds);
};
