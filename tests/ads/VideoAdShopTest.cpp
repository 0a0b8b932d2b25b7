// The video-ad coin shop's counters and cooldowns, with the clock moved by hand; the state is
// written as soon as a video pays.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdsManager.h"
#include "ads/VideoAdShopService.h"
#include "model/Setting.h"
#include "model/VideoAdConfig.h"
#include "persistence/DataTestSupport.h"
#include "persistence/GameClock.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveStateStorage.h"

namespace {

// Each test gets a new fixture, so prefs, purse and clock start afresh. The services are declared
// after the clock, prefs and setting they are built from, so they are destroyed before them.
class VideoShop : public ::testing::Test {
protected:
    // With no starting coins, Money() equals exactly what the videos have paid.
    void SetUp() override {
        _setting.moneyStart = 0;
        Start();
    }
    // Acts as a restart: the services go in reverse order of dependence, the prefs are reopened,
    // and new services are built over them. _now is left alone, so a restart takes no game time.
    void Start() {
        _shop.reset();
        _money.reset();
        _storage.reset();
        _save.reset();
        _prefs.Reopen();
        _save = std::make_unique<SaveManager>(_prefs.Get(), _clock, &_setting);
        _money = std::make_unique<MoneyManager>(*_save);
        _storage = std::make_unique<SaveStateStorage>(_prefs.Get());
        _shop = std::make_unique<VideoAdShopService>(_ads, *_storage, std::make_shared<VideoAdConfig>(), *_money, _clock);
    }
    void Advance(int64_t seconds) { _now += seconds; }
    DateTime Now() const { return _clock.Now(); }

    std::time_t _now = 1'800'000'000;
    // The lambda reads _now on each call, so Advance() takes effect in services that are already
    // built.
    GameClock _clock{[this] { return _now; }};
    data_test::PrefsFile _prefs;
    Setting _setting;
    AdsManager _ads; // shows nothing: the tests pay views directly
    std::unique_ptr<SaveManager> _save;
    std::unique_ptr<MoneyManager> _money;
    std::unique_ptr<SaveStateStorage> _storage;
    std::unique_ptr<VideoAdShopService> _shop;
};

// The first video, at second 0, starts a six-hour cycle and pays double. Between the next ones
// only 10 seconds must pass. The fifth comes at second 40, so its wait is what remains of the
// cycle: 21600 - 40 = 21560 seconds.
TEST_F(VideoShop, ACycleOfFivePaysTwentyThenTenAndWaitsForTheCycleEnd) {
    struct Step {
        int watched;   // videos watched before this one
        int paid;      // coins of this one
        int countAfter;
        int waitSeconds; // until the next video, from now
    };
    const int cycle = 6 * 3600;
    const Step steps[] = {
        {0, 20, 1, 10}, {1, 10, 2, 10}, {2, 10, 3, 10}, {3, 10, 4, 10}, {4, 10, 5, cycle - 40},
    };
    EXPECT_TRUE(_shop->IsAvailable());
    // The plain value stays 10 even while the next video would pay 20; the doubling shows only in
    // IsDoubleReward() and in the result.
    EXPECT_EQ(_shop->GetRewardValue(), 10);
    int total = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.watched);
        ASSERT_TRUE(_shop->IsAvailable());
        EXPECT_EQ(_shop->IsDoubleReward(), s.paid == 20);
        EXPECT_EQ(_shop->OnRewarded().RewardValue, s.paid);
        total += s.paid;
        EXPECT_EQ(_money->Money(), total);
        EXPECT_EQ(_shop->State().WatchCount, s.countAfter);
        EXPECT_EQ(_shop->GetCooldownTime(), Now() + TimeSpan::FromSeconds(s.waitSeconds));
        EXPECT_FALSE(_shop->IsAvailable());
        // Exactly the short cooldown, so the next pass also proves that a video is available at
        // the very second the wait ends. After the fifth pass the clock stands at second 50.
        Advance(10);
    }
    // The sixth waits for the end of the cycle; then the first of a new cycle pays 20 again.
    Advance(cycle - 50 - 1);
    // Second 21599 of the cycle, one second too early.
    EXPECT_FALSE(_shop->IsAvailable());
    Advance(1);
    EXPECT_TRUE(_shop->IsAvailable());
    EXPECT_TRUE(_shop->IsDoubleReward());
    EXPECT_EQ(_shop->OnRewarded().RewardValue, 20);
    EXPECT_EQ(_shop->State().WatchCount, 1);
    // The new cycle is counted from this video's own time.
    EXPECT_EQ(_shop->State().CompleteCooldownTime, Now() + TimeSpan::FromHours(6));
}

TEST_F(VideoShop, AReturnAfterTheCycleEndedPaysTenAndStartsOver) {
    _shop->OnRewarded();
    Advance(10);
    _shop->OnRewarded();
    // The second video came at second 10, so this is second 25210, past the cycle's end at 21600,
    // with the count still at 2.
    Advance(7 * 3600);
    EXPECT_EQ(_shop->OnRewarded().RewardValue, 10);
    // The late video closes the old cycle instead of opening a new one: it pays the plain 10 and
    // sets the count to 0, which makes the following video the doubled first.
    EXPECT_EQ(_shop->State().WatchCount, 0);
    EXPECT_EQ(_shop->GetCooldownTime(), Now() + TimeSpan::FromSeconds(10));
    Advance(10);
    EXPECT_EQ(_shop->OnRewarded().RewardValue, 20);
}

TEST_F(VideoShop, TheStateIsWrittenWhenAVideoPaysSoAKillDoesNotReplayTheDoubledReward) {
    _shop->OnRewarded();
    Start(); // killed: nothing saved on the way out
    EXPECT_EQ(_shop->State().WatchCount, 1);
    EXPECT_FALSE(_shop->IsDoubleReward());
    // The clock has not moved since the payment, so the 10-second wait must have survived the
    // restart along with the count.
    EXPECT_FALSE(_shop->IsAvailable());
}

TEST_F(VideoShop, NoVideoReadyPaysNothingAndCallsNothing) {
    bool called = false;
    // False means that no show began; the callback must then stay uncalled, and neither coins nor
    // count may change.
    EXPECT_FALSE(_shop->ShowVideoAdShop([&called](VideoAdResult) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(_money->Money(), 0);
    EXPECT_EQ(_shop->State().WatchCount, 0);
}

} // namespace
