/*
 * Converts dates, durations and money amounts to and from their stored text, and finds the start
 * of the weekly event's week. The parsers are strict: small helpers read the digit runs, and a
 * wrong separator or leftover characters give nullopt, not a partial value. Money parsing is more
 * lenient, as it trims blanks and tries a second decimal separator. No state is kept between
 * calls.
 */
#include "model/TimeForms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly n digits at text[pos].
bool ReadFixed(std::string_view text, size_t pos, size_t n, int& out) {
    if (pos + n > text.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (!IsDigit(text[i])) return false;
        v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
}

// Reads 1 or more digits (at most maxDigits) starting at pos; advances pos.
bool ReadDigits(std::string_view text, size_t& pos, size_t maxDigits, int64_t& out) {
    size_t start = pos;
    int64_t v = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // A longer run fails outright and is not cut at maxDigits. The callers ask for 8 digits at
        // most, which keeps v far from overflowing.
        if (pos - start >= maxDigits) return false;
        v = v * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    out = v;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// [-]digits[.digits], nothing else.
std::optional<double> ParseInvariantNumber(std::string_view s) {
    // The shape is checked by hand first because from_chars in fixed format would also take forms
    // such as "inf", "nan", ".5" and "5.".
    if (s.empty()) return std::nullopt;
    size_t i = s[0] == '-' ? 1 : 0;
    size_t intDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
    if (intDigits == 0) return std::nullopt;
    if (i < s.size()) {
        if (s[i] != '.') return std::nullopt;
        ++i;
        size_t fracDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
        if (fracDigits == 0 || i != s.size()) return std::nullopt;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::string TimeForms::TwoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

std::string TimeForms::FormatDate(DateTime value) {
    const CivilTime c = value.ToCivil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.Month, c.Day, c.Year, c.Hour, c.Minute, c.Second);
    return buf;
}

// The length is tested before any separator is looked at, so a short text is not indexed past its
// end. The fields only have to be digits here; whether they form a real date is left to FromCivil.
std::optional<DateTime> TimeForms::ParseDate(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ReadFixed(text, 0, 2, month) || !ReadFixed(text, 3, 2, day) || !ReadFixed(text, 6, 4, year) ||
        !ReadFixed(text, 11, 2, hour) || !ReadFixed(text, 14, 2, minute) || !ReadFixed(text, 17, 2, second))
        return std::nullopt;
    return DateTime::FromCivil(year, month, day, hour, minute, second);
}

std::string TimeForms::FormatDuration(TimeSpan value) {
    const bool negative = value.Ticks < 0;
    // Magnitude as unsigned so that the most negative span has one too.
    uint64_t ticks = negative ? 0 - static_cast<uint64_t>(value.Ticks) : static_cast<uint64_t>(value.Ticks);
    // Days are taken off first so that the hours stay below 24: 93784.5 seconds become 1 day and
    // 02:03:04 with 5000000 ticks over, written "1.02:03:04.5000000".
    const uint64_t days = ticks / TimeSpan::TicksPerDay;
    ticks %= TimeSpan::TicksPerDay;
    const unsigned hours = static_cast<unsigned>(ticks / TimeSpan::TicksPerHour);
    const unsigned minutes = static_cast<unsigned>(ticks / TimeSpan::TicksPerMinute % 60);
    const unsigned seconds = static_cast<unsigned>(ticks / TimeSpan::TicksPerSecond % 60);
    const unsigned fraction = static_cast<unsigned>(ticks % TimeSpan::TicksPerSecond);
    std::string out;
    if (negative) out += '-';
    char buf[48];
    if (days) {
        std::snprintf(buf, sizeof buf, "%llu.", static_cast<unsigned long long>(days));
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", hours, minutes, seconds);
    out += buf;
    if (fraction) {
        std::snprintf(buf, sizeof buf, ".%07u", fraction);
        out += buf;
    }
    return out;
}

std::optional<TimeSpan> TimeForms::ParseDuration(std::string_view text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    int64_t first = 0;
    // The first number can be days or hours, and the character after it decides: a '.' makes it
    // days. Eight digits are allowed because the largest day count, 10675199, has eight.
    if (!ReadDigits(text, pos, 8, first)) return std::nullopt;
    int64_t days = 0, hours = first;
    if (pos < text.size() && text[pos] == '.') {
        days = first;
        ++pos;
        if (!ReadDigits(text, pos, 2, hours)) return std::nullopt;
    }
    int64_t minutes = 0, seconds = 0, fraction = 0;
    if (pos >= text.size() || text[pos++] != ':' || !ReadDigits(text, pos, 2, minutes)) return std::nullopt;
    if (pos >= text.size() || text[pos++] != ':' || !ReadDigits(text, pos, 2, seconds)) return std::nullopt;
    if (pos < text.size()) {
        if (text[pos++] != '.') return std::nullopt;
        const size_t start = pos;
        if (!ReadDigits(text, pos, 7, fraction)) return std::nullopt;
        // Short fractions are padded to seven places, so ".5" becomes 5000000 ticks, half a
        // second, and ".05" becomes 500000.
        for (size_t n = pos - start; n < 7; ++n) fraction *= 10;
    }
    // The hour limit holds without a day part too: "24:00:00" is refused, and a full day has to be
    // written "1.00:00:00".
    if (pos != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    if (days > 10'675'199) return std::nullopt; // beyond what the tick count holds
    // The last day only holds up to 02:48:05.4775807: a later time of day on it would
    // overflow the tick count, so it is refused like any other value beyond it.
    const int64_t dayTicks = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute +
                             seconds * TimeSpan::TicksPerSecond + fraction;
    // Comparing with the room that is left avoids forming a sum that could overflow; the day limit
    // above already keeps the product in range.
    if (days * TimeSpan::TicksPerDay > std::numeric_limits<int64_t>::max() - dayTicks) return std::nullopt;
    const int64_t ticks = days * TimeSpan::TicksPerDay + dayTicks;
    return TimeSpan{negative ? -ticks : ticks};
}

DateTime TimeForms::WeekStart(DateTime value) {
    constexpr int Monday = 1;
    DateTime day = value.Date() + TimeSpan::FromHours(4);
    // Before 04:00 on a Monday the new week has not begun. Stepping back to Sunday makes the loop
    // below walk on to the previous Monday and not stop at once.
    if (value.DayOfWeek() == Monday && value.ToCivil().Hour < 4) day = day.AddDays(-1);
    for (int i = 0; i < 7 && day.DayOfWeek() != Monday; ++i) day = day.AddDays(-1);
    return day;
}

std::string TimeForms::FormatMoney(double value) {
    if (!std::isfinite(value)) return "0";
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) return "0";
    // Six fixed decimals put a '.' in the text, which stops the zero trimming before the whole
    // part: 100 goes from "100.000000" to "100." and then "100".
    std::string out(buf, ptr);
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    // A tiny negative amount such as -0.0000001 is written "-0.000000" and trimmed to "-0", so the
    // sign is dropped here.
    if (out == "-0" || out.empty()) return std::string(1, '0');
    return out;
}

std::optional<double> TimeForms::ParseMoney(std::string_view text, std::string_view cultureDecimalSeparator) {
    const std::string_view s = Trim(text);
    if (auto v = ParseInvariantNumber(s)) return v;
    if (cultureDecimalSeparator.empty() || cultureDecimalSeparator == ".") return std::nullopt;
    // Only the first separator is turned into '.', so "4,99" gives "4.99", while "1,234,5" becomes
    // "1.234,5" and is refused.
    const size_t at = s.find(cultureDecimalSeparator);
    if (at == std::string_view::npos) return std::nullopt;
    std::string converted(s.substr(0, at));
    converted += '.';
    converted += s.substr(at + cultureDecimalSeparator.size());
    return ParseInvariantNumber(converted);
}
