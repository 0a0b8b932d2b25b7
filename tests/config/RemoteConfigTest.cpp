/*
 * Checks which source RemoteConfig takes a value from: the built-in one, a copy stored by an
 * earlier run, a fetched document, or a deployment override, which beats the others. The fixture
 * replays application starts over one preferences file. Restart() rebuilds the storage and the
 * config on it, and the tests then feed JSON through Apply() and compare the getters with what was
 * stored. The first accepted document of a run is special, as it writes the stored copies and
 * raises OnConfigUpdated. Values are judged one by one, so a bad one is logged and dropped while
 * its neighbours are applied.
 */
#include "config/RemoteConfig.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/RemoteConfigKeys.h"
#include "engine/Json.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "persistence/DataTestSupport.h"
#include "persistence/SaveStateStorage.h"

namespace {

using GameMode = GameModeController::GameMode;
using K = RemoteConfigKeys;

// The parse result is dereferenced unchecked, so the text must be valid JSON.
engine::Json J(const char* text) { return *engine::ParseJson(text); }

// The built-in modes configuration with one property changed.
std::string ModesWith(const char* mode, const char* property, engine::Json value) {
    // Starts from the whole document because a partial one is refused, as
    // {"basic":{"hint_count":5}} is in the rejection test.
    engine::Json modes = *engine::ParseJson(BuiltInModesConfig);
    modes[mode][property] = std::move(value);
    return engine::DumpJson(modes);
}

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        _setting.urlDefaultConfig = "http://127.0.0.1:8080/config.json";
        _setting.stageRewards = R"([{"level":9,"common_reward":5}])";
        Restart();
    }
    // A new run over the same preferences file.
    void Restart(const std::map<std::string, std::string>& overrides = {}) {
        // RemoteConfig uses the storage and both use the preferences, so they are dropped in that
        // order before the file is reopened.
        _config.reset();
        _storage.reset();
        _prefs.Reopen();
        _storage = std::make_unique<SaveStateStorage>(_prefs.Get());
        _storage->Init();
        _config = std::make_unique<RemoteConfig>(_prefs.Get(), _setting);
        // Overrides are set before Init(), which reads the stored values they have to beat.
        _config->SetOverrides(overrides);
        _config->Init(_storage.get());
        // Counting starts after Init(), so _updates holds only events raised by documents applied
        // in this run.
        _updates = 0;
        _sub = _config->OnConfigUpdated.Subscribe([this] { ++_updates; });
    }
    RemoteConfig& Config() { return *_config; }
    // The fallback marks a missing entry, so a test can tell a key that was not written from one
    // stored as an empty text.
    std::string Stored(const char* key) { return _prefs.Get().GetString(std::string("_ztrRemoteConfig") + key, "<none>"); }
    int64_t StoredInt(const char* key) { return _prefs.Get().GetInt(std::string("_ztrRemoteConfig") + key, -999); }

    data_test::PrefsFile _prefs;
    Setting _setting;
    std::unique_ptr<SaveStateStorage> _storage;
    std::unique_ptr<RemoteConfig> _config;
    engine::Subscription _sub;
    int _updates = 0;
};

TEST_F(RemoteConfigTest, FirstStartUsesTheBuiltInValues) {
    EXPECT_EQ(Config().UrlConfig(), _setting.urlDefaultConfig);
    EXPECT_EQ(Config().EventConfig(), "");
    EXPECT_EQ(Config().ModesConfig(), _setting.gameSettings.modesConfig);
    EXPECT_EQ(Config().EventReward(), _setting.stageRewards);
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::LimitedErasure);
    EXPECT_EQ(Config().RejectConsentCooldownDays(), -1);
    EXPECT_EQ(Config().BeggarLevelCount(), 15);
    EXPECT_EQ(Config().BeggarDelayLevelCount(), 1);
    EXPECT_EQ(Config().BeggarMailRate(), 5);
    EXPECT_EQ(Config().BeggarHoursDelay(), 4);
    EXPECT_TRUE(Config().NoRewardedStitial());
    EXPECT_FALSE(Config().ActiveDebug());
    EXPECT_EQ(J(Config().LetterSet().c_str()), J(R"({"2":"19","3":"19","4":"19","5":"19","6":"19","7":"19","8":"19","9":"19","10":"19"})"));
    EXPECT_EQ(*Config().PromoConfigState(), PromoConfigState{});
    EXPECT_EQ(*Config().VideoAdConfig(), VideoAdConfig{});
    EXPECT_FALSE(Config().IsSynced());
    EXPECT_EQ(_updates, 0);
}

TEST_F(RemoteConfigTest, FirstApplyStoresAndRaisesOnceLaterAppliesOnlyChangeValues) {
    // Numbers may arrive as JSON numbers or as text: "2" is read as hint mode 2 and "750" as 750.
    // The letter set comes as an object here and keeps its value types, 12 as a number and "14" as
    // a text.
    ASSERT_TRUE(Config().Apply(J(R"({
        "glimmo_main_config": "http://cdn.example/config.json",
        "glimmo_event_config": "[{\"name\":\"event_wild\",\"url\":\"u\",\"version\":2}]",
        "glimmo_default_game_mode": 5,
        "glimmo_hint_mode": "2",
        "glimmo_char_mode": 1,
        "letter_set": {"2": 12, "3": "14"},
        "glimmo_beggar_interval_level": 20,
        "glimmo_no_rewarded_stitial": false,
        "is_active_debug_panel": true,
        "glimmo_promo_action_min_money": "750",
        "glimmo_videoad_shop_reward": 15,
        "glimmo_appodeal_keywords": "puzzle,words"
    })")));
    EXPECT_EQ(_updates, 1);
    EXPECT_EQ(Config().UrlConfig(), "http://cdn.example/config.json");
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::Cleaner);
    EXPECT_EQ(Config().HintMode(), 2);
    EXPECT_EQ(Config().CharMode(), 1);
    EXPECT_EQ(J(Config().LetterSet().c_str()), J(R"({"2":12,"3":"14"})"));
    EXPECT_FALSE(Config().NoRewardedStitial());
    EXPECT_TRUE(Config().ActiveDebug());
    EXPECT_EQ(Config().PromoConfigState()->PromoActionMinMoney, 750);
    EXPECT_EQ(Config().VideoAdConfig()->VideoAdShopReward, 15);
    // Stored: numbers and texts; the catalogue address as built in; no flags, no event config.
    EXPECT_EQ(StoredInt(K::DefaultGameMode), 5);
    EXPECT_EQ(Stored(K::AppodealKeywords), "puzzle,words");
    // The live address is the fetched one while the stored copy stays built in, so the next run
    // starts from the built-in address again.
    EXPECT_EQ(Stored(K::UrlMainConfig), _setting.urlDefaultConfig);
    EXPECT_EQ(StoredInt(K::ActiveDebug), -999);
    EXPECT_EQ(Stored(K::UrlEventConfig), "<none>");

    // A later sync (the app went to the background) changes the live values only.
    ASSERT_TRUE(Config().Apply(J(R"({"glimmo_default_game_mode": 3})")));
    EXPECT_EQ(_updates, 1);
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::Cars);
    // Still the 5 of the first document although the live mode is now 3, so the next run starts as
    // Cleaner.
    EXPECT_EQ(StoredInt(K::DefaultGameMode), 5);
    // Keys the second document lacks: current values stay, built-in entries return to built-in.
    EXPECT_EQ(Config().HintMode(), 2);
    EXPECT_EQ(Config().EventConfig(), "");
    EXPECT_EQ(Config().UrlConfig(), _setting.urlDefaultConfig);
    // The first document put 750 here; the second lacks the key, so the built-in 1000 is back,
    // unlike the hint mode above, which stays at 2.
    EXPECT_EQ(Config().PromoConfigState()->PromoActionMinMoney, 1000);

    // The next run starts with the stored values of the first sync.
    Restart();
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::Cleaner);
    EXPECT_EQ(Config().HintMode(), 2);
    EXPECT_EQ(Config().BeggarLevelCount(), 20);
    EXPECT_EQ(Config().AppodealKeywords(), "puzzle,words");
    EXPECT_EQ(Config().UrlConfig(), _setting.urlDefaultConfig);
    EXPECT_EQ(Config().EventConfig(), "");
    EXPECT_TRUE(Config().NoRewardedStitial());
    EXPECT_FALSE(Config().ActiveDebug());
}

// A bad value is refused, not repaired: 2.5 is not rounded, true is not taken as 1, and mode 8 is
// not cut to the range. The letter-set rows look for the key "10", which the built-in set has and
// none of the refused samples has.
TEST_F(RemoteConfigTest, RejectedValuesKeepTheValueInForceAndAreLogged) {
    struct Case {
        const char* Key;
        const char* Value;  // JSON
        std::function<void(RemoteConfig&)> Check;
    } cases[] = {
        {K::DefaultGameMode, "8", [](auto& c) { EXPECT_EQ(c.DefaultGameMode(), GameMode::LimitedErasure); }},
        {K::DefaultGameMode, "-1", [](auto& c) { EXPECT_EQ(c.DefaultGameMode(), GameMode::LimitedErasure); }},
        {K::DefaultGameMode, "\"two\"", [](auto& c) { EXPECT_EQ(c.DefaultGameMode(), GameMode::LimitedErasure); }},
        {K::DefaultGameMode, "2.5", [](auto& c) { EXPECT_EQ(c.DefaultGameMode(), GameMode::LimitedErasure); }},
        {K::CurrentHintMode, "3", [](auto& c) { EXPECT_EQ(c.HintMode(), 0); }},
        {K::CurrentCharMode, "-1", [](auto& c) { EXPECT_EQ(c.CharMode(), 2); }},
        {K::CurrentCharMode, "true", [](auto& c) { EXPECT_EQ(c.CharMode(), 2); }},
        {K::BeggarIntervalLevel, "4294967311", [](auto& c) { EXPECT_EQ(c.BeggarLevelCount(), 15); }},
        {K::LetterSet, "\"{not json\"", [](auto& c) { EXPECT_NE(c.LetterSet().find("\"10\""), std::string::npos); }},
        {K::LetterSet, "{}", [](auto& c) { EXPECT_NE(c.LetterSet().find("\"10\""), std::string::npos); }},
        {K::LetterSet, R"({"2":"0"})", [](auto& c) { EXPECT_NE(c.LetterSet().find("\"10\""), std::string::npos); }},
        // Above the grid's tile cap, as a number or as text: the grid could not read it.
        {K::LetterSet, R"({"2":"19","5":65})", [](auto& c) { EXPECT_NE(c.LetterSet().find("\"10\""), std::string::npos); }},
        {K::LetterSet, R"({"2":"91"})", [](auto& c) { EXPECT_NE(c.LetterSet().find("\"10\""), std::string::npos); }},
        {K::LetterSet, "[19]", [](auto& c) { EXPECT_NE(c.LetterSet().find("\"10\""), std::string::npos); }},
        {K::ModesConfig, "\"not json\"", [](auto& c) { EXPECT_TRUE(ModesSetting::ValidateText(c.ModesConfig())); }},
        {K::ModesConfig, R"({"basic":{"hint_count":5}})", [](auto& c) { EXPECT_TRUE(ModesSetting::ValidateText(c.ModesConfig())); }},
        {K::StageRewards, "\"[{\"", [](auto& c) { EXPECT_EQ(c.EventReward(), R"([{"level":9,"common_reward":5}])"); }},
        {K::UrlEventConfig, R"({"name":"x"})", [](auto& c) { EXPECT_EQ(c.EventConfig(), ""); }},
        {K::AdsSettings, "\"[]\"", [](auto& c) { EXPECT_EQ(c.AdConfig()[0], '{'); }},
        {K::NoRewardedStitial, "\"maybe\"", [](auto& c) { EXPECT_TRUE(c.NoRewardedStitial()); }},
        {K::PromoActionMinMoney, "\"lots\"", [](auto& c) { EXPECT_EQ(c.PromoConfigState()->PromoActionMinMoney, 1000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + " = " + c.Value);
        // A new run per row makes Apply() the first sync again, which is the one that raises the
        // event.
        Restart();
        // A listener that throws does not keep the next one from hearing the update.
        auto thrower = Config().OnConfigUpdated.Subscribe([] { throw std::runtime_error("listener fault"); });
        int after = 0;
        // Subscribed after the thrower, so this counter moves only if the exception was caught
        // between the listeners.
        auto next = Config().OnConfigUpdated.Subscribe([&] { ++after; });
        // Opened after Restart(), so the captured lines come from Apply() and not from reading the
        // stored copies.
        data_test::LogCapture log;
        engine::Json doc = engine::Json::object();
        doc[c.Key] = J(c.Value);
        doc[K::BeggarMailRate] = 3;  // a good value next to the bad one is taken
        // One refused value does not fail the document: Apply() still returns true and the event
        // is still raised.
        ASSERT_TRUE(Config().Apply(doc));
        c.Check(Config());
        EXPECT_EQ(Config().BeggarMailRate(), 3);
        // For some rows the value alone proves nothing. 4294967311 is 2^32 + 15, so a number cut
        // to 32 bits would give 15, which is also the built-in level count; the log line shows
        // that it was refused.
        EXPECT_TRUE(log.Contains(std::string("rejected fetched value of ") + c.Key)) << "not logged";
        EXPECT_TRUE(log.Contains("listener fault"));
        EXPECT_EQ(_updates, 1);
        EXPECT_EQ(after, 1);
    }
}

TEST_F(RemoteConfigTest, ADocumentThatIsNoObjectChangesNothing) {
    data_test::LogCapture log;
    EXPECT_FALSE(Config().ApplyText("{oops"));
    // Valid JSON, but an array, and a document has to be an object. Each of the two refusals
    // writes one log line, and neither counts as a sync.
    EXPECT_FALSE(Config().ApplyText("[1]"));
    EXPECT_EQ(_updates, 0);
    EXPECT_FALSE(Config().IsSynced());
    EXPECT_EQ(log.Lines.size(), 2u);
}

TEST_F(RemoteConfigTest, StoredCopiesThatDoNotReadAreReplacedByBuiltIns) {
    auto& p = _prefs.Get();
    // These entries are written past RemoteConfig, under the prefix plus the key. They fail in
    // different ways: 12 is out of range, "hard" is text where a number belongs, "oops" is not
    // JSON, and the modes text parses but is incomplete.
    p.SetInt("_ztrRemoteConfigglimmo_default_game_mode", 12);
    p.SetString("_ztrRemoteConfigglimmo_char_mode", "hard");
    p.SetString("_ztrRemoteConfigletter_set", "oops");
    p.SetString("_ztrRemoteConfigglimmo_modes_config", R"({"basic":{}})");
    p.SetInt("_ztrRemoteConfigglimmo_hint_mode", 1);  // a good one
    // Opened before Restart(), because the stored copies are read and refused while the new run
    // starts.
    data_test::LogCapture log;
    Restart();
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::LimitedErasure);
    EXPECT_EQ(Config().CharMode(), 2);
    EXPECT_NE(Config().LetterSet().find("\"10\""), std::string::npos);
    EXPECT_EQ(Config().ModesConfig(), _setting.gameSettings.modesConfig);
    EXPECT_EQ(Config().HintMode(), 1);
    EXPECT_TRUE(log.Contains(K::DefaultGameMode));
    EXPECT_TRUE(log.Contains(K::CurrentCharMode));
    EXPECT_TRUE(log.Contains(K::LetterSet));
    EXPECT_TRUE(log.Contains(K::ModesConfig));
}

TEST_F(RemoteConfigTest, DeploymentOverridesWinAndAreNeverStored) {
    _prefs.Get().SetInt("_ztrRemoteConfigglimmo_default_game_mode", 5);
    data_test::LogCapture log;
    // Override values are JSON texts, so a text carries its own quotes inside the C++ literal,
    // while a bare 3 is a number. They are checked for range like fetched values, and one that
    // fails is skipped with a log line.
    Restart({{K::DefaultGameMode, "3"},
             {K::AppodealKeywords, "\"deploy\""},
             {K::ModesConfig, ModesWith("basic", "level_reward", 9)},
             {K::CurrentHintMode, "7"},       // out of range: ignored
             {"glimmo_no_such_key", "1"},     // unknown: ignored
             {K::BeggarMailRate, "{broken"}}); // not JSON: ignored
    // The override 3 beats the stored 5. Further down it also beats the fetched 6, which lands in
    // the stored copy and shows once the override is gone.
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::Cars);
    EXPECT_EQ(Config().AppodealKeywords(), "deploy");
    EXPECT_NE(Config().ModesConfig().find("\"level_reward\":9"), std::string::npos);
    EXPECT_EQ(Config().HintMode(), 0);
    EXPECT_EQ(Config().BeggarMailRate(), 5);
    EXPECT_TRUE(log.Contains("glimmo_no_such_key"));
    EXPECT_TRUE(log.Contains(K::CurrentHintMode));
    EXPECT_TRUE(log.Contains(K::BeggarMailRate));

    ASSERT_TRUE(Config().Apply(J(R"({"glimmo_default_game_mode": 6, "glimmo_appodeal_keywords": "remote"})")));
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::Cars);
    EXPECT_EQ(Config().AppodealKeywords(), "deploy");
    // The stored copy holds the fetched value, not the override.
    EXPECT_EQ(StoredInt(K::DefaultGameMode), 6);
    EXPECT_EQ(Stored(K::AppodealKeywords), "remote");

    Restart();  // the override is gone from the settings file
    EXPECT_EQ(Config().DefaultGameMode(), GameMode::Puzzle);
}

TEST_F(RemoteConfigTest, RecordsAreTheKeyedStorageInstances) {
    _prefs.Get().SetString("_videoAdShopConfig", R"({"MaxWatchCount":7})");
    Restart();
    EXPECT_EQ(Config().VideoAdConfig()->MaxWatchCount, 7);
    // Compares the shared pointers, not the contents: RemoteConfig and the storage must hold the
    // same object, or Save() would not write what Apply() changed.
    EXPECT_EQ(Config().VideoAdConfig(), _storage->Storage().GetState<VideoAdConfig>(
                                            "_videoAdShopConfig", [] { return std::make_shared<VideoAdConfig>(); }));
    ASSERT_TRUE(Config().Apply(J(R"({"glimmo_videoad_shop_max_watch_count": 4, "glimmo_starter_pack_levels": 6})")));
    _storage->Save();
    EXPECT_NE(_prefs.Get().GetString("_videoAdShopConfig").find("\"MaxWatchCount\":4"), std::string::npos);
    EXPECT_NE(_prefs.Get().GetString("_promoActionConfigState").find("\"PromoStarterPackLevel\":6"), std::string::npos);
}

TEST_F(RemoteConfigTest, ValueMapFollowsTheKeyTable) {
    const auto map = Config().GetDefaultValues();
    ASSERT_EQ(map.size(), 29u);  // every key but the event configuration
    // The position of an entry is checked too: the main address comes first, the modes second and
    // the debug flag last.
    EXPECT_EQ(map.front().first, K::UrlMainConfig);
    EXPECT_EQ(map[1].first, K::ModesConfig);
    EXPECT_EQ(map.back().first, K::ActiveDebug);
    // std::get throws if the entry holds another type, so this also pins the flag as a bool.
    EXPECT_EQ(std::get<bool>(map.back().second), false);
    for (const auto& [key, value] : map) EXPECT_NE(key, K::UrlEventConfig);
}

TEST_F(RemoteConfigTest, ModesSettingFollowsTheUpdate) {
    ModesSetting modes(_setting.gameSettings, &Config());
    EXPECT_EQ(modes.Get<int>("basic", "level_reward"), 3);
    // The 8 is a text inside an embedded object and Get<int> still returns the number 8. The
    // ModesSetting built above picks it up without being rebuilt.
    ASSERT_TRUE(Config().Apply(J(("{\"glimmo_modes_config\":" + ModesWith("basic", "level_reward", "8") + "}").c_str())));
    EXPECT_EQ(modes.Get<int>("basic", "level_reward"), 8);
    // Limited erasure shows the reward of "basic".
    EXPECT_EQ(modes.LevelReward(GameMode::LimitedErasure), 8);
    EXPECT_EQ(modes.LevelReward(GameMode::Clicks), 8);
    // Puck keeps 3: a change to "basic" does not reach every mode.
    EXPECT_EQ(modes.LevelReward(GameMode::Puck), 3);
}

} // namespace
