// The analytics records of the level flow and the main screen, read back from the JSON-lines
// files the desktop analytics services write in the data folder after a headless run.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "e2e/FlowHarness.h"
#include "analytics/AnalyticsController.h"
#include "support/LogCapture.h"
#include "engine/Json.h"
#include "packs/PackTestSupport.h"
#include "persistence/MoneyManager.h"
#include "platform/local/JsonLinesAnalyticsService.h"
#include "support/JsonLines.h"
#include "support/LocalHttpServer.h"

namespace {

// Every line of one service's file.
std::vector<engine::Json> Lines(const std::string& path) { return glimmo_test::JsonLines(path); }

// Keeps the order of the file, so found[0] is the earliest record of that name. Records without a
// name are passed over unless an empty name is asked for. The matches are copied, which lets
// callers pass a temporary such as Metrica() directly.
std::vector<engine::Json> Named(const std::vector<engine::Json>& lines, const std::string& name) {
    std::vector<engine::Json> found;
    for (const auto& l : lines)
        if (l.value("name", "") == name) found.push_back(l);
    return found;
}

// Returns the keys in the order the Json object iterates them, so comparing the result with a list
// checks order as well as presence. A record without parameters gives an empty list.
std::vector<std::string> ParameterNames(const engine::Json& line) {
    std::vector<std::string> names;
    if (line.contains("parameters"))
        for (auto it = line["parameters"].begin(); it != line["parameters"].end(); ++it) names.push_back(it.key());
    return names;
}

// Each call of Metrica() or Firebase() reads the file afresh, and the result does not grow
// afterwards. Records still in the queue are not in the file yet, so a test calls Drain() first
// and then takes its copy.
class AnalyticsEventsTest : public flow_test::FlowHarness {
protected:
    std::vector<engine::Json> Metrica() { return Lines(h.Data(JsonLinesAnalyticsService::MetricaFileName)); }
    std::vector<engine::Json> Firebase() { return Lines(h.Data(JsonLinesAnalyticsService::FirebaseFileName)); }
    // Lets the once-a-frame pump send what is queued.
    void Drain() { h.Step(60); }
};

TEST_F(AnalyticsEventsTest, LevelStartAndFinishCarryTheLevelAndItsPlayTime) {
    OpenPack("animals");
    ASSERT_TRUE(F().IsLevelBuilt());
    // Copied while the level is still the current one, because solving it may change what
    // CurrentLevel refers to before the records are compared.
    const std::string word = F().CurrentLevel->Word();
    // Play time is counted on the wall clock, in whole seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    Script("solve\n");
    Drain();
    const auto metrica = Metrica();

    auto started = Named(metrica, "level_started");
    ASSERT_EQ(started.size(), 1u);
    // The exact parameters, in order, with no "timer" outside the event pack.
    EXPECT_EQ(ParameterNames(started[0]), (std::vector<std::string>{"pack", "level", "moneyLeft", "mechanics", "language",
                                                                   "freeTaps", "word", "isEvent"}));
    const engine::Json& p = started[0]["parameters"];
    EXPECT_EQ(p["pack"], "animals");
    // Parameter values are written as text, numbers and booleans included, so the comparisons here
    // are with strings. The first level of a pack is "0".
    EXPECT_EQ(p["level"], "0");
    EXPECT_EQ(p["mechanics"], "clicks");
    EXPECT_EQ(p["language"], "en");
    EXPECT_EQ(p["word"], word);
    EXPECT_EQ(p["isEvent"], "false");
    EXPECT_FALSE(p["freeTaps"].get<std::string>().empty());

    auto finished = Named(metrica, "level_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(ParameterNames(finished[0]), (std::vector<std::string>{"pack", "level", "moneyLeft", "mechanics", "language",
                                                                    "freeTaps", "word", "playTime", "isEvent"}));
    const std::string playTime = finished[0]["parameters"]["playTime"];
    // The fixed length makes the cuts below valid: "00:00:02" splits into "00:00:" and "02", which
    // stoi reads as 2. The prefix check also means the level must be finished within a minute of
    // real time.
    ASSERT_EQ(playTime.size(), 8u) << playTime; // hh:mm:ss
    EXPECT_EQ(playTime.substr(0, 6), "00:00:");
    EXPECT_GE(std::stoi(playTime.substr(6)), 2) << playTime;
    // Finishing clears the stored time of the pack, so the next level does not start with the
    // seconds of this one.
    EXPECT_EQ(Saves().GetLevelTimeSpan("animals"), TimeSpan::Zero());

    EXPECT_EQ(Named(metrica, "pack_started").size(), 1u);
    auto completed = Named(metrica, "completed_levels");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["type"], "counter");

    // Both services get the level records; letter taps are AppMetrica's only.
    const auto firebase = Firebase();
    EXPECT_EQ(Named(firebase, "level_started").size(), 1u);
    EXPECT_EQ(Named(firebase, "level_finished").size(), 1u);
    EXPECT_FALSE(Named(metrica, "select_letter").empty());
    EXPECT_TRUE(Named(firebase, "select_letter").empty());
}

// The pause happens only in the first visit, and the level is solved right after the second one
// begins. A play time of at least one second at the finish therefore has to include what Back()
// saved.
TEST_F(AnalyticsEventsTest, LeavingMidLevelKeepsItsTimeForTheNextVisit) {
    OpenPack("animals");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    F().Back();
    WaitForMainScreen();
    EXPECT_GE(Saves().GetLevelTimeSpan("animals"), TimeSpan::FromSeconds(1));
    OpenPack("animals");
    Script("solve\n");
    Drain();
    auto finished = Named(Metrica(), "level_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_GE(std::stoi(finished[0]["parameters"]["playTime"].get<std::string>().substr(6)), 1);
    // Each visit to the level records a start, so two visits give two, while the pack counts as
    // started only the first time.
    EXPECT_EQ(Named(Metrica(), "level_started").size(), 2u);
    EXPECT_EQ(Named(Metrica(), "pack_started").size(), 1u);
}

// The main screen: the daily bonus, and buying a pack for coins (start, then finish, spend and
// the downloaded-pack count once it has loaded).
TEST_F(AnalyticsEventsTest, DailyBonusAndPackPurchase) {
    // Lives until the end of the test, because the pack's archive is fetched from it after the
    // purchase is confirmed further down.
    LocalHttpServer server;
    server.Serve("/packs/garden.zip", pack_test::PackArchive({"tree", "leaf"}));
    auto catalogue = engine::ParseJson(*engine::Files::ReadFile(h.Data("config.json")));
    ASSERT_TRUE(catalogue);
    (*catalogue)["version"] = "9.0.0";
    // The 3 and the 150 come back as "version" and "coins" in the purchase records, so a change
    // here has to be repeated in the expected values below.
    engine::Json garden = pack_test::PackJson({"garden", 3, 150, 2, false, server.Url("/packs/garden.zip")});
    garden["url_icon"] = "animals";
    (*catalogue)["packs"].push_back(garden);
    // The changed catalogue has to be in the data folder before the restart, since the new run is
    // the one that must find the garden pack in it.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(h.Data("config.json"), engine::DumpJson(*catalogue)));
    h.Paced = true;
    h.Restart([](GameApp& app) {
        SaveManager& save = *app.Services().SaveManager;
        save.SetTutorialPackActivity(false);
        // A bonus date one day in the past makes the daily bonus due in the new run, which is what
        // opens the MoneyDialog waited for below. The 200 coins cover the price of 150 even
        // without the bonus.
        save.SetNextDateBonus(save.Now().AddDays(-1));
        MoneyManager(save).SetMoneyNotSaveDate(200);
    });
    // Read from the settings, so the expected record follows the configured amount and the test
    // needs no fixed number.
    const int bonus = h.Context().Setting->dailyBonus;
    ASSERT_TRUE(h.RunUntil([this] { return h.Find("Dialogs/MoneyDialog/Content/ButtonOne") != nullptr; }, 3));
    h.Seconds(0.5);
    h.Tap("Dialogs/MoneyDialog/Content/ButtonOne");
    h.Seconds(1);

    auto* main = dynamic_cast<MainController*>(h.Context().MainController);
    ASSERT_NE(main, nullptr);
    std::shared_ptr<Pack> pack = main->PacksManager()->FindPack("garden");
    ASSERT_TRUE(pack && pack->View());
    ASSERT_EQ(h.script->TapNode(*pack->View()->GetNode().FindChild("Face")), "");
    // The condition itself does the tapping: TryTap is repeated until it returns an empty string,
    // and RunUntil then stops. The button is thus pressed once, as soon as it can be.
    ASSERT_TRUE(h.RunUntil([this] { return h.TryTap("Dialogs/PurchasedDialog/Content/ButtonOne").empty(); }, 3));
    // The purchase is stored only after the archive has loaded, so this wait covers the download.
    // Reading the records sooner could miss the finish, the spending and the pack count.
    ASSERT_TRUE(h.RunUntil([this] { return Saves().GetPurchasedPack("garden"); }, 6));
    Drain();
    const auto metrica = Metrica();

    auto earn = Named(metrica, "earn_coins");
    ASSERT_EQ(earn.size(), 1u);
    EXPECT_EQ(earn[0]["parameters"],
              engine::Json({{"itemType", "coreGameplay"}, {"itemId", "dailyBonus"}, {"value", std::to_string(bonus)},
                            {"place", "dailyBonus"}}));
    EXPECT_EQ(ParameterNames(earn[0]), (std::vector<std::string>{"itemType", "itemId", "value", "place"}));

    // One expected object serves both records, so the start and the finish must describe the
    // purchase identically.
    const engine::Json buy = {{"pack", "garden"}, {"type", "coins"}, {"coins", "150"}, {"version", "3"}};
    auto start = Named(metrica, "pack_buy_start");
    auto finish = Named(metrica, "pack_buy_finish");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(start[0]["parameters"], buy);
    EXPECT_EQ(finish[0]["parameters"], buy);
    EXPECT_EQ(ParameterNames(start[0]), (std::vector<std::string>{"pack", "type", "coins", "version"}));

    auto spent = Named(metrica, "spent_coins");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0]["parameters"],
              engine::Json({{"itemType", "buyPack"}, {"itemId", "garden"}, {"value", "150"}, {"place", "main"}}));
    EXPECT_EQ(Named(metrica, "downloaded_packs").size(), 1u);

    // Order: the start before the download, the rest after it.
    auto index = [&](const std::string& name) {
        // Gives the position of the first record with that name, or -1 if there is none. A missing
        // start would give -1 and slip through the comparison below, which is why the sizes are
        // asserted to be 1 beforehand.
        for (size_t i = 0; i < metrica.size(); ++i)
            if (metrica[i].value("name", "") == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index("pack_buy_start"), index("pack_buy_finish"));
    // Firebase gets the mask-3 records too, but never the AppMetrica-only pack count; the coin
    // resource records (mask 4) reach no service.
    const auto firebase = Firebase();
    EXPECT_EQ(Named(firebase, "pack_buy_finish").size(), 1u);
    EXPECT_EQ(Named(firebase, "spent_coins").size(), 1u);
    EXPECT_EQ(Named(firebase, "earn_coins").size(), 1u);
    EXPECT_TRUE(Named(firebase, "downloaded_packs").empty());
}

} // namespace

namespace {

TEST_F(AnalyticsEventsTest, StartUpRecordsAndARetentionMarkTwoDaysLater) {
    Drain();
    auto first = Metrica();
    EXPECT_EQ(Named(first, "open_game").size(), 1u);
    EXPECT_EQ(Named(first, "new_install").size(), 1u);
    EXPECT_EQ(Named(first, "unique_id_player").size(), 1u);
    EXPECT_EQ(Named(first, "days_in_game").size(), 1u);
    EXPECT_TRUE(Named(first, "retention").empty());
    auto screens = Named(first, "screen_view");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0]["parameters"]["type"], "main");
    EXPECT_EQ(Named(Firebase(), "new_install").size(), 1u);
    // 49 hours are two days and one hour, so the second run begins past the two-day point counted
    // from now.
    const DateTime later = DateTime::FromTimeT(std::time(nullptr)) + TimeSpan::FromHours(49);
    // Ends the first run before the next one starts. GoogleTest calls TearDown() once more after
    // the body, so it has to bear a second call.
    TearDown();
    h.Restart([later](GameApp& app) { app.Services().Clock.SetNow(later, [] { return 0.0; }); });
    Drain();
    auto second = Metrica();
    // The second run appends to the same file, so these counts cover both runs: 2 means one new
    // record, and 1 means the second start added none.
    EXPECT_EQ(Named(second, "open_game").size(), 2u) << "one a start";
    EXPECT_EQ(Named(second, "new_install").size(), 1u) << "once a version";
    auto retention = Named(second, "retention");
    ASSERT_EQ(retention.size(), 1u);
    EXPECT_EQ(retention[0]["parameters"]["day"], "1");
}

} // namespace

namespace {

TEST_F(AnalyticsEventsTest, ALevelsRewardGoesWithItsCoinMovement) {
    // The resource record is looked for in the log and not in a service's file, so logging must be
    // on, and the capture in place, before the level is played.
    h.app->Services().Analytics->EnableLogging();
    glimmo_test::LogCapture log;
    OpenPack("animals");
    Script("solve\nwait 3\n");
    Drain();
    const auto earn = Named(Metrica(), "earn_coins");
    ASSERT_FALSE(earn.empty());
    EXPECT_EQ(earn[0]["parameters"]["itemId"], "levelReward");
    // Matched as raw text, so the order of the fields and the spacing of the logged record are
    // part of the check.
    EXPECT_TRUE(log.Contains(R"("IsSpent":false,"ItemType":"coreGameplay","ItemId":"levelReward"})")) << "its resource record";
}

} // namespace

namespace {

TEST_F(AnalyticsEventsTest, TheCatalogueVersionIsInTheProfileAndItsChangesAreReported) {
    auto* main = dynamic_cast<MainController*>(h.Context().MainController);
    ASSERT_NE(main, nullptr);
    // The events are raised by hand in place of loading a newer catalogue, so this covers the path
    // from the event to the records and not the detection of a change. The arguments are the old
    // value, then the new.
    main->PacksManager()->OnCatalogueVersionChanged.Invoke("1.0.0", "1.1.0");
    main->PacksManager()->OnPackVersionChanged.Invoke("animals", 1, 2);
    Drain();
    const auto metrica = Metrica();
    const auto versions = Named(metrica, "version_packages");
    // The first record was written when the game started, before this test did anything, so the
    // one caused by the event is at index 1.
    ASSERT_EQ(versions.size(), 2u) << "at start and after the change";
    EXPECT_EQ(versions[1]["value"], "1.1.0");
    const auto change = Named(metrica, "version_packages_change");
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(ParameterNames(change[0]), (std::vector<std::string>{"from", "to"}));
    EXPECT_EQ(change[0]["parameters"]["to"], "1.1.0");
    const auto pack = Named(metrica, "version_pack_change");
    ASSERT_EQ(pack.size(), 1u);
    EXPECT_EQ(ParameterNames(pack[0]), (std::vector<std::string>{"from", "to", "pack"}));
    EXPECT_EQ(pack[0]["parameters"]["pack"], "animals");
}

} // namespace

namespace {

TEST_F(AnalyticsEventsTest, TimeSpentMarksComeAfterTheirWaitsAddUp) {
    // The file is read again at every check of the condition. The limit of 70 s leaves some room
    // beyond the expected minute.
    ASSERT_TRUE(h.RunUntil([this] { return !Named(Metrica(), "time_spent_1").empty(); }, 70))
        << "a minute into the run";
    Drain();
    EXPECT_EQ(Named(Firebase(), "time_spent_1").size(), 1u);
    // The second wait starts at the first mark: 230 s are short of 240, and the 15 s added later
    // make 245, which is past it. Drain() advances the game too, so lengthening it would eat into
    // the gap of 10 s.
    h.Seconds(230);
    Drain();
    EXPECT_TRUE(Named(Metrica(), "time_spent_4").empty()) << "the next wait is 240 s";
    h.Seconds(15);
    Drain();
    EXPECT_EQ(Named(Metrica(), "time_spent_4").size(), 1u);
}

} // namespace

namespace {

TEST_F(AnalyticsEventsTest, OpeningAPacksProgressPanelIsAScreenView) {
    OpenPack("animals");
    Drain();
    // The main screen writes screen_view records as well, so they are sorted by type before
    // counting. Exactly one must be left, which also rules out a second report for the same
    // opening.
    std::vector<engine::Json> progress;
    for (const auto& line : Named(Metrica(), "screen_view"))
        if (line["parameters"]["type"] == "progress") progress.push_back(line);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(ParameterNames(progress[0]), (std::vector<std::string>{"type", "pack", "isEvent"}));
    EXPECT_EQ(progress[0]["parameters"]["pack"], "animals");
    EXPECT_EQ(progress[0]["parameters"]["isEvent"], "false");
}

} // namespace
