#pragma once
// The text forms in which dates, durations and money amounts are stored, and the week
// boundary of the weekly event. All pure functions; nothing depends on the process locale.
#include <optional>
#include <string>
#include <string_view>

#include "model/DateTime.h"
#include "model/TimeSpan.h"

class TimeForms {
public:
    // "MM/dd/yyyy HH:mm:ss", 24-hour clock, whole seconds (the fraction is dropped), e.g.
    // "03/07/2025 04:00:00". The minimum date, "01/01/0001 00:00:00", means never.
    static std::string FormatDate(DateTime value);
    // Exactly the form above (two-digit fields, four-digit year, valid calendar date);
    // nullopt otherwise.
    static std::optional<DateTime> ParseDate(std::string_view text);

    // The constant time-span form "[-][d.]hh:mm:ss[.fffffff]": days only when not zero, the
    // seven fraction digits only when there is a fraction. Zero is "00:00:00".
    static std::string FormatDuration(TimeSpan value);
    // Reads that form (hours 0-23, minutes and seconds 0-59, 1 to 7 fraction digits);
    // nullopt otherwise.
    static std::optional<TimeSpan> ParseDuration(std::string_view text);

    // The Monday 04:00:00 at or before the given local time: Monday 03:59 belongs to the
    // week that began the Monday before.
    static DateTime WeekStart(DateTime value);

    // A money amount in the invariant form: '.' as the decimal separator, no grouping, at
    // most six fraction digits, trailing zeros dropped ("4.99", "0", "-12.5"). Not-a-number
    // and infinities are written as "0".
    static std::string FormatMoney(double value);
    // Reads the invariant form first ([-]digits[.digits]); when that fails, the same number
    // written with cultureDecimalSeparator (e.g. "4,99"). Leading and trailing blanks are
    // ignored. nullopt when neither reads.
    static std::optional<double> ParseMoney(std::string_view text, std::string_view cultureDecimalSeparator);

    // Two-digit zero-padded number ("07"), as the {0:D2} format writes it.
    static std::string TwoDigits(int value);
};
