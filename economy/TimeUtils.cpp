/*
 * Formats second counts and time spans as countdown text, treating negative input as zero in the
 * overloads that take a whole duration.
 */
#include "economy/TimeUtils.h"

#include <cstdio>

std::string TimeUtils::SecondsToTimeString(int64_t s) {
    if (s < 0) s = 0;
    char buffer[48];
    // Hours are not wrapped into days: 90000 seconds gives "25:00:00".
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>((s % 3600) / 60), static_cast<long long>(s % 60));
    return buffer;
}

std::string TimeUtils::FormTimerString(int hours, int minutes, int seconds) {
    char buffer[48];
    if (hours <= 0) std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    else std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, seconds);
    return buffer;
}

std::string TimeUtils::FormTimerString(int64_t s) { return FormTimerString(SecondsToTimeSpan(s)); }

std::string TimeUtils::FormTimerString(TimeSpan span) {
    if (span.Ticks < 0) span = TimeSpan{};
    std::string text = FormTimerString(span.Hours(), span.Minutes(), span.Seconds());
    if (span.Days() > 0) {
        // Below one hour the text has only minutes and seconds, so the hours are put back: a day
        // and five minutes reads "1d 00:05:00".
        if (span.Hours() == 0) text = "00:" + text;
        text = std::to_string(span.Days()) + "d " + text;
    }
    return text;
}

TimeSpan TimeUtils::SecondsToTimeSpan(int64_t s) { return TimeSpan::FromSeconds(s < 0 ? 0 : s); }
