// The ad rules and the provider layer's arithmetic, with the clock moved by hand.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdsSettings.h"
#include "ads/BannerSizeHelper.h"
#include "ads/OneStringExtraDataProvider.h"
#include "ads/PreloadHandler.h"
#include "model/Setting.h"
#include "persistence/DataTestSupport.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"

namespace {

// Runs the rules against a real SaveManager whose clock reads _now. Fresh and NextRun choose the
// installation state, Make builds the rules, and Advance moves the time.
class AdRules : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // A new installation.
    void Fresh() {
        // The old manager goes before the preferences file it was built on is replaced.
        _save.reset();
        _prefs = std::make_unique<data_test::PrefsFile>();
        _save = std::make_unique<SaveManager>(_prefs->Get(), _clock, &_setting);
    }
    void NextRun() {
        // The outgoing manager records the first run, and the new one opens the same preferences,
        // so it sees an installation that has already been started.
        _save->FirstOne();
        _save = std::make_unique<SaveManager>(_prefs->Get(), _clock, &_setting);
    }
    // The sources read the fixture's fields when they are called, so a test can change _config,
    // _substitute or _online after the rules are made.
    std::unique_ptr<AdsSettings> Make(std::string config = "{}") {
        _config = std::move(config);
        AdsSettings::Sources s;
        s.AdConfig = [this] { return _config; };
        s.NoRewardedStitial = [this] { return _substitute; };
        s.Reachable = [this] { return _online; };
        return std::make_unique<AdsSettings>(*_save, _clock, std::move(s));
    }
    void Advance(int seconds) { _now += seconds; }

    std::time_t _now = 1'800'000'000;
    GameClock _clock{[this] { return _now; }};
    std::unique_ptr<data_test::PrefsFile> _prefs;
    Setting _setting;
    std::unique_ptr<SaveManager> _save;
    std::string _config;
    bool _substitute = true, _online = true;
};

// Each row gives a state and the four expected answers. The pairs 179/180 s and 59/60 s pin the
// limits: the waiting time is over when exactly that many seconds have passed. The 180 s delay
// holds back interstitials in the first run only. Bought "no ads" stops banners and interstitials
// but leaves rewarded ads, while being offline stops all but the banner.
TEST_F(AdRules, CanShowFollowsSwitchesDelaysAndCooldowns) {
    struct Case {
        const char* name;
        bool firstRun;           // this process is the first after installation
        int sinceStart;          // seconds since the first start
        int sinceInter;          // seconds since the last interstitial (-1: never)
        int sinceRewarded;       // seconds since the last rewarded (-1: never)
        bool noAds, online, substitute;
        bool banner, inter, rewarded, stitial;
    };
    const Case cases[] = {
        {"first run at once", true, 0, -1, -1, false, true, true, true, false, true, true},
        {"first run 179 s", true, 179, -1, -1, false, true, true, true, false, true, true},
        {"first run 180 s", true, 180, -1, -1, false, true, true, true, true, true, true},
        {"second run at once", false, 0, -1, -1, false, true, true, true, true, true, true},
        {"59 s after an interstitial", false, 500, 59, -1, false, true, true, true, false, true, true},
        {"60 s after an interstitial", false, 500, 60, -1, false, true, true, true, true, true, true},
        {"30 s after a rewarded", false, 500, -1, 30, false, true, true, true, false, true, true},
        {"61 s after a rewarded", false, 500, 61, 61, false, true, true, true, true, true, true},
        {"no ads bought", false, 500, -1, -1, true, true, true, false, false, true, true},
        {"no ads, substitute off", false, 500, -1, -1, true, true, false, false, false, true, false},
        {"offline", false, 500, -1, -1, false, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (!c.firstRun) NextRun();
        // The start is recorded before the clock moves, so Advance alone decides how long ago it
        // was.
        _save->FirstOne();
        _save->AppStartTime();
        Advance(c.sinceStart);
        const DateTime now = _clock.Now();
        // Counted back from the moved clock: 500 s after the start with sinceInter 59 puts the
        // interstitial at second 441. A value of -1 leaves the time unset.
        if (c.sinceInter >= 0) _save->SetLastInterTime(now - TimeSpan::FromSeconds(c.sinceInter));
        if (c.sinceRewarded >= 0) _save->SetLastRewardedTime(now - TimeSpan::FromSeconds(c.sinceRewarded));
        _save->SetActivityAppodeal(!c.noAds);
        _online = c.online;
        _substitute = c.substitute;
        auto rules = Make();
        EXPECT_EQ(rules->CanShow(Ad::BannerGameScreen), c.banner);
        EXPECT_EQ(rules->CanShow(Ad::CompleteLevelGameScreen), c.inter);
        EXPECT_EQ(rules->CanShow(Ad::LoadPackMenuScreen), c.inter);
        // All four rewarded placements must give the same answer; the placement is printed to tell
        // which one differs.
        for (const Advertisement& r : {Ad::RewardedHintGameScreen, Ad::RewardedClickGameScreen,
                                       Ad::RewardedMoneyShopScreen, Ad::RewardedLevelComplete})
            EXPECT_EQ(rules->CanShow(r), c.rewarded) << r.Placement;
        EXPECT_EQ(rules->CanShow(Ad::NoRewardedStitial), c.stitial);
    }
}

// The substitute sets the rewarded time and leaves the interstitial time at its minimum, yet it
// still blocks interstitials for 60 s. After that a real interstitial starts its own 60 s, which
// also hold for the other interstitial placement.
TEST_F(AdRules, ShownAdsStartTheirCooldownsAndTheSubstituteCountsAsRewarded) {
    NextRun();
    auto rules = Make();
    rules->OnShown(Ad::NoRewardedStitial);
    EXPECT_EQ(_save->LastInterTime(), DateTime::MinValue());
    EXPECT_EQ(_save->LastRewardedTime(), _clock.Now());
    EXPECT_FALSE(rules->CanShow(Ad::CompleteLevelGameScreen));
    Advance(60);
    EXPECT_TRUE(rules->CanShow(Ad::CompleteLevelGameScreen));
    rules->OnShown(Ad::CompleteLevelGameScreen);
    Advance(59);
    EXPECT_FALSE(rules->CanShow(Ad::LoadPackMenuScreen));
    Advance(1);
    EXPECT_TRUE(rules->CanShow(Ad::LoadPackMenuScreen));
}

TEST_F(AdRules, SettingsTextIsReadWithDefaultsAndANonObjectKeepsTheValuesInForce) {
    // The explicit null for the cooldown reads like a missing key and gives the default of 60.
    auto rules = Make(R"({"banner":{"install_delay":5},"interstitial":{"install_delay":30,"cooldown_after_rewarded":null}})");
    EXPECT_EQ(rules->BannerStartDelay(), 5);
    EXPECT_EQ(rules->InterstitialStartDelay(), 30);
    EXPECT_EQ(rules->InterCooldownAfterInter(), 60);
    EXPECT_EQ(rules->InterCooldownAfterRewarded(), 60);
    // The first two are valid JSON but no objects. Refresh must report false and leave 5 and 30 in
    // force.
    for (const char* bad : {"[1,2]", "\"text\"", "not json", ""}) {
        _config = bad;
        EXPECT_FALSE(rules->Refresh()) << bad;
        EXPECT_EQ(rules->BannerStartDelay(), 5) << bad;
        EXPECT_EQ(rules->InterstitialStartDelay(), 30) << bad;
    }
    // An empty object is valid settings text, so missing keys fall back to the defaults 0 and 180
    // and the earlier 5 and 30 are gone.
    _config = "{}";
    EXPECT_TRUE(rules->Refresh());
    EXPECT_EQ(rules->BannerStartDelay(), 0);
    EXPECT_EQ(rules->InterstitialStartDelay(), 180);
}

TEST(PreloadHandlerTest, WaitsDoubleUpToSixtyFourAndALoadedAdResetsThem) {
    int loads = 0;
    PreloadHandler handler([&loads] { ++loads; });
    std::vector<double> waits;
    // Each round arms a wait, checks that a second call does not restart it, and ticks exactly the
    // time that remains, which must start one load. The wait is 2 s in the first round and 64 s in
    // the sixth, where it stops growing.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(handler.Call(AdStates::NotReady), AdStates::Loading);
        waits.push_back(handler.Remaining());
        EXPECT_EQ(handler.Call(AdStates::Idle), AdStates::Loading) << "a pending wait is not restarted";
        EXPECT_EQ(handler.Remaining(), waits.back());
        handler.Tick(handler.Remaining());
        EXPECT_EQ(loads, i + 1);
    }
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    handler.Call(AdStates::NotReady);
    handler.Call(AdStates::Ready); // cancels the wait
    // 100 s is longer than the longest wait, so a wait still pending would have raised the count
    // to 9.
    handler.Tick(100);
    EXPECT_EQ(loads, 8);
    handler.Call(AdStates::NotReady);
    EXPECT_EQ(handler.Remaining(), 2);
}

TEST(ExtraDataTest, PairsJoinInOrderAndARepeatChangesNothing) {
    OneStringExtraDataProvider data;
    EXPECT_EQ(data.GetExtraData(), "");
    data.SetExtraData("a", "1");
    data.SetExtraData("b", "2");
    EXPECT_EQ(data.GetExtraData(), "a:1;b:2");
    data.SetExtraData("a", "1");
    EXPECT_EQ(data.GetExtraData(), "a:1;b:2");
    // A new value replaces the old one in place, so "a" stays ahead of "b".
    data.SetExtraData("a", "3");
    EXPECT_EQ(data.GetExtraData(), "a:3;b:2");
}

// Pixels are dp * dpi / 160, so 5 dp at 400 dpi is 12.5. Rounding halves up would give 13;
// rounding to even gives 12.
TEST(BannerSizeTest, DpToPixelsRoundsHalvesToEvenAndScalesToTheCanvas) {
    EXPECT_EQ(BannerSizeHelper::DpToPx(50, 160), 50);
    EXPECT_EQ(BannerSizeHelper::DpToPx(50, 420), 131);  // 131.25
    EXPECT_EQ(BannerSizeHelper::DpToPx(1, 240), 2);     // 1.5 to even
    EXPECT_EQ(BannerSizeHelper::DpToPx(5, 400), 12);    // 12.5 to even
    BannerSizeHelper helper(320, 50);
    // At 480 dpi the 320 x 50 dp banner is 960 x 150 px, and the factor 720/1080 brings it to 640
    // x 100 points.
    engine::Vec2 size = helper.GetSizeInPoints({720, 1280}, {1080, 1920}, 480); // 150 px, scaler 2/3
    EXPECT_FLOAT_EQ(size.y, 100);
    EXPECT_FLOAT_EQ(size.x, 640);
}

} // namespace
