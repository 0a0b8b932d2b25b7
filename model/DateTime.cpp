/*
 * Converts between ticks counted from 01/01/0001, calendar fields and the system's local time.
 * Calendar work goes through a day number counted from 1970, and EpochDay0001 shifts it to and
 * from the tick epoch. DaysFromCivil and CivilFromDays are inverses; time_t conversions pass
 * through the calendar fields in the local time zone.
 */
#include "model/DateTime.h"

#include <algorithm>

namespace {

// Days from 01/01/1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. For 01/01/1970 y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Ymd {
    int64_t Year;
    unsigned Month;
    unsigned Day;
};

constexpr Ymd CivilFromDays(int64_t z) {
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down to the
    // right era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing. Day 1460 is the leap day ending the
    // fourth year: 1459 / 365 gives 3, where 1460 / 365 would already give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr int64_t EpochDay0001 = DaysFromCivil(1, 1, 1); // -719162

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; FromCivil checks the month first.
int DaysInMonth(int y, int m) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : Days[m - 1];
}

} // namespace

// Out-of-range ticks are pulled to the nearest limit rather than rejected.
DateTime DateTime::FromTicks(int64_t ticks) { return DateTime{std::clamp<int64_t>(ticks, 0, MaxTicks)}; }

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - EpochDay0001;
    return DateTime{days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                    second * TimeSpan::TicksPerSecond};
}

DateTime DateTime::FromTimeT(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return MinValue();
    auto value = FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                           std::min(tm.tm_sec, 59)); // a leap second reads as :59
    if (value) return *value;
    // Reached when the local year is outside 1 to 9999; the sign of t tells which end was passed.
    return t < 0 ? MinValue() : MaxValue();
}

std::time_t DateTime::ToTimeT() const {
    const CivilTime c = ToCivil();
    std::tm tm{};
    tm.tm_year = c.Year - 1900;
    tm.tm_mon = c.Month - 1;
    tm.tm_mday = c.Day;
    tm.tm_hour = c.Hour;
    tm.tm_min = c.Minute;
    tm.tm_sec = c.Second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

CivilTime DateTime::ToCivil() const {
    const int64_t days = Ticks / TimeSpan::TicksPerDay;
    // Ticks within the day; the hour, minute, second and remainder are all taken from it.
    const int64_t rest = Ticks % TimeSpan::TicksPerDay;
    const Ymd ymd = CivilFromDays(days + EpochDay0001);
    CivilTime c;
    c.Year = static_cast<int>(ymd.Year);
    c.Month = static_cast<int>(ymd.Month);
    c.Day = static_cast<int>(ymd.Day);
    c.Hour = static_cast<int>(rest / TimeSpan::TicksPerHour);
    c.Minute = static_cast<int>((rest / TimeSpan::TicksPerMinute) % 60);
    c.Second = static_cast<int>((rest / TimeSpan::TicksPerSecond) % 60);
    c.SubSecondTicks = rest % TimeSpan::TicksPerSecond;
    return c;
}

// Sunday is 0: day 0 gives 1, Monday, and day 6 gives 7 % 7, which is 0.
int DateTime::DayOfWeek() const {
    // 01/01/0001 was a Monday.
    return static_cast<int>((Ticks / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime{Ticks - Ticks % TimeSpan::TicksPerDay}; }

DateTime DateTime::WholeSeconds() const { return DateTime{Ticks - Ticks % TimeSpan::TicksPerSecond}; }
