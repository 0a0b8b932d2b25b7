// The progress label of an owned pack's card and the levels strip of the progress panel.
#include <gtest/gtest.h>

#include "packs/PackView.h"
#include "packs/ProgressController.h"
#include "packs/ScrollPackController.h"

TEST(MainScreenCardTest, ProgressLabel) {
    struct Case {
        int Level;
        const char* Text;
    } cases[] = {{0, "0%"}, {1, "1%"}, {2, "1%"}, {50, "49%"}, {100, "99%"}, {101, "100%"}, {150, "100%"}, {-1, "0%"}};
    for (const Case& c : cases) EXPECT_EQ(PackView::ProgressLabel(c.Level), c.Text) << c.Level;
    // A shorter pack reads 100% once its own last level is solved.
    struct Short {
        int Level, Count;
        const char* Text;
    } shorter[] = {{74, 75, "98%"}, {75, 75, "100%"}, {76, 77, "98%"}, {77, 77, "100%"}, {1, 75, "2%"}, {101, 75, "100%"}};
    for (const Short& c : shorter) EXPECT_EQ(PackView::ProgressLabel(c.Level, c.Count), c.Text) << c.Level << "/" << c.Count;
}

TEST(MainScreenCardTest, RibbonKeys) {
    EXPECT_STREQ(PackView::RibbonKey(0), "free");
    EXPECT_STREQ(PackView::RibbonKey(1), "new");
    EXPECT_STREQ(PackView::RibbonKey(2), "sale");
    EXPECT_STREQ(PackView::RibbonKey(3), "popular");
    EXPECT_STREQ(PackView::RibbonKey(4), "");
}

TEST(MainScreenCardTest, LevelsStripSegments) {
    EXPECT_FLOAT_EQ(ProgressController::SegmentFill(1, 10, 0), 0.1f);
    EXPECT_FLOAT_EQ(ProgressController::SegmentFill(1, 10, 9), 1.0f);
    EXPECT_FLOAT_EQ(ProgressController::SegmentFill(2, 10, 9), 0.0f);
    EXPECT_FLOAT_EQ(ProgressController::SegmentFill(2, 10, 14), 0.5f);
    EXPECT_FLOAT_EQ(ProgressController::SegmentFill(10, 10, 101), 1.0f);
}

TEST(MainScreenCardTest, CardsFarFromTheViewAreOff) {
    ScrollPackController::ListView grid;
    grid.OrientationVertical = true;
    grid.Cell = {300, 360};
    grid.Spacing = 24;
    grid.CountAdd = 2;
    grid.CountActive = 4;
    // At the top: rows 0..2 before none, 3 rows + 4 cards after.
    EXPECT_EQ(ScrollPackController::ActiveRange(grid, 0, 40), std::make_pair(0, 10));
    // Ten rows down: from three rows before to three rows and CountActive after.
    EXPECT_EQ(ScrollPackController::ActiveRange(grid, 10 * 384.f + 5, 40), std::make_pair(14, 30));
    EXPECT_EQ(ScrollPackController::ActiveRange(grid, 1e6f, 40), std::make_pair(40, 40));
}
