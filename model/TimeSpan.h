/*
 * Holds a signed duration as one tick count and derives the larger units from it. The unit
 * factories and the arithmetic operators pass through three saturating helpers, so a result
 * outside the 64-bit range stops at the nearest limit and does not wrap. A span at a limit may
 * therefore stand for a larger true value.
 */
#pragma once
// A length of time in 100-nanosecond ticks, the unit the game's stored durations and dates
// are counted in. Arithmetic saturates instead of overflowing.
#include <compare>
#include <cstdint>
#include <limits>

struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t Ticks = 0;

    static constexpr TimeSpan Zero() { return {}; }
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan{ticks}; }
    static constexpr TimeSpan FromSeconds(int64_t seconds) { return TimeSpan{Mul(seconds, TicksPerSecond)}; }
    static constexpr TimeSpan FromMinutes(int64_t minutes) { return TimeSpan{Mul(minutes, TicksPerMinute)}; }
    static constexpr TimeSpan FromHours(int64_t hours) { return TimeSpan{Mul(hours, TicksPerHour)}; }
    static constexpr TimeSpan FromDays(int64_t days) { return TimeSpan{Mul(days, TicksPerDay)}; }

    constexpr double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }
    constexpr double TotalDays() const { return static_cast<double>(Ticks) / TicksPerDay; }
    // Whole units, truncated toward zero.
    constexpr int64_t Days() const { return Ticks / TicksPerDay; }
    // These are parts, not totals, and they carry the sign of the span: minus 90 minutes gives
    // Hours -1 and Minutes -30.
    constexpr int Hours() const { return static_cast<int>((Ticks / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((Ticks / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((Ticks / TicksPerSecond) % 60); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan{Add(Ticks, o.Ticks)}; }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan{Sub(Ticks, o.Ticks)}; }
    // Subtracting from zero through Sub lets the most negative tick count, which has no positive
    // counterpart, become the largest value.
    constexpr TimeSpan operator-() const { return TimeSpan{Sub(0, Ticks)}; }
    constexpr TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // Saturating helpers shared with DateTime.
    static constexpr int64_t Add(int64_t a, int64_t b) {
        int64_t r = 0;
        // A sum overflows only when both operands have the same sign, so the sign of b alone tells
        // the direction.
        if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return r;
    }
    static constexpr int64_t Sub(int64_t a, int64_t b) {
        int64_t r = 0;
        // A difference overflows only when one operand is negative and the other is not, so a
        // negative b means upward.
        if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return r;
    }
    static constexpr int64_t Mul(int64_t a, int64_t b) {
        int64_t r = 0;
        // A zero factor cannot overflow, so unequal signs here mean a negative product.
        if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        return r;
    }
};
