/*
 * Exercises the weekly event from its single rules up to whole weeks: the Monday 04:00 boundary
 * and countdown texts, the pack configuration, the shuffled plan of a mixed week, the rotation of
 * packs and game modes, and stage rewards. The plain tests call the rules directly, while those on
 * the fixture run a WeeklyEventController over a SaveManager, a data folder and a clock that the
 * test moves. Their usual cycle is to move the clock or edit the save, call Restart, then Start,
 * and look at what the new controller decided. That controller knows earlier weeks only through
 * the save and the pack folders.
 */
#include "events/WeeklyEventController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Files.h"
#include "events/EventRandPackManager.h"
#include "events/LoadEventJson.h"
#include "events/StageRewardController.h"
#include "events/TimeFormatter.h"
#include "events/WeeklyEventTimeManager.h"
#include "model/GameSettings.h"
#include "model/Setting.h"
#include "model/TimeForms.h"
#include "packs/PackManager.h"
#include "persistence/DataTestSupport.h"

namespace {

using GameMode = GameModeController::GameMode;
using data_test::LocalTime;

// The result of FromCivil is dereferenced unchecked, so pass only dates and times that exist.
DateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return *DateTime::FromCivil(y, mo, d, h, mi, s); }

// Keeps the order of the list, which decides the order of the weeks, and yields "[]" for an empty
// one. Names go into the JSON unescaped, so they must not contain quotes or backslashes.
std::string Config(const std::vector<std::pair<std::string, int>>& packs) {
    std::string text = "[";
    for (size_t i = 0; i < packs.size(); ++i)
        text += (i ? "," : "") + std::string("{\"name\":\"") + packs[i].first + "\",\"url\":\"http://127.0.0.1:1/" +
                packs[i].first + ".zip\",\"version\":" + std::to_string(packs[i].second) + "}";
    return text + "]";
}

// The id "event" in this record is not the one the weekly pack ends up with: the rotation tests
// see ids such as "ev_a", taken from the configuration.
const std::string Template = R"({"version":"1","packs":[{"id":"event","version":1,"url_zip":"","url_icon":"event",
  "url_promo":"promo_event","price":0,"type":1,"title":{"en":"Weekly event"},"description":{"en":"New"},"hidden":false}]})";

// --- week boundaries and countdown texts ------------------------------------------------

TEST(WeeklyEventTime, WeekStartsOnMondayAtFour) {
    // The boundary belongs to the new week: 21 December 04:00 maps to itself, while 03:59 still
    // maps to 14 December. The month and year rows check that stepping back to Monday is calendar
    // arithmetic and not just a smaller day number.
    struct Case {
        DateTime time, weekStart;
    } cases[] = {
        {At(2026, 12, 20, 23, 59), At(2026, 12, 14, 4, 0)}, // Sunday night: still last week
        {At(2026, 12, 21, 3, 59), At(2026, 12, 14, 4, 0)},  // Monday before four
        {At(2026, 12, 21, 4, 0), At(2026, 12, 21, 4, 0)},
        {At(2026, 12, 21, 4, 1), At(2026, 12, 21, 4, 0)},
        {At(2026, 12, 27, 12, 0), At(2026, 12, 21, 4, 0)},
        {At(2026, 3, 2, 3, 0), At(2026, 2, 23, 4, 0)},      // across a month end
        {At(2027, 1, 1, 10, 0), At(2026, 12, 28, 4, 0)},    // across a year end
        {At(2027, 1, 4, 3, 59), At(2026, 12, 28, 4, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(WeeklyEventTimeManager::WeekStart(c.time), c.weekStart) << TimeForms::FormatDate(c.time);
}

TEST(WeeklyEventTime, FormatsTimeLeftForCardAndPromotion) {
    const std::array<std::string, 3> card = {"d", "h", "m"};
    const std::array<std::string, 3> promo = {"d", "h", "min"};
    // Leading units that are zero are skipped, and the last argument of Format limits how many
    // units follow. With two units, 2 days 5 hours gives "2d 5h", and exactly one day still shows
    // its zero hours as "1d 0h". Seconds are cut off, so 59 s and negative spans both give an
    // empty text.
    struct Case {
        TimeSpan span;
        std::string cardText, promoText;
    } cases[] = {
        {TimeSpan::FromDays(2) + TimeSpan::FromHours(5), "2d", "2d 5h"},
        {TimeSpan::FromHours(5) + TimeSpan::FromMinutes(3), "5h", "5h 3min"},
        {TimeSpan::FromMinutes(45) + TimeSpan::FromSeconds(30), "45m", "45min"},
        {TimeSpan::FromDays(1), "1d", "1d 0h"},
        {TimeSpan::FromSeconds(59), "", ""},
        {TimeSpan::FromSeconds(-5), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormatter::Format(c.span, card, "", 1), c.cardText);
        EXPECT_EQ(TimeFormatter::Format(c.span, promo, " ", 2), c.promoText);
    }
}

// --- the configuration ------------------------------------------------------------------

TEST(LoadEventJson, RejectsUnusableConfigurations) {
    for (const char* text : {"", "not json", "{}", "[]", "null", R"([{"name":"../up","url":"u","version":1}])",
                             R"([{"name":"a","version":1}])", R"([{"name":"a","url":"u","version":"1"}])"}) {
        // Declared inside the loop so that a message left by one text cannot satisfy the check for
        // the next.
        std::string error;
        EXPECT_FALSE(LoadEventJson::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Unusable entries are dropped, the rest stays in order.
    auto entries = LoadEventJson::Parse(R"([{"name":"a/b","url":"u","version":1},{"name":"b","url":"ub","version":2},
        {"name":"b","url":"again","version":3},{"name":"c","url":"uc","version":1}])");
    ASSERT_TRUE(entries);
    // Four entries shrink to two: "a/b" is refused for its slash, and of the two entries named "b"
    // the first wins, keeping url "ub" and version 2.
    EXPECT_EQ(*entries, (std::vector<LoadEventJson::PackInfo>{{"b", "ub", 2}, {"c", "uc", 1}}));
}

// Keeps what survives a simulated restart (preferences, pack folders, time, settings, random
// engine) apart from _save and _event, which a restart throws away. The constructor ends in
// Restart, so a test begins with a usable _save but no controller, and can prepare the stored
// state before it calls Start.
class EventTest : public ::testing::Test {
protected:
    EventTest() : _zone("GLM-3") {
        // The packs live one level below the folder that holds prefs.db, so a pack id of ".."
        // would point at the preferences themselves.
        engine::Files::SetDataDir(_prefs.Dir().Path("data"));
        std::filesystem::create_directories(_prefs.Dir().Path("data"));
        _setting.eventConfig = Config({{"ev_a", 1}, {"ev_b", 1}, {"ev_c", 1}});
        Restart();
    }
    // The data directory is set globally, not per object, so it must not keep pointing at this
    // fixture's folder once the test is over.
    ~EventTest() override { engine::Files::SetDataDir(""); }
    // Tears down in order of dependence: the controller holds a pointer to the save, and the save
    // is built on the preferences that Reopen replaces. References obtained from Start are dead
    // after this call. Time, settings and the random engine carry on unchanged.
    void Restart() {
        _event.reset();
        _save.reset();
        _prefs.Reopen();
        _save = std::make_unique<SaveManager>(_prefs.Get(), Clock(), &_setting);
        _save->SetLanguageProvider([] { return std::string("en"); });
    }
    // The lambda reads _now when it is called, not when the clock is made, so MoveDays also
    // reaches objects that already hold a clock.
    GameClock Clock() { return GameClock([this] { return _now; }); }
    // Builds a controller on the current _save, replacing any earlier one, so a reference from a
    // previous Start dies here too. It draws from the shared _random, which is why repeated starts
    // continue one random sequence instead of repeating the same draws.
    WeeklyEventController& Start() {
        _event.reset();
        WeeklyEventController::Options options;
        options.Save = _save.get();
        options.Clock = Clock();
        options.Random = &_random;
        options.Settings = &_settings;
        options.TemplateText = Template;
        _event = std::make_unique<WeeklyEventController>(std::move(options));
        return *_event;
    }
    // The event pack's folder with a levels file of n levels named prefix0, prefix1 ...
    void PutPack(const std::string& id, int n, const std::string& prefix) {
        std::filesystem::create_directories(_prefs.Dir().Path("data/" + id));
        // With n = 2 and prefix "b" the file lists cards "b0" and "b1" with the words "w0" and
        // "w1". The card name thus tells both the pack and the position a level was read from.
        std::string text = R"({"levels":[)";
        for (int i = 0; i < n; ++i)
            text += (i ? "," : "") + std::string(R"({"name_card":")") + prefix + std::to_string(i) +
                    R"(","word":{"en":"w)" + std::to_string(i) + "\"}}";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the method returns. An existing levels file is overwritten.
        std::ofstream(_prefs.Dir().Path("data/" + id + "/levels.json")) << text << "]}";
    }
    // The download of the week's pack finishes.
    void Download(WeeklyEventController& event) {
        // Copied, not referenced, because CheckNextLoading below works on the same controller and
        // may change its pack.
        const std::string id = event.WeeklyPack()->Id();
        // 101 levels, numbered 0 to 100, match the length of a mixed week's plan, so whichever
        // level the plan draws exists in every downloaded pack. The files are in place before the
        // controller is told about them.
        PutPack(id, 101, id + "_");
        event.CheckNextLoading(id);
    }
    // A day is a fixed 86400 s here, so the local hour stays at 10:00 only as long as the zone has
    // no clock change.
    void MoveDays(int days) { _now += static_cast<std::time_t>(days) * 86400; }

    // Declaration order matters: _zone has to be in force before the initialiser of _now converts
    // a local time. _save and _event come last so that they are destroyed before the objects they
    // point to.
    data_test::TimeZone _zone;
    data_test::PrefsFile _prefs;
    Setting _setting;
    GameSettings _settings;
    std::mt19937 _random{7};
    std::time_t _now = LocalTime(2026, 12, 23, 10, 0); // a Wednesday
    std::unique_ptr<SaveManager> _save;
    std::unique_ptr<WeeklyEventController> _event;
};

TEST_F(EventTest, NextPackFollowsTheUsedList) {
    // The next pack is the first configured one missing from the used list, not the one after the
    // last used: "a" and "c" used gives "b". Unknown names such as "x" use nothing up, and a fully
    // used list gives no pack, which is what leads to a mixed week.
    LoadEventJson loader(Pack::Info{}, Config({{"a", 1}, {"b", 1}, {"c", 1}}));
    struct Case {
        std::vector<std::string> used;
        std::optional<std::string> next;
    } cases[] = {{{}, "a"}, {{"a"}, "b"}, {{"a", "c"}, "b"}, {{"a", "b", "c"}, std::nullopt}, {{"x", "y"}, "a"}};
    for (const Case& c : cases) {
        auto next = loader.GetNextPack(true, c.used, *_save);
        EXPECT_EQ(next ? std::optional(next->Id) : std::nullopt, c.next);
    }
    LoadEventJson empty(Pack::Info{}, "[]");
    EXPECT_FALSE(empty.GetNextPack(true, {}, *_save));
    EXPECT_FALSE(empty.GetCurrentPack(false, "a", *_save));
}

TEST_F(EventTest, DroppedPacksLoseOnlyTheirOwnFolder) {
    PutPack("ev_b", 3, "b");
    PutPack("keep", 3, "k");
    LoadEventJson now(Pack::Info{}, Config({{"ev_a", 1}, {"ev_c", 1}}));
    // The first argument is the old configuration. "ev_a" is still configured and "ev_b" is not,
    // so only the latter goes. The ids ".." and "" would resolve to the parent folder and to the
    // data folder itself; the checks on prefs.db and "keep" show that neither is deleted.
    now.RemoveDropped({{"ev_a", "u", 1}, {"ev_b", "u", 1}, {"..", "u", 1}, {"", "u", 1}}, *_save);
    EXPECT_FALSE(PackManager::Exists("ev_b"));
    EXPECT_TRUE(_save->GetPackNotLoad("ev_b"));
    EXPECT_TRUE(PackManager::Exists("keep"));
    EXPECT_TRUE(std::filesystem::exists(_prefs.Dir().Path("prefs.db")));
}

// --- the mixed week's plan --------------------------------------------------------------

TEST_F(EventTest, PlanTakesPacksInTurnWithShuffledLevels) {
    for (const std::vector<std::string>& names : {std::vector<std::string>{"a", "b"}, {"a", "b", "c"}, {"only"}}) {
        EventRandPackManager maker(101, *_save, _random);
        const auto plan = maker.GetNextPack(names);
        ASSERT_EQ(plan.size(), 101u);
        std::vector<int> levels;
        for (size_t i = 0; i < plan.size(); ++i) {
            // Slots are dealt out in turn: with three packs, slot 100 goes to names[1], since 100
            // % 3 = 1.
            EXPECT_EQ(plan[i].PackId, names[i % names.size()]);
            levels.push_back(plan[i].Level);
        }
        std::sort(levels.begin(), levels.end());
        // Sorted, the levels are exactly 0 to 100, so a level number occurs once in the whole plan
        // and not once per pack. With two packs the first fills 51 slots and the second 50, and
        // they never share a number.
        for (int i = 0; i < 101; ++i) EXPECT_EQ(levels[i], i);
        EXPECT_EQ(maker.GetCurrentPack(), plan) << "stored";
    }
    // The same seed draws the same plan; a stored plan that is too short counts as none.
    std::mt19937 one(3), two(3);
    EXPECT_EQ(EventRandPackManager(101, *_save, one).GetNextPack({"a", "b"}),
              EventRandPackManager(101, *_save, two).GetNextPack({"a", "b"}));
    // Two entries where 101 are asked for.
    _save->SetRandPackPlan({{"a", 0}, {"b", 1}});
    EXPECT_FALSE(EventRandPackManager(101, *_save, _random).GetCurrentPack());
}

// --- the rotation -----------------------------------------------------------------------

TEST_F(EventTest, WeeksBringEachPackThenMixedWeeks) {
    WeeklyEventController& first = Start();
    ASSERT_TRUE(first.WeeklyPack());
    EXPECT_EQ(first.WeeklyPack()->Id(), "ev_a");
    EXPECT_TRUE(first.WeeklyPack()->NotLoad());
    EXPECT_TRUE(first.WeeklyPack()->Purchased());
    EXPECT_FALSE(first.IsRandomPack());
    // The week counts as begun only once its pack has arrived. Until then each start treats it as
    // new, which the test on starts without a download relies on.
    EXPECT_TRUE(first.TimeManager().IsNextWeek()) << "not recorded before the download";
    Download(first);
    EXPECT_FALSE(first.TimeManager().IsNextWeek());
    // From Wednesday 23 December 10:00 to Monday 28 December 04:00.
    EXPECT_EQ(first.TimeManager().TimeLeft(), TimeSpan::FromDays(4) + TimeSpan::FromHours(18));

    // A restart in the same week changes nothing.
    const GameMode mode = first.EventMode();
    // Level 7 serves as a marker for the player's progress, which the restart must leave alone.
    _save->SetCurrentLevelPack("ev_a", 7, "en", false);
    Restart();
    WeeklyEventController& again = Start();
    EXPECT_EQ(again.WeeklyPack()->Id(), "ev_a");
    EXPECT_FALSE(again.WeeklyPack()->NotLoad());
    EXPECT_EQ(again.EventMode(), mode);
    EXPECT_EQ(_save->GetCurrentLevelPack("ev_a", "en"), 7);

    std::vector<std::string> order;
    std::vector<GameMode> modes = {mode};
    // Two more weeks use up the configuration. Each one is downloaded as well, because a week is
    // not recorded before that.
    for (int week = 0; week < 2; ++week) {
        MoveDays(7);
        Restart();
        WeeklyEventController& next = Start();
        order.push_back(next.WeeklyPack()->Id());
        modes.push_back(next.EventMode());
        EXPECT_EQ(_save->GetCurrentLevelPack(next.WeeklyPack()->Id(), "en"), 0);
        Download(next);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ev_b", "ev_c"}));

    // Every pack had its week: a mixed week from all of them, from its first level.
    MoveDays(7);
    // Set beforehand so that the check below can show that starting a mixed week clears it. The
    // mixed week keeps the id of the last pack, "ev_c", and would otherwise inherit that pack's
    // state.
    _save->SetActivityCurrentLevelPackRepeatedPassage("ev_c", true);
    Restart();
    WeeklyEventController& mixed = Start();
    EXPECT_TRUE(mixed.IsRandomPack());
    EXPECT_EQ(mixed.WeeklyPack()->Id(), "ev_c");
    EXPECT_FALSE(_save->ActivityCurrentLevelPackRepeatedPassage("ev_c"));
    ASSERT_EQ(mixed.Plan().size(), 101u);
    std::set<std::string> sources;
    for (int n = 0; n <= 100; ++n) {
        auto level = mixed.GetRandomLevel(n);
        ASSERT_TRUE(level) << n;
        EXPECT_EQ(level->NumberLevel, n);
        // A level has two numbers: its place in the week and its place in the pack it came from.
        // If slot 1 holds level 5 of "ev_b", NumberLevel is 1 while the card is "ev_b_5", so this
        // compares the level really loaded with the plan.
        EXPECT_EQ(level->NameCard(), *mixed.GetRandomPackId(n) + "_" + std::to_string(mixed.Plan()[n].Level));
        sources.insert(*mixed.GetRandomPackId(n));
    }
    EXPECT_EQ(sources.size(), mixed.Loader().GetPacks().size());
    EXPECT_FALSE(mixed.GetRandomLevel(101));

    // The same mixed week after a restart keeps plan and mode; the next one draws anew.
    const auto plan = mixed.Plan();
    const GameMode mixedMode = mixed.EventMode();
    // Plan and mode were copied into locals above because this destroys the controller behind
    // "mixed".
    Restart();
    EXPECT_EQ(Start().Plan(), plan);
    EXPECT_EQ(_event->EventMode(), mixedMode);
    EXPECT_TRUE(_event->IsRandomPack());
    MoveDays(7);
    Restart();
    EXPECT_TRUE(Start().IsRandomPack());
    EXPECT_NE(_event->Plan(), plan);
}

TEST_F(EventTest, StartsWithoutDownloadDrawANewModeNeverOneOfTheLastThree) {
    std::vector<GameMode> draws;
    for (int start = 0; start < 12; ++start) {
        Restart();
        draws.push_back(Start().EventMode());
        EXPECT_EQ(_event->WeeklyPack()->Id(), "ev_a");
        // The save remembers at most three modes, the newest last. A mode can therefore return at
        // the fourth start after its draw at the earliest.
        const std::vector<int> previous = _save->PreviousModes();
        ASSERT_LE(previous.size(), 3u);
        EXPECT_EQ(previous.back(), static_cast<int>(draws.back()));
    }
    for (size_t i = 1; i < draws.size(); ++i)
        for (size_t back = 1; back <= 3 && back <= i; ++back)
            EXPECT_NE(draws[i], draws[i - back]) << "start " << i;
    // Modes turned off for the event are never drawn.
    _settings.turnedOffInEvent = {GameMode::Clicks, GameMode::Puck};
    // The controller was given a pointer to _settings, so the change above reaches the following
    // starts without being stored.
    for (int start = 0; start < 10; ++start) {
        Restart();
        const GameMode m = Start().EventMode();
        EXPECT_NE(m, GameMode::Clicks);
        EXPECT_NE(m, GameMode::Puck);
    }
}

TEST_F(EventTest, NewConfigurations) {
    WeeklyEventController& event = Start();
    Download(event);
    // Unusable texts change nothing.
    for (const char* bad : {"[]", "{", R"([{"name":"../x","url":"u","version":1}])"}) {
        event.CheckRemoteConfig(bad);
        EXPECT_EQ(_save->EventNewConfig(), "") << bad;
        EXPECT_EQ(event.WeeklyPack()->Id(), "ev_a");
    }
    // Added packs wait for the next week.
    const std::string added = Config({{"ev_a", 1}, {"ev_b", 1}, {"ev_c", 1}, {"ev_d", 1}});
    // The running configuration stays in force: the new text is only stored as pending, and "ev_d"
    // is not yet an event pack.
    event.CheckRemoteConfig(added);
    EXPECT_EQ(_save->EventNewConfig(), added);
    EXPECT_FALSE(event.IsEventPack("ev_d"));
    // A version bump of the current pack takes effect at once and asks for a new download,
    // also across a restart.
    const std::string bumped = Config({{"ev_a", 2}, {"ev_b", 1}, {"ev_c", 1}});
    // Unlike an added pack, this goes straight into the active configuration, since the pack being
    // played is itself out of date. Version 2 is recorded only when the download is reported, so
    // until then a restart must still find the pack not loaded, although its old folder exists.
    event.CheckRemoteConfig(bumped);
    EXPECT_EQ(_save->EventConfig(), bumped);
    EXPECT_TRUE(event.WeeklyPack()->NotLoad());
    Restart();
    EXPECT_TRUE(Start().WeeklyPack()->NotLoad()) << "the start-up path must not mark it loaded";
    Download(*_event);
    EXPECT_EQ(_save->GetPackVersion("ev_a"), 2);
    Restart();
    EXPECT_FALSE(Start().WeeklyPack()->NotLoad());

    // A new season without the current pack waits, then replaces the old packs next week.
    PutPack("ev_b", 101, "ev_b_");
    // Neither new pack is the current one, so "ev_a" may finish its week. "ev_b" was given a
    // folder above so that its removal at the change of season can be observed.
    const std::string season = Config({{"ev_x", 1}, {"ev_y", 1}});
    _event->CheckRemoteConfig(season);
    EXPECT_EQ(_save->EventNewConfig(), season);
    EXPECT_EQ(_event->WeeklyPack()->Id(), "ev_a");
    MoveDays(7);
    Restart();
    WeeklyEventController& next = Start();
    EXPECT_EQ(next.WeeklyPack()->Id(), "ev_x");
    EXPECT_FALSE(PackManager::Exists("ev_b"));
    EXPECT_FALSE(PackManager::Exists("ev_a"));
    EXPECT_TRUE(_save->GetPackNotLoad("ev_b"));
}

TEST_F(EventTest, KillDuringTheMixedWeekChangeLeavesAPlayableWeek) {
    _save->SetEventUsedPacks({"ev_a", "ev_b", "ev_c"});
    _save->SetEventCurrentPackId("ev_c");
    // The clock stands at 23 December, in the week that began on the 21st, so this date says that
    // the last recorded week is the previous one.
    _save->SetPackUpdateDate(At(2026, 12, 14, 4, 0));
    for (const char* id : {"ev_a", "ev_b", "ev_c"}) PutPack(id, 101, std::string(id) + "_");
    // The plan was stored but the week's date was not (killed in between), or the plan is
    // damaged: either way the restart plays a whole plan.
    _save->SetRandPack("[{\"PackId\":\"ev_a\",\"Level\":3}]");
    // The mixed plan, in contrast, is dated to the current week, yet holds one entry instead of
    // 101. Start must not trust the date alone: level 100 below can be had only if a whole plan
    // was drawn.
    _save->SetPackRandUpdateDate(At(2026, 12, 21, 4, 0));
    WeeklyEventController& event = Start();
    EXPECT_TRUE(event.IsRandomPack());
    EXPECT_EQ(event.Plan().size(), 101u);
    EXPECT_TRUE(event.GetRandomLevel(100));
}

TEST_F(EventTest, NewerArchivesAreFetchedOnceAfterAMixedWeekBeginsAndKeepTheWeekMixed) {
    _save->SetEventUsedPacks({"ev_a", "ev_b", "ev_c"});
    _save->SetEventCurrentPackId("ev_c");
    for (const char* id : {"ev_a", "ev_b", "ev_c"}) {
        PutPack(id, 101, std::string(id) + "_");
        _save->SetPackVersion(id, 1);
    }
    // Against the installed version 1 of each pack, "ev_a" and "ev_c" are behind and "ev_b" is up
    // to date.
    _save->SetEventConfig(Config({{"ev_a", 2}, {"ev_b", 1}, {"ev_c", 3}}));
    WeeklyEventController& event = Start();
    ASSERT_TRUE(event.IsRandomPack());
    EXPECT_TRUE(event.HasPendingCheck());
    std::vector<std::vector<std::string>> asked;
    // Records one list per call, so the size of "asked" counts the requests. It is captured by
    // reference, and Restart destroys this controller while the vector is still in scope.
    event.RefreshOldPacks = [&asked](std::vector<LoadEventJson::PackInfo> packs) {
        std::vector<std::string> ids;
        for (const auto& p : packs) ids.push_back(p.name);
        asked.push_back(ids);
    };
    event.CheckUpdate();
    event.CheckUpdate();
    EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"ev_a", "ev_c"}})) << "once, in configuration order";
    // Each arrival stores the configured version and takes the pack off the list of old ones. It
    // must not be mistaken for the download of a new weekly pack, which would end the mixed week.
    event.CheckNextLoading("ev_a");
    event.CheckNextLoading("ev_c");
    EXPECT_EQ(_save->GetPackVersion("ev_a"), 2);
    EXPECT_EQ(_save->GetPackVersion("ev_c"), 3);
    EXPECT_TRUE(event.OldPacks().empty());
    const auto plan = event.Plan();
    Restart();
    EXPECT_TRUE(Start().IsRandomPack()) << "a refreshed pack does not end the mixed week";
    EXPECT_EQ(_event->Plan(), plan);
    EXPECT_FALSE(_event->HasPendingCheck());
}

// --- stage rewards ----------------------------------------------------------------------

TEST(StageRewards, LookupAndPayout) {
    // The event flag selects the column, event_reward or common_reward, and only positive numbers
    // pay. Null, zero, negative and absent values all count as no reward, and so does a repeated
    // passage.
    StageRewardController rewards(R"([
        {"level":9,"event_reward":10,"common_reward":3,"ad_event_reward":20,"ad_common_reward":15},
        {"level":9,"event_reward":99,"common_reward":99},
        {"level":4,"event_reward":null,"common_reward":6},
        {"level":7,"event_reward":0,"common_reward":-2,"ad_common_reward":5},
        {"level":24,"event_reward":20},{"level":49,"event_reward":40},{"level":74,"event_reward":50},
        {"level":100,"event_reward":100},{"level":"x","event_reward":5}])");
    struct Case {
        int level;
        bool event, repeated;
        std::optional<int> reward;
    } cases[] = {
        {9, false, false, 3}, {9, true, false, 10},           // the first entry for the level
        {4, false, false, 6}, {4, true, false, std::nullopt}, // missing in the event pack
        {7, false, false, std::nullopt}, {7, true, false, std::nullopt}, // zero and negative
        {5, false, false, std::nullopt},                      // no entry
        {9, true, true, std::nullopt}, {4, false, true, std::nullopt},   // repeated passage
    };
    for (const Case& c : cases) EXPECT_EQ(rewards.StageReward(c.level, c.event, c.repeated), c.reward) << c.level;
    EXPECT_EQ(rewards.GetAdReward(9, true), 20);
    // The ad columns are judged on their own: level 7 pays 5 here although its plain common reward
    // is negative.
    EXPECT_EQ(rewards.GetAdReward(7, false), 5);
    EXPECT_EQ(rewards.GetAdReward(4, true), std::nullopt);
    // Milestones lists the positive event rewards by level. Level 9 keeps 10 from its first entry,
    // levels 4 and 7 have nothing to show, the entry with a text as its level is ignored, and
    // level 100 is left out despite its reward.
    EXPECT_EQ(rewards.Milestones(), (std::map<int, int>{{9, 10}, {24, 20}, {49, 40}, {74, 50}}));
    // A table that does not parse pays nothing.
    StageRewardController broken("{oops");
    EXPECT_EQ(broken.StageReward(9, false, false), std::nullopt);
    // Coins are value times star: 4 with 2 gives 8, 12 with 3 gives 36.
    for (auto [value, star, coins] : {std::tuple{1, 1, 1}, {4, 2, 8}, {5, 1, 5}, {12, 3, 36}})
        EXPECT_EQ(StageRewardController::Coins(value, star), coins);
}

} // namespace
