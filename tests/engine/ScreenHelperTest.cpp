// The safe-area helper: the device exception table and the rescaling of the insets to a canvas.
#include <gtest/gtest.h>

#include "engine/ScreenHelper.h"

namespace {

TEST(ScreenHelperTest, TheExceptionTableCorrectsTheDevicesThatReportWrongly) {
    const engine::SafeArea reported{0, 0, 0, 80};
    const engine::SafeArea samsung = engine::ScreenHelper::Corrected(reported, "samsung SM-A115M");
    EXPECT_EQ(samsung.Bottom, 25);
    EXPECT_EQ(samsung.Top, 80);
    const engine::SafeArea other = engine::ScreenHelper::Corrected(reported, "samsung SM-A115F");
    EXPECT_EQ(other.Bottom, 0);
    EXPECT_EQ(engine::ScreenHelper::Corrected({-3, -1, 0, 0}, "").Left, 0) << "a negative report counts as none";
}

TEST(ScreenHelperTest, InsetsRescaleFromTheRatioTheyWereLastGivenIn) {
    engine::ScreenHelper helper({10, 40, 20, 100});
    helper.ChangeRatio(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(helper.OffsetTop(), 50);
    EXPECT_FLOAT_EQ(helper.OffsetBottom(), 20);
    EXPECT_FLOAT_EQ(helper.OffsetLeft(), 5);
    helper.ChangeRatio(2, 0.25f); // from 0.5, not from the pixels again
    EXPECT_FLOAT_EQ(helper.OffsetLeft(), 20);
    EXPECT_FLOAT_EQ(helper.OffsetRight(), 40);
    EXPECT_FLOAT_EQ(helper.OffsetTop(), 25);
    EXPECT_FLOAT_EQ(helper.OffsetBottom(), 10);
    helper.ChangeRatio(0, 1); // no ratio: unchanged
    EXPECT_FLOAT_EQ(helper.OffsetTop(), 25);
}

} // namespace
