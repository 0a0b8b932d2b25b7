// Stored durations on the last representable day: a time of day past the largest tick count
// used to overflow while the ticks were added up.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "model/TimeForms.h"

TEST(TimeFormsFuzzRegressionTest, DurationOnTheLastDayIsReadUpToTheLargestTickCountOnly) {
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(TimeForms::ParseDuration("10675199.02:48:05.4775807"), TimeSpan::FromTicks(Max));
    EXPECT_EQ(TimeForms::ParseDuration("-10675199.02:48:05.4775807"), TimeSpan::FromTicks(-Max));
    EXPECT_EQ(TimeForms::FormatDuration(TimeSpan::FromTicks(Max)), "10675199.02:48:05.4775807");
    for (const char* beyond : {"10675199.02:48:05.4775808", "10675199.02:48:06", "10675199.23:59:59.9999999",
                               "-10675199.23:59:59", "10675199.03:00:00"}) {
        EXPECT_FALSE(TimeForms::ParseDuration(beyond)) << beyond;
    }
}
