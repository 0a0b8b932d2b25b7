/*
 * Checks TimeForms, which turns dates, durations and money into fixed texts and back, together
 * with the DateTime and TimeSpan arithmetic beneath it. Most tests walk a table of cases and print
 * the offending text on failure. Reading returns an optional, so a refused text shows up as an
 * empty result and not as a default value. Valid forms are checked in both directions, so writer
 * and reader have to change together.
 */
#include "model/TimeForms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Dereferences the optional from FromCivil unchecked, so pass only dates that exist; an impossible
// one is undefined behaviour here, not a failed expectation.
DateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return *DateTime::FromCivil(y, mo, d, h, mi, s); }

TEST(TimeFormsTest, DateTextRoundTripsAndMinimumMeansNever) {
    EXPECT_EQ(TimeForms::FormatDate(At(2025, 3, 7, 4, 0, 0)), "03/07/2025 04:00:00");
    EXPECT_EQ(TimeForms::FormatDate(At(2024, 12, 31, 23, 59, 59)), "12/31/2024 23:59:59");
    EXPECT_EQ(TimeForms::FormatDate(DateTime::MinValue()), "01/01/0001 00:00:00");
    EXPECT_EQ(TimeForms::ParseDate("01/01/0001 00:00:00"), DateTime::MinValue());
    EXPECT_EQ(TimeForms::ParseDate("02/29/2024 13:05:09"), At(2024, 2, 29, 13, 5, 9));
    // The fraction of a second is not written.
    DateTime withFraction = At(2025, 3, 7, 4, 0, 1) + TimeSpan::FromTicks(4'999'999);
    EXPECT_EQ(TimeForms::ParseDate(TimeForms::FormatDate(withFraction)), At(2025, 3, 7, 4, 0, 1));
}

TEST(TimeFormsTest, DateTextThatIsNotTheFormIsRefused) {
    // Digits must be zero-padded, the separators exact and nothing may follow the seconds.
    // 02/29/2025 has the right shape but is refused because 2025 is not a leap year.
    for (const char* bad : {"", "3/7/2025 04:00:00", "03/07/2025 4:00:00", "13/01/2025 00:00:00",
                            "02/29/2025 00:00:00", "03/07/2025 24:00:00", "03/07/2025 04:00:00 PM",
                            "2025-03-07 04:00:00", "03/07/0000 04:00:00", "03/07/2025T04:00:00"}) {
        EXPECT_FALSE(TimeForms::ParseDate(bad)) << bad;
    }
}

TEST(TimeFormsTest, DurationConstantForm) {
    struct Case {
        TimeSpan Span;
        const char* Text;
    } cases[] = {
        {TimeSpan::Zero(), "00:00:00"},
        {TimeSpan::FromSeconds(90), "00:01:30"},
        {TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(4) +
             TimeSpan::FromTicks(5'000'000),
         "1.02:03:04.5000000"},
        {-TimeSpan::FromSeconds(61), "-00:01:01"},
        {TimeSpan::FromDays(40), "40.00:00:00"},
    };
    // The same row is written and read back, so its text must be the exact output: days appear
    // only when not zero, and a fraction always has seven digits.
    for (const auto& c : cases) {
        EXPECT_EQ(TimeForms::FormatDuration(c.Span), c.Text);
        EXPECT_EQ(TimeForms::ParseDuration(c.Text), c.Span) << c.Text;
    }
    // Read only: a short fraction counts as tenths, so .5 is 5'000'000 of the 10'000'000 ticks in
    // a second.
    EXPECT_EQ(TimeForms::ParseDuration("00:00:00.5"), TimeSpan::FromTicks(5'000'000));
    // Hours stop at 23 because days have their own part, and an eighth fraction digit would be
    // finer than one tick.
    for (const char* bad : {"", "1:2", "24:00:00", "00:60:00", "00:00:60", "1.2.03:04:05", "00:00:00.12345678",
                            "00:00:00.", "abc", " 00:00:01"}) {
        EXPECT_FALSE(TimeForms::ParseDuration(bad)) << bad;
    }
    // The most negative span still formats.
    EXPECT_FALSE(TimeForms::FormatDuration(TimeSpan{INT64_MIN}).empty());
}

TEST(TimeFormsTest, WeekStartIsTheMondayFourOClockAtOrBefore) {
    struct Case {
        DateTime Given;
        DateTime Expected;
    } cases[] = {
        {At(2025, 3, 3, 3, 59, 59), At(2025, 2, 24, 4, 0)},  // Monday before 04:00: previous week
        {At(2025, 3, 3, 4, 0, 0), At(2025, 3, 3, 4, 0)},     // Monday 04:00: that moment
        {At(2025, 3, 3, 23, 0, 0), At(2025, 3, 3, 4, 0)},
        {At(2025, 3, 9, 12, 0, 0), At(2025, 3, 3, 4, 0)},    // Sunday: six days earlier
        {At(2025, 3, 9, 2, 0, 0), At(2025, 3, 3, 4, 0)},     // Sunday night
        {At(2025, 3, 4, 1, 0, 0), At(2025, 3, 3, 4, 0)},     // Tuesday before 04:00
        {At(2025, 1, 1, 0, 0, 0), At(2024, 12, 30, 4, 0)},   // across a year
    };
    for (const auto& c : cases) {
        // Compared as text so that a failure shows two readable dates.
        EXPECT_EQ(TimeForms::FormatDate(TimeForms::WeekStart(c.Given)), TimeForms::FormatDate(c.Expected))
            << TimeForms::FormatDate(c.Given);
    }
}

TEST(TimeFormsTest, MoneyIsWrittenInvariantAndReadInvariantFirst) {
    EXPECT_EQ(TimeForms::FormatMoney(4.99), "4.99");
    EXPECT_EQ(TimeForms::FormatMoney(0), "0");
    // A negative zero must lose its sign, and the NAN below is written as zero too.
    EXPECT_EQ(TimeForms::FormatMoney(-0.0), "0");
    EXPECT_EQ(TimeForms::FormatMoney(1234.5), "1234.5");
    EXPECT_EQ(TimeForms::FormatMoney(4.99 + 0.99), "5.98");
    EXPECT_EQ(TimeForms::FormatMoney(NAN), "0");

    struct Case {
        const char* Text;
        const char* Culture;
        // The point is tried first whatever the culture, so "4.99" reads under ",". A comma works
        // only if the culture names it, and thousands separators are refused in either style.
        double Expected; // NAN: not readable
    } cases[] = {
        {"4.99", ",", 4.99},  {"4,99", ",", 4.99},   {"4,99", ".", NAN},     {"12", ".", 12},
        {" 7.5 ", ",", 7.5},  {"-3.25", ".", -3.25}, {"1,234.5", ".", NAN},  {"1.234,5", ",", NAN},
        {"abc", ",", NAN},    {"", ".", NAN},        {"4.", ".", NAN},       {"4,99", "", NAN},
    };
    for (const auto& c : cases) {
        auto v = TimeForms::ParseMoney(c.Text, c.Culture);
        // NAN never equals itself, so the marker has to be found with isnan.
        if (std::isnan(c.Expected)) {
            EXPECT_FALSE(v) << c.Text << " / " << c.Culture;
        } else {
            ASSERT_TRUE(v) << c.Text << " / " << c.Culture;
            EXPECT_DOUBLE_EQ(*v, c.Expected) << c.Text;
        }
    }
}

TEST(TimeFormsTest, DateArithmeticAndWeekdays) {
    EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1);  // 01/01/0001 was a Monday
    EXPECT_EQ(At(2025, 3, 9, 0, 0).DayOfWeek(), 0);  // a Sunday
    EXPECT_EQ(At(2024, 2, 28, 12, 0).AddDays(1), At(2024, 2, 29, 12, 0));
    EXPECT_EQ(At(2025, 3, 3, 4, 0) - At(2025, 3, 2, 4, 0), TimeSpan::FromDays(1));
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());  // clamps, no wrap
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_FALSE(DateTime::FromCivil(2025, 2, 29));
}

} // namespace
