#pragma once
// A local wall-clock moment as the game keeps it: 100-nanosecond ticks since 01/01/0001
// 00:00:00 in the proleptic Gregorian calendar, local time, no time zone attached. Stored
// dates, keyed records and the week boundary all work on this wall-clock value, so adding a
// day is adding 24 hours of ticks whatever the daylight-saving rules say. Values stay within
// 01/01/0001 00:00:00 .. 12/31/9999 23:59:59.9999999; arithmetic clamps to that range.
#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>

#include "model/TimeSpan.h"

struct CivilTime {
    int Year = 1;
    int Month = 1;   // 1..12
    int Day = 1;     // 1..31
    int Hour = 0;    // 0..23
    int Minute = 0;  // 0..59
    int Second = 0;  // 0..59
    int64_t SubSecondTicks = 0; // 0..9'999'999
};

struct DateTime {
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL; // 12/31/9999 23:59:59.9999999

    int64_t Ticks = 0;

    static constexpr DateTime MinValue() { return DateTime{0}; }
    static constexpr DateTime MaxValue() { return DateTime{MaxTicks}; }
    static DateTime FromTicks(int64_t ticks);
    // nullopt when a field is out of range (month 13, February 30, hour 24, year 0 ...).
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    // The local wall-clock time of a moment (localtime_r).
    static DateTime FromTimeT(std::time_t t);
    // The moment of this local wall-clock time (mktime; a time skipped or doubled by a
    // daylight-saving change resolves as mktime decides).
    std::time_t ToTimeT() const;

    CivilTime ToCivil() const;
    // 0 Sunday, 1 Monday, ... 6 Saturday.
    int DayOfWeek() const;
    // Midnight of the same day.
    DateTime Date() const;
    // The same moment without its fraction of a second.
    DateTime WholeSeconds() const;

    DateTime AddDays(int64_t days) const { return *this + TimeSpan::FromDays(days); }
    DateTime AddSeconds(int64_t seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime operator+(TimeSpan span) const { return FromTicks(TimeSpan::Add(Ticks, span.Ticks)); }
    DateTime operator-(TimeSpan span) const { return FromTicks(TimeSpan::Sub(Ticks, span.Ticks)); }
    TimeSpan operator-(DateTime other) const { return TimeSpan{Ticks - other.Ticks}; }
    constexpr auto operator<=>(const DateTime&) const = default;
};
