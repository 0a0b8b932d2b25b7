// The ads manager over a scripted network: exactly one answer per show, the late-reward grace
// period, the time-outs, and the substitute interstitial.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"
#include "model/Setting.h"
#include "persistence/DataTestSupport.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"
#include "platform/IAdsService.h"

namespace {

// A network whose every answer the test gives by hand.
class ScriptedNetwork : public IAdsService {
public:
    // Answers inside the call, so set-up needs no waiting.
    void Initialize(const std::string&, std::function<void(bool)> done) override { done(true); }
    bool IsInitialized() const override { return true; }
    void SetHasUserConsent(bool) override {}
    bool HasUserConsent() const override { return true; }
    void SetDoNotSell(bool) override {}
    // Tests call the stored listener to report that a unit has loaded or failed.
    void SetLoadListener(std::function<void(const std::string&, bool)> l) override { Listener = std::move(l); }
    void LoadRewarded(const std::string& unit) override { Loads.push_back(unit); }
    bool IsRewardedReady(const std::string&) const override { return RewardedReady; }
    // Nothing is answered here. The callbacks wait in Last until the test calls them, and the next
    // show of either kind overwrites them.
    void ShowRewarded(const std::string&, const std::string& placement, AdShowCallbacks c) override {
        Shown.push_back(placement);
        Last = std::move(c);
    }
    void LoadInterstitial(const std::string& unit) override { Loads.push_back(unit); }
    bool IsInterstitialReady(const std::string&) const override { return InterReady; }
    void ShowInterstitial(const std::string&, const std::string& placement, AdShowCallbacks c) override {
        Shown.push_back(placement);
        Last = std::move(c);
    }
    void SetUserId(const std::string& id) override { UserId = id; }
    // Banner calls are logged as text in the order they arrive, so tests can compare whole
    // sequences.
    void CreateBanner(const std::string&, AdBannerPosition position) override { Banner.push_back("create " + std::to_string(static_cast<int>(position))); }
    void SetBannerExtraParameter(const std::string&, const std::string& key, const std::string& value) override {
        Banner.push_back(key + "=" + value);
    }
    void DestroyBanner(const std::string&) override { Banner.push_back("destroy"); }
    void ShowBanner(const std::string&) override { Banner.push_back("show"); }
    void HideBanner(const std::string&) override { Banner.push_back("hide"); }
    bool IsBannerShowing() const override { return false; }
    std::vector<std::string> Banner;
    std::string UserId;

    std::function<void(const std::string&, bool)> Listener;
    std::vector<std::string> Loads, Shown;
    AdShowCallbacks Last;
    bool RewardedReady = true, InterReady = true;
};

class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _save = std::make_unique<SaveManager>(_prefs.Get(), _clock, &_setting);
        _save->FirstOne();
        // The second manager on the same preferences makes this a later run; in a first run the
        // install delay would refuse interstitials.
        _save = std::make_unique<SaveManager>(_prefs.Get(), _clock, &_setting); // a later run
        FullscreenAdProvider::Timing timing;
        timing.RewardGrace = 2;
        timing.ShowTimeout = 10;
        timing.WatchTimeout = 100;
        // The dispatcher runs each action at once, so an answer from the network has taken effect
        // when the callback returns.
        _ads.Setup(&_net, Units(), timing, [](std::function<void()> a) { a(); });
        AdsSettings::Sources sources;
        sources.AdConfig = [] { return std::string("{}"); };
        sources.NoRewardedStitial = [this] { return _substitute; };
        sources.Reachable = [this] { return _online; };
        _ads.SetRemoteConfig(std::make_unique<AdsSettings>(*_save, _clock, std::move(sources)));
        // The loads have to be under way before the listener reports them as done.
        Run(2); // the first loads start after 2 s
        _net.Listener("inter", true);
        _net.Listener("rew", true);
    }
    virtual AdsManager::Units Units() const { return {"", "inter", "rew"}; }
    // Feeds the manager small steps of 0.1 s, so its timers expire in their natural order. This
    // does not move _now: cooldowns measured by the game clock change only when a test moves it.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) _ads.Update(engine::FrameTime{0.1, 0.1, 0, 0, 0});
    }
    // Every rewarded show counts its answers in _paid and _failed, which is how the tests notice a
    // second answer or none.
    bool ShowRewarded() {
        return _ads.Show(AdsManager::RewardedHintGameScreen, [this] { ++_paid; }, [this] { ++_failed; });
    }

    std::time_t _now = 1'800'000'000;
    GameClock _clock{[this] { return _now; }};
    data_test::PrefsFile _prefs;
    Setting _setting;
    std::unique_ptr<SaveManager> _save;
    ScriptedNetwork _net;
    // Declared after the network and the save it works with, so it is destroyed before them.
    AdsManager _ads;
    bool _substitute = true, _online = true;
    int _paid = 0, _failed = 0;
};

// The grace period is 2 s. A reward 1 s after the hide still pays, while at 3 s the failure has
// already been given and the reward comes too late. In each row exactly one of the two counters
// ends at 1.
TEST_F(AdsManagerTest, ARewardWithinTheGracePeriodAfterTheHideIsPaidOnce) {
    struct Case {
        const char* name;
        double rewardAfterHide; // -1: never
        int paid, failed;
    };
    const Case cases[] = {
        {"reward before the hide", 0, 1, 0},
        {"reward 1 s after the hide", 1, 1, 0},
        {"reward 3 s after the hide", 3, 0, 1},
        {"no reward", -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _paid = _failed = 0;
        ASSERT_TRUE(ShowRewarded());
        _net.Last.Shown();
        // A copy, so the callbacks of this show can still be called after it has been answered.
        AdShowCallbacks show = _net.Last;
        if (c.rewardAfterHide == 0) show.Rewarded();
        show.Closed(c.rewardAfterHide == 0);
        if (c.rewardAfterHide > 0) {
            Run(c.rewardAfterHide);
            show.Rewarded();
        }
        // Longer than the grace period, so the row without a reward has its failure by now.
        Run(5);
        show.Rewarded(); // a reward after the answer changes nothing
        show.Closed(true);
        EXPECT_EQ(_paid, c.paid);
        EXPECT_EQ(_failed, c.failed);
        EXPECT_FALSE(_ads.IsShowing());
        // Without a newly loaded video the next row's show would have nothing to play.
        _net.Listener("rew", true); // the next video
    }
}

TEST_F(AdsManagerTest, ANetworkThatNeverAnswersEndsInOneFailure) {
    ASSERT_TRUE(ShowRewarded());
    // 9 s is just inside the 10 s show time-out, and the 2 s that follow carry it past.
    Run(9);
    EXPECT_EQ(_failed, 0);
    Run(2);
    EXPECT_EQ(_failed, 1) << "no display within the show time-out";
    _net.Listener("rew", true);
    ASSERT_TRUE(ShowRewarded());
    _net.Last.Shown();
    // Shown has been called, so the 100 s watch time-out applies now and not the 10 s one.
    Run(101);
    EXPECT_EQ(_failed, 2) << "on screen past the watch time-out";
    EXPECT_EQ(_paid, 0);
    // A load that never answers counts as not loaded and is tried again.
    const size_t loads = _net.Loads.size();
    Run(60);
    EXPECT_GT(_net.Loads.size(), loads);
}

// The substitute is an interstitial shown under its own placement. It pays on display, without
// waiting for a reward or a close, and its time is stored as a rewarded one.
TEST_F(AdsManagerTest, NoRewardedVideoFallsBackToTheSubstituteOnlyWhenItsFlagIsOn) {
    _net.RewardedReady = false;
    EXPECT_TRUE(_ads.CanShow(AdsManager::RewardedHintGameScreen));
    ASSERT_TRUE(ShowRewarded());
    EXPECT_EQ(_net.Shown.back(), "no_rewarded_stitial");
    _net.Last.Shown();
    EXPECT_EQ(_paid, 1) << "paid when the substitute is displayed";
    EXPECT_EQ(_save->LastRewardedTime(), _clock.Now());
    EXPECT_EQ(_save->LastInterTime(), DateTime::MinValue());

    _substitute = false;
    _ads.Settings()->Refresh();
    // An interstitial is reported loaded again, so the refusal below cannot be put down to a
    // missing ad.
    _net.Listener("inter", true);
    EXPECT_FALSE(_ads.CanShow(AdsManager::RewardedHintGameScreen));
    EXPECT_FALSE(ShowRewarded());
    EXPECT_EQ(_failed, 1);
    EXPECT_EQ(_paid, 1);
}

// A refused show returns false and has also called the failure callback by then, so a caller that
// handles both would react twice.
TEST_F(AdsManagerTest, AShowRefusedByTheRulesAnswersFailureOnceAndNothingShows) {
    _online = false;
    EXPECT_FALSE(_ads.CanShow(AdsManager::RewardedHintGameScreen));
    EXPECT_FALSE(ShowRewarded());
    EXPECT_EQ(_failed, 1) << "offline";
    _online = true;
    // Zero seconds since the last interstitial is inside the 60 s cooldown.
    _save->SetLastInterTime(_clock.Now());
    int ok = 0, no = 0;
    EXPECT_FALSE(_ads.CanShow(Ad::CompleteLevelGameScreen));
    EXPECT_FALSE(_ads.Show(Ad::CompleteLevelGameScreen.Placement, [&ok] { ++ok; }, [&no] { ++no; }));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(no, 1);
    // Covers both refused shows: neither reached the network.
    EXPECT_TRUE(_net.Shown.empty());
    _now += 60;
    EXPECT_TRUE(_ads.CanShow(Ad::CompleteLevelGameScreen));
}

} // namespace

namespace {
class AdsBannerTest : public AdsManagerTest {
protected:
    // SetUp calls this virtual method, so these tests get a banner unit with the rest of the
    // set-up unchanged.
    AdsManager::Units Units() const override { return {"ban", "inter", "rew"}; }
};

// The SDK's banner is made once, with its adaptive parameter, and made again only when it is
// asked for elsewhere; hiding keeps it; ads switched off destroy it, and a later show makes it
// again.
TEST_F(AdsBannerTest, TheBannerIsMadeOnceAndMadeAgainOnlyWhenItMust) {
    AdBannerController& banner = *_ads.Banner();
    ASSERT_TRUE(banner.ShowBanner());
    // Built the same way as the network's log entry, so the test does not depend on the numbers
    // behind the enum.
    const std::string bottom = "create " + std::to_string(static_cast<int>(AdBannerPosition::BottomCenter));
    const std::string top = "create " + std::to_string(static_cast<int>(AdBannerPosition::TopCenter));
    // The parameter has to be set after the banner exists and before it is shown.
    EXPECT_EQ(_net.Banner, (std::vector<std::string>{bottom, "adaptive_banner=true", "show"}));
    banner.HideBanner();
    EXPECT_TRUE(banner.ShowBanner());
    EXPECT_EQ(_net.Banner, (std::vector<std::string>{bottom, "adaptive_banner=true", "show", "hide", "show"}))
        << "shown again where it was: not made again";
    EXPECT_FALSE(banner.ShowBanner()) << "already there";
    EXPECT_TRUE(banner.ShowBanner(AdBannerPosition::TopCenter));
    // Skips the five calls checked above. That "destroy" comes first in the rest also proves that
    // the refused show sent nothing to the SDK.
    EXPECT_EQ(std::vector<std::string>(_net.Banner.begin() + 5, _net.Banner.end()),
              (std::vector<std::string>{"destroy", top, "adaptive_banner=true", "show"}));
    EXPECT_EQ(banner.Position(), AdBannerPosition::TopCenter);

    _net.Banner.clear();
    _ads.UpdateNoAds();
    // The banner is taken off the screen before it is destroyed, and the position goes back to
    // None.
    EXPECT_EQ(_net.Banner, (std::vector<std::string>{"hide", "destroy"}));
    EXPECT_FALSE(banner.IsBannerShow());
    EXPECT_EQ(banner.Position(), AdBannerPosition::None);
}

// The id must be passed on to the network and also stay readable from the manager.
TEST_F(AdsManagerTest, TheUserIdReachesTheSdk) {
    _ads.SetUserId("player-42");
    EXPECT_EQ(_net.UserId, "player-42");
    EXPECT_EQ(_ads.UserId(), "player-42");
}
} // namespace
