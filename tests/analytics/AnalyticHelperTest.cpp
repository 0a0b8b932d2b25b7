// The start-up records: retention marks over days 0..30, the marks of a return after some
// days (each once, in order), what the first start of a new app version repeats and what not.
#include "analytics/AnalyticHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticManager.h"
#include "persistence/DataTestSupport.h"
#include "persistence/SaveManager.h"

namespace {

// Records each record as "key" or "key day=N" / "profile key=value" / "resource id".
class RecordingManager final : public IAnalyticsManager {
public:
    // Records at once instead of queueing, so Lines keeps the order of the helper's calls.
    // Parameters follow in the container's order, and the second argument is ignored.
    void TrackEvent(const AnalyticEventContainer& r, bool) override {
        std::string line = r.Key;
        for (const auto& [name, value] : r.Container) line += " " + name + "=" + AnalyticValues::Text(value);
        Lines.push_back(line);
    }
    void TrackProfile(const AnalyticEventPlayer& r, bool) override {
        Lines.push_back("profile " + r.Key + "=" + AnalyticValues::Text(r.Value));
    }
    // Keeps the item id, not the key, because the item tells what the resource record was about.
    void TrackResource(const AnalyticEventResource& r, bool) override { Lines.push_back("resource " + r.ItemId); }
    bool MoveNext() override { return false; }
    std::vector<std::shared_ptr<IAnalyticHandler>>& AnalyticHandlers() override { return _handlers; }
    std::vector<std::string> Lines;

private:
    // Stays empty; it exists because the interface hands out a reference to a list.
    std::vector<std::shared_ptr<IAnalyticHandler>> _handlers;
};

// A mark is due only once its day is fully past: on day 2 the result is {1}, on day 14 it is still
// 1 to 7, and 14 joins on day 15. The first argument is the index of the first mark not yet
// reported.
TEST(AnalyticHelper, RetentionMarksOverDaysZeroToThirty) {
    const std::vector<int> marks{1, 2, 3, 4, 5, 6, 7, 14, 28};
    for (int days = 0; days <= 30; ++days) {
        SCOPED_TRACE(days);
        std::vector<int> expected;
        for (int m : marks)
            if (m < days) expected.push_back(m);
        EXPECT_EQ(AnalyticHelper::RetentionDue(0, days), expected);
        // Marks already reported (the stored index) are not reported again.
        std::vector<int> later(expected.size() > 3 ? expected.begin() + 3 : expected.end(), expected.end());
        // Index 3 skips the marks 1, 2 and 3, so day 5 leaves {4}. With three or fewer marks due
        // the list is empty.
        EXPECT_EQ(AnalyticHelper::RetentionDue(3, days), later);
    }
}

// Every Start() in a test shares one prefs file and one hand-moved time, so what an earlier start
// stored decides what a later one reports.
class StartUp : public ::testing::Test {
protected:
    // Plays one launch with a new SaveManager and helper, and returns its records. The callback
    // sets the sent flag, as a real sender would, so a later start of the same version does not
    // ask again. "device id" is appended last: it tells that the callback ran, not when.
    std::vector<std::string> Start(const std::string& version = "1.0") {
        SaveManager save(prefs.Get(), GameClock([this] { return now.ToTimeT(); }));
        save.SetVersion(version);
        RecordingManager records;
        int deviceIds = 0;
        AnalyticHelper helper({&records, &save, [this] { return now; }, 200, [&] {
                                   ++deviceIds;
                                   save.SetIsSendDeviceId(true);
                               }});
        helper.StartUpCheck();
        if (deviceIds) records.Lines.push_back("device id");
        return records.Lines;
    }
    data_test::PrefsFile prefs;
    DateTime now = *DateTime::FromCivil(2026, 12, 1, 10, 0);
};

TEST_F(StartUp, TheFirstRunAReturnTwoDaysLaterAndOneThirtyDaysLater) {
    std::vector<std::string> first = Start();
    // Checked entry by entry because the player id is generated; only its prefix can be compared.
    EXPECT_EQ(first[0], "open_game");
    EXPECT_EQ(first[1], "resource startMoney");
    EXPECT_EQ(first[2], "new_install");
    EXPECT_EQ(first[3].rfind("profile unique_id_player=", 0), 0u);
    EXPECT_EQ(first[4], "profile days_in_game=0");
    EXPECT_EQ(first[5], "device id");

    // 49 hours are two whole days and an hour, which gives days_in_game=2 and makes only mark 1
    // due.
    now = now + TimeSpan::FromHours(49);
    EXPECT_EQ(Start(), (std::vector<std::string>{"open_game", "retention day=1", "profile days_in_game=2"}));
    // Day 30 in all. Mark 1 is already stored as reported, so the other eight come in one start,
    // in ascending order.
    now = now + TimeSpan::FromDays(28);
    EXPECT_EQ(Start(), (std::vector<std::string>{"open_game", "retention day=2", "retention day=3", "retention day=4",
                                                 "retention day=5", "retention day=6", "retention day=7",
                                                 "retention day=14", "retention day=28", "profile days_in_game=30"}));
}

TEST_F(StartUp, AnUpdateIsANewInstallButRepeatsNoRetentionMark) {
    Start();
    now = now + TimeSpan::FromDays(3);
    Start(); // days 1 and 2 reported
    now = now + TimeSpan::FromDays(1);
    // The fourth day after the install would make mark 3 due, but the new version restarts the day
    // count at 0, so no mark is sent. The start money is not granted again either.
    std::vector<std::string> update = Start("1.1");
    // Entry 2 is compared with itself, which leaves its text open while the list's length and the
    // other entries are still checked.
    EXPECT_EQ(update, (std::vector<std::string>{"open_game", "new_install", update[2], "profile days_in_game=0",
                                                "device id"}));
    // Days now count from the update; the marks go on from day 3.
    now = now + TimeSpan::FromDays(5);
    // Five days after the update the marks below 5 are due; 1 and 2 were reported under the old
    // version, which leaves 3 and 4.
    EXPECT_EQ(Start("1.1"), (std::vector<std::string>{"open_game", "retention day=3", "retention day=4",
                                                      "profile days_in_game=5"}));
}

} // namespace

namespace {

TEST(AnalyticHelper, TimeSpentKeysFollowTheWaitsAndTheDivider) {
    // Building the key needs neither a manager nor a save, so empty options are enough.
    AnalyticHelper helper({});
    EXPECT_EQ(helper.TimeSpentKey(60), "time_spent_1");
    EXPECT_EQ(helper.TimeSpentKey(1800), "time_spent_30");
    EXPECT_EQ(helper.TimeSpentKey(119.9f), "time_spent_1") << "whole seconds, integer division";
    helper.divider = 0; // no division rather than a crash
    // {0} is where the number goes. With the divider at 0 the 90 seconds are put in undivided.
    helper.timeSpentTemp = "spent_{0}s";
    EXPECT_EQ(helper.TimeSpentKey(90), "spent_90s");
}

} // namespace
