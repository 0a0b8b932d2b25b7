/*
 * Exercises the typed layer over the preferences store: the defaults, the stored text or number
 * behind a value, and what is read back when that text is damaged. The clock, language, mode
 * controller and settings belong to the fixture, so a test can change them and watch the manager
 * follow. Many checks come in pairs, one through the manager and one straight on the store key,
 * because the stored form matters as much as the value. Restart stands for a new run: stored
 * values survive it, while what the manager holds in memory, such as the read-once answers, starts
 * afresh.
 */
#include "persistence/SaveManager.h"

#include <gtest/gtest.h>

#include <regex>

#include "model/GameSettings.h"
#include "model/Setting.h"
#include "model/TimeForms.h"
#include "persistence/DataTestSupport.h"

namespace {

using GameMode = GameModeController::GameMode;
using data_test::LocalTime;

class SaveManagerTest : public ::testing::Test {
protected:
    // A POSIX zone text counts hours west of Greenwich as positive, so -3 means three hours ahead
    // of UTC.
    SaveManagerTest() : _zone("GLM-3") { Restart(); }

    // A new run: the store is closed and opened again and a fresh SaveManager made.
    void Restart() {
        // The old manager is destroyed before the store it was built on is reopened.
        _save.reset();
        _prefs.Reopen();
        _save = std::make_unique<SaveManager>(_prefs.Get(), GameClock([this] { return _now; }), &_setting);
        _save->SetLanguageProvider([this] { return _language; });
        _save->SetModeController(&_modes);
        // The version is handed over once per run, so a changed _version counts from the next
        // Restart. The clock and the language go in as lambdas over the fixture's fields, so a
        // change to those counts at once.
        _save->SetVersion(_version);
    }
    // Looks up the present manager on each call. A reference kept across Restart would point at a
    // destroyed object.
    SaveManager& Save() { return *_save; }
    engine::Prefs& Prefs() { return _prefs.Get(); }

    // Members are built in declaration order, so the zone is in place before the initialiser of
    // _now calls LocalTime.
    data_test::TimeZone _zone;
    data_test::PrefsFile _prefs;
    Setting _setting;
    GameModeController _modes;
    std::string _language = "en";
    std::string _version = "1.0.0";
    std::time_t _now = LocalTime(2025, 3, 7, 10, 30, 0);
    // Declared last and so destroyed first, while the store, settings and modes it was given still
    // exist.
    std::unique_ptr<SaveManager> _save;
};

TEST_F(SaveManagerTest, NewInstallReadsTheDefaults) {
    _setting.moneyStart = 350;
    Restart();
    EXPECT_EQ(Save().MoneyAmount(), 350);
    EXPECT_TRUE(Save().SoundActivity());
    EXPECT_TRUE(Save().TutorialActivity());
    EXPECT_TRUE(Save().TutorialGameDialogActivity());
    EXPECT_TRUE(Save().TutorialBuyOnClick());
    EXPECT_TRUE(Save().TutorialPackActivity());
    EXPECT_TRUE(Save().ActivityAppodeal());
    EXPECT_FALSE(Save().NoAds());
    EXPECT_TRUE(Save().IsActiveRewarded());
    EXPECT_FALSE(Save().IsSingIn());
    EXPECT_FALSE(Save().GetPurchasedPack("animals"));
    EXPECT_EQ(Save().GetCurrentLevelPack("animals"), 0);
    EXPECT_FALSE(Save().ActivityCurrentLevelPackRepeatedPassage("animals"));
    EXPECT_EQ(Save().GetGameLevelNumberForPack("animals"), 0);
    EXPECT_EQ(Save().SessionCode(), "_isAutorized");
    EXPECT_EQ(Save().LastCountryCode(), "Unknown");
    EXPECT_EQ(Save().LastInterTime(), DateTime::MinValue());
    EXPECT_FALSE(Save().LastRejectConsentTime());
    EXPECT_EQ(Save().InstallationDate(), DateTime::FromTimeT(_now));
    EXPECT_EQ(Save().EventConfig(), _setting.eventConfig);
    EXPECT_TRUE(Save().EventUsedPacks().empty());
    EXPECT_TRUE(Save().PreviousModes().empty());
    EXPECT_FALSE(Save().GetRandPackPlan());
    EXPECT_EQ(Save().GetLevelTimeSpan("animals"), TimeSpan::Zero());
    EXPECT_EQ(Save().SpentMoney(), 0.0);
    EXPECT_FALSE(Save().IsShowedMode(GameMode::Puck));
    // Default event-week dates: the start of the previous week (now is Friday 03/07/2025).
    EXPECT_EQ(TimeForms::FormatDate(Save().PackUpdateDate()), "02/24/2025 04:00:00");
    // Both pack dates share one default. The current week began on Monday 03/03 at 04:00, so the
    // previous one began on 02/24 at 04:00.
    EXPECT_EQ(Save().PackUpdateDate(), Save().PackRandUpdateDate());
}

TEST_F(SaveManagerTest, EveryValueFormSurvivesAReopenInItsStoredForm) {
    const DateTime inter = *DateTime::FromCivil(2025, 3, 7, 4, 0, 0);
    // One day, two hours and four seconds, with no minutes: the stored text still has to carry
    // them as zeros, giving 1.02:00:04.
    const TimeSpan played = TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromSeconds(4);
    const std::vector<SaveManager::RandLevel> plan = {{"animals", 57}, {"food", 3}};

    Save().SetSoundActivity(false);
    Save().SetPurchasedPack("animals", true);
    Save().SetLastInterTime(inter);
    Save().SetLastRejectConsentTime(inter);
    Save().SetLevelTimeSpan("animals", played);
    Save().SetSpentMoney(4.99);
    Save().SetEventUsedPacks({"event_wild", "event_tasty"});
    Save().SetPreviousModes({5, 6, 7});
    Save().SetRandPackPlan(plan);
    Save().SetCurrentEventMode(GameMode::Grid);
    Save().SetCurrentLevelPack("animals", 12);
    Save().ShowedMode(GameMode::Cleaner);
    // The first read on a new store answers true. The 0 it leaves under its key is what makes the
    // next run answer false.
    EXPECT_TRUE(Save().FirstOne());
    EXPECT_TRUE(Save().IsNewInstallOrReinstall());
    // Reading the id for the first time creates and stores it; it is kept here to compare with the
    // answer after the reopen.
    const std::string id = Save().PlayerUniqueGuid();
    // Read-once markers keep their answer for the whole run.
    EXPECT_TRUE(Save().FirstOne());

    Restart();
    EXPECT_FALSE(Save().SoundActivity());
    EXPECT_TRUE(Save().GetPurchasedPack("animals"));
    EXPECT_EQ(Save().LastInterTime(), inter);
    EXPECT_EQ(Save().LastRejectConsentTime(), inter);
    EXPECT_EQ(Save().GetLevelTimeSpan("animals"), played);
    EXPECT_DOUBLE_EQ(Save().SpentMoney(), 4.99);
    EXPECT_EQ(Save().EventUsedPacks(), (std::vector<std::string>{"event_wild", "event_tasty"}));
    EXPECT_EQ(Save().PreviousModes(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Save().GetRandPackPlan(), plan);
    EXPECT_EQ(Save().CurrentEventMode(), GameMode::Grid);
    EXPECT_EQ(Save().GetCurrentLevelPack("animals"), 12);
    EXPECT_TRUE(Save().IsShowedMode(GameMode::Cleaner));
    EXPECT_FALSE(Save().FirstOne());
    EXPECT_FALSE(Save().IsNewInstallOrReinstall());
    EXPECT_EQ(Save().PlayerUniqueGuid(), id);

    // The stored forms other readers (cloud snapshot, peers) rely on.
    EXPECT_EQ(Prefs().GetInt("_sound", -1), 0);
    EXPECT_EQ(Prefs().GetInt("_purchasedPackanimals", -1), 1);
    EXPECT_EQ(Prefs().GetString("_LastInterTimeKey"), "03/07/2025 04:00:00");
    EXPECT_EQ(Prefs().GetString("_levelTimeSpananimals"), "1.02:00:04");
    EXPECT_EQ(Prefs().GetString("_spentMoney"), "4.99");
    EXPECT_EQ(Prefs().GetString("eventUsedPacks"), R"(["event_wild","event_tasty"])");
    EXPECT_EQ(Prefs().GetString("previousModes"), "[5,6,7]");
    EXPECT_EQ(Prefs().GetString("randPack"), R"([{"PackId":"animals","Level":57},{"PackId":"food","Level":3}])");
    // The event mode is stored as its number, so Grid is 4 and renumbering the modes would change
    // the meaning of saved data. The shown-mode marker below uses the mode's name in its key
    // instead.
    EXPECT_EQ(Prefs().GetInt("currentEventModeKey", -1), 4);
    // The content language ends the key: the pack, then "_currentLevelPack", then "en".
    EXPECT_EQ(Prefs().GetInt("animals_currentLevelPacken", -1), 12);
    EXPECT_EQ(Prefs().GetInt("_tutorialModeKeyCleaner", -1), 1);
    EXPECT_EQ(Prefs().GetInt("_firstOneApplication", -1), 0);
    EXPECT_EQ(Prefs().GetInt("_NewInstallOrReinstall1.0.0", -1), 0);

    // A new application version is a new install again; the first run stays behind.
    _version = "1.1.0";
    Restart();
    // The version is part of this marker's key, so 1.1.0 finds nothing stored under its own name.
    // The first-run key carries no version and still holds 0.
    EXPECT_TRUE(Save().IsNewInstallOrReinstall());
    EXPECT_FALSE(Save().FirstOne());
}

TEST_F(SaveManagerTest, PlayerIdIsThreeGroupsOfFourAndNeverChanges) {
    double r = 0;
    // Each call adds 0.07 before answering, so the twelve characters of an id use draws from 0.07
    // to 0.84, all below 1.
    Save().SetRandom([&r] { return r += 0.07; });
    const std::string id = Save().PlayerUniqueGuid();
    EXPECT_TRUE(std::regex_match(id, std::regex("[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}"))) << id;
    EXPECT_EQ(id.substr(0, 4), "CFHK");  // floor(0.07*36)=2 -> C, 0.14 -> F(5), 0.21 -> H(7), 0.28 -> K(10)
    Save().SetRandom([] { return 0.5; });
    // A new id from this source would be all S, as 0.5*36 is 18. Getting the old one back shows
    // that the stored id wins and nothing is drawn.
    EXPECT_EQ(Save().PlayerUniqueGuid(), id);
    // A random source answering 1.0 still gives a valid character.
    Prefs().DeleteKey("_playerUniqueGuid");
    Save().SetRandom([] { return 1.0; });
    // 1.0*36 is 36, one past the last of the 36 characters. The index has to be held at 35, which
    // is 9, since the letters come first and the digits after them.
    EXPECT_EQ(Save().PlayerUniqueGuid(), "9999-9999-9999");
}

// The setters round the given moment down to the last Monday 04:00 local time. One minute before
// that hour still belongs to the week before, while 04:00 exactly opens the new one.
TEST_F(SaveManagerTest, WeekDatesAreStoredAsTheirWeekStartInLocalTime) {
    struct Case {
        std::time_t Given;
        const char* Stored;
    } cases[] = {
        {LocalTime(2025, 3, 3, 3, 59, 0), "02/24/2025 04:00:00"},  // Monday 03:59
        {LocalTime(2025, 3, 3, 4, 0, 0), "03/03/2025 04:00:00"},   // Monday 04:00
        {LocalTime(2025, 3, 9, 18, 0, 0), "03/03/2025 04:00:00"},  // Sunday
    };
    for (const auto& c : cases) {
        Save().SetPackUpdateDate(DateTime::FromTimeT(c.Given));
        Save().SetPackRandUpdateDate(DateTime::FromTimeT(c.Given));
        EXPECT_EQ(Prefs().GetString("packUpdateDateKey"), c.Stored);
        EXPECT_EQ(Prefs().GetString("packRandUpdateDate"), c.Stored);
    }
    // The zone matters: 00:30 UTC on Monday is 03:30 at UTC+3, still the previous week.
    const std::time_t mondayUtc = 1740961800;  // 03/03/2025 00:30:00 UTC
    Save().SetPackUpdateDate(DateTime::FromTimeT(mondayUtc));
    EXPECT_EQ(Prefs().GetString("packUpdateDateKey"), "02/24/2025 04:00:00");
}

TEST_F(SaveManagerTest, ProgressIsPerContentLanguage) {
    // The short form writes under the language the provider names, here "en". The long form names
    // its own, so storing 3 for "ru" leaves the 7 alone.
    Save().SetCurrentLevelPack("animals", 7);
    Save().SetCurrentLevelPack("animals", 3, "ru", false);
    EXPECT_EQ(Save().GetCurrentLevelPack("animals"), 7);
    // The provider reads _language on each call, so the switch takes effect without a Restart.
    _language = "ru";
    EXPECT_EQ(Save().GetCurrentLevelPack("animals"), 3);
    _language = "de";
    EXPECT_EQ(Save().GetCurrentLevelPack("animals"), 0);
}

TEST_F(SaveManagerTest, RepeatedPassageSwitchIsTheEmptyText) {
    Save().SetCurrentLevelPack("food", 101);
    // A pack has two counters, the main level (101) and the repeated passage (4).
    // GetGameLevelNumberForPack answers with the main one while the switch is off and with the
    // repeated one while it is on.
    Save().SetCurrentLevelPackRepeatedPassage("food", 4);
    EXPECT_EQ(Prefs().GetInt("fooden_repeatedPassageen", -1), 4);
    EXPECT_EQ(Save().GetGameLevelNumberForPack("food"), 101);

    Save().SetActivityCurrentLevelPackRepeatedPassage("food", true);
    // The fallback "absent" would come back if the key were missing, so this also proves that the
    // key was written.
    EXPECT_EQ(Prefs().GetString("_repeatedPassageenfood", "absent"), "");
    EXPECT_TRUE(Save().ActivityCurrentLevelPackRepeatedPassage("food"));
    EXPECT_EQ(Save().GetGameLevelNumberForPack("food"), 4);

    Save().SetActivityCurrentLevelPackRepeatedPassage("food", false);
    // Switching off stores a text of its own and does not delete the key. A missing key reads as
    // off too, as on a new install.
    EXPECT_EQ(Prefs().GetString("_repeatedPassageenfood"), "_repeatedPassage");
    EXPECT_FALSE(Save().ActivityCurrentLevelPackRepeatedPassage("food"));
    // Another language has its own switch.
    Save().SetActivityCurrentLevelPackRepeatedPassage("food", "ru", true);
    EXPECT_FALSE(Save().ActivityCurrentLevelPackRepeatedPassage("food"));
}

TEST_F(SaveManagerTest, TapStateIsWrittenForTheCurrentModeOrAllModes) {
    _modes.SetMode(GameMode::Vacuum);
    // With false, only the key of the current mode is written. The key joins pack, language and
    // mode name, so the Clicks key stays missing.
    Save().SetRemainderClicks("animals", "3;1", false);
    EXPECT_EQ(Prefs().GetString("animals_remainderClicksenVacuum"), "3;1");
    EXPECT_FALSE(Prefs().HasKey("animals_remainderClicksenClicks"));
    EXPECT_EQ(Save().GetRemainderClicks("animals"), "3;1");

    // With true, the text goes under the key of each mode that AllModes returns, whichever one is
    // current, replacing the "3;1" kept for Vacuum.
    Save().SetRemainderClicks("animals", "", true);
    for (GameMode mode : GameModeController::AllModes()) {
        const std::string key = "animals_remainderClicksen" + std::string(GameModeController::Name(mode));
        EXPECT_TRUE(Prefs().HasKey(key)) << key;
        EXPECT_EQ(Prefs().GetString(key, "x"), "");
    }
    Save().SetCharUseOrHandlerOpen("animals", "0,2");
    // The key for opened symbols has pack and language but no mode, so the modes share this state.
    EXPECT_EQ(Prefs().GetString("animals_openSymbolsen"), "0,2");
}

TEST_F(SaveManagerTest, TimesFollowTheClock) {
    // The first read of the app start time stores it; later reads return it.
    const DateTime first = Save().AppStartTime();
    _now += 3600;
    EXPECT_EQ(Save().AppStartTime(), first);
    EXPECT_EQ(Prefs().GetString("_AppStartTimeKey"), "03/07/2025 10:30:00");

    // Daily bonus: due when never given, then a day later.
    EXPECT_TRUE(Save().IsBonusActivity());
    EXPECT_EQ(Prefs().GetString("_bonusActivity"), "03/08/2025 11:30:00");
    EXPECT_FALSE(Save().IsBonusActivity());
    _now += 24 * 3600;
    EXPECT_FALSE(Save().IsBonusActivity());  // equal, not later
    _now += 1;
    EXPECT_TRUE(Save().IsBonusActivity());

    // Level time adds the stretch since the level start; a clock set back adds nothing.
    Save().UpdateLevelStartTime("animals");
    _now += 90;
    Save().AddLevelTimeSpan("animals");
    EXPECT_EQ(TimeForms::FormatDuration(Save().GetLevelTimeSpan("animals")), "00:01:30");
    Save().UpdateLevelStartTime("animals");
    // An hour back puts the present before the level start. The negative stretch is dropped and
    // the total stays at the 90 seconds counted before.
    _now -= 3600;
    Save().AddLevelTimeSpan("animals");
    EXPECT_EQ(TimeForms::FormatDuration(Save().GetLevelTimeSpan("animals")), "00:01:30");

    // Storing no consent-rejection time deletes the key.
    Save().SetLastRejectConsentTime(Save().Now());
    Save().SetLastRejectConsentTime(std::nullopt);
    EXPECT_FALSE(Prefs().HasKey("_LastRejectConsentTimeKey"));
    EXPECT_FALSE(Save().LastRejectConsentTime());
}

// Each row stores a bad value, reads it through the manager and expects a fallback plus a log line
// naming the key. Lists are salvaged entry by entry: ["a",3,"b"] gives a and b, and [1,"x",9,2]
// gives 1 and 2, since 9 is not a mode. Text that cannot be parsed at all gives an empty list. A
// stored balance of 1<<40 does not fit 32 bits, so it is dropped for the starting amount and not
// clamped, unlike a balance passed to SetMoney.
TEST_F(SaveManagerTest, UnreadableStoredValuesCountAsAbsentAndAreLogged) {
    struct Case {
        const char* Key;
        std::function<void(engine::Prefs&)> Write;
        std::function<void(SaveManager&)> Check;
    } cases[] = {
        {"_LastInterTimeKey", [](auto& p) { p.SetString("_LastInterTimeKey", "yesterday"); },
         [](auto& s) { EXPECT_EQ(s.LastInterTime(), DateTime::MinValue()); }},
        {"_levelTimeSpanp", [](auto& p) { p.SetString("_levelTimeSpanp", "1:2"); },
         [](auto& s) { EXPECT_EQ(s.GetLevelTimeSpan("p"), TimeSpan::Zero()); }},
        {"_spentMoney", [](auto& p) { p.SetString("_spentMoney", "a lot"); },
         [](auto& s) { EXPECT_EQ(s.SpentMoney(), 0.0); }},
        {"eventUsedPacks", [](auto& p) { p.SetString("eventUsedPacks", "{\"a\":1"); },
         [](auto& s) { EXPECT_TRUE(s.EventUsedPacks().empty()); }},
        {"eventUsedPacks", [](auto& p) { p.SetString("eventUsedPacks", R"(["a",3,"b"])"); },
         [](auto& s) { EXPECT_EQ(s.EventUsedPacks(), (std::vector<std::string>{"a", "b"})); }},
        {"previousModes", [](auto& p) { p.SetString("previousModes", R"([1,"x",9,2])"); },
         [](auto& s) { EXPECT_EQ(s.PreviousModes(), (std::vector<int>{1, 2})); }},
        {"randPack", [](auto& p) { p.SetString("randPack", R"([{"PackId":1},{"PackId":"a","Level":2}])"); },
         [](auto& s) { EXPECT_EQ(s.GetRandPackPlan(), (std::vector<SaveManager::RandLevel>{{"a", 2}})); }},
        {"_MoneyAmount", [](auto& p) { p.SetString("_MoneyAmount", "many"); },
         [](auto& s) { EXPECT_EQ(s.MoneyAmount(), 200); }},
        {"_MoneyAmount", [](auto& p) { p.SetInt("_MoneyAmount", int64_t{1} << 40); },
         [](auto& s) { EXPECT_EQ(s.MoneyAmount(), 200); }},
        {"_sound", [](auto& p) { p.SetString("_sound", "off"); },
         [](auto& s) { EXPECT_TRUE(s.SoundActivity()); }},
        {"_LocaleName", [](auto& p) { p.SetInt("_LocaleName", 7); },
         [](auto& s) { EXPECT_EQ(s.LocaleName(), ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        // One manager serves all the rows, so the store is emptied to keep one row's value out of
        // the next.
        Prefs().DeleteAll();
        c.Write(Prefs());
        // The capture is created after the write, so the line it looks for has to come from the
        // read.
        data_test::LogCapture log;
        c.Check(Save());
        EXPECT_TRUE(log.Contains(c.Key)) << "no log line names " << c.Key;
    }
}

TEST_F(SaveManagerTest, SpentMoneyReadsTheCultureFormAfterTheInvariantOne) {
    Prefs().SetString("_spentMoney", "4,99");
    // With a comma as separator "4,99" reads as 4.99. Adding 0.99 stores "5.98" with a point,
    // which still reads the same after the separator changes.
    Save().SetCultureDecimalSeparator(",");
    EXPECT_DOUBLE_EQ(Save().SpentMoney(), 4.99);
    Save().SetSpentMoney(Save().SpentMoney() + 0.99);
    EXPECT_EQ(Prefs().GetString("_spentMoney"), "5.98");  // rewritten in the invariant form
    Save().SetCultureDecimalSeparator(".");
    EXPECT_DOUBLE_EQ(Save().SpentMoney(), 5.98);
}

TEST_F(SaveManagerTest, EventModeDefaultsToAFreshDrawUntilStored) {
    GameSettings settings;
    settings.turnedOffInEvent = {GameMode::Clicks};
    Save().SetGameSettings(&settings);
    std::vector<double> draws = {0.1};
    // The first call gets 0.1 and each later one 1.0, so the two reads below give different modes
    // only if each makes its own draw.
    Save().SetRandom([&] {
        double r = draws.empty() ? 1.0 : draws.back();
        if (!draws.empty()) draws.pop_back();
        return r;
    });
    EXPECT_EQ(Save().CurrentEventMode(), GameMode::LimitedErasure);  // Clicks is off for events
    EXPECT_EQ(Save().CurrentEventMode(), GameMode::Puck);            // nothing stored: a new draw
    // A drawn mode is returned but not stored; it takes SetCurrentEventMode to make the answer
    // stay the same between reads.
    EXPECT_FALSE(Prefs().HasKey("currentEventModeKey"));
    Prefs().SetInt("currentEventModeKey", 9);  // not a mode: a draw again
    EXPECT_EQ(Save().CurrentEventMode(), GameMode::Puck);
    Save().SetCurrentEventMode(GameMode::Cars);
    EXPECT_EQ(Save().CurrentEventMode(), GameMode::Cars);
}

TEST_F(SaveManagerTest, LevelProgressWithSaveAsksForACloudSave) {
    int requests = 0;
    auto sub = Save().OnCloudSaveRequested.Subscribe([&] { ++requests; });
    // The short form asks for a cloud save by itself. In the long form the last argument decides,
    // so applying outside progress with false raises no request, and the count goes 1, 1, 2.
    Save().SetCurrentLevelPack("animals", 1);
    EXPECT_EQ(requests, 1);
    Save().SetCurrentLevelPack("animals", 2, "en", false);
    EXPECT_EQ(requests, 1);
    Save().SetCurrentLevelPack("animals", 3, "en", true);
    EXPECT_EQ(requests, 2);
}

} // namespace
