// The advertising layer on the headless game with the test ad network: the interstitial after
// Continue, the rewarded card paying once, a late reward, and the banner under dialogs.
#include "e2e/FlowHarness.h"

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "platform/local/LocalAdsService.h"

namespace flow_test {
namespace {

class AdsFlow : public FlowHarness {
protected:
    AdsManager& Ads() { return *AdsManager::Current(); }
    LocalAdsService& Network() { return *h.app->Services().LocalHandles.Ads; }
    bool CardUp() { return LocalAdsService::OpenCard() != nullptr; }
    void ContinueAfterSolving() {
        Script("solve\nwait 3\n");
        h.Tap("Game/Continue");
        h.Seconds(0.3);
    }
};

TEST_F(AdsFlow, TheInterstitialShowsAfterContinueOnlyWhenItsRulesAllow) {
    OpenPack("animals");
    Script("set ads.fill fill\nwait 3\n");
    ContinueAfterSolving();
    EXPECT_FALSE(CardUp()) << "the first run waits 180 s";

    // A later run: only the cooldowns apply.
    StartGame();
    OpenPack("animals");
    Script("set ads.fill fill\nwait 3\n");
    int relayed = 0;
    auto sub = Ads().OnShowInterstitial.Subscribe([&relayed] { ++relayed; });
    ContinueAfterSolving();
    ASSERT_TRUE(CardUp()) << "the interstitial card is up";
    EXPECT_EQ(relayed, 1);
    Shot("ad_interstitial.png");
    EXPECT_NE(h.TryTap("Ads/Card/Panel/Close"), "") << "no close before the countdown ends";
    h.Seconds(5.5);
    h.Tap("Ads/Card/Panel/Close");
    h.Seconds(0.3);
    EXPECT_FALSE(CardUp());
    EXPECT_NE(Saves().LastInterTime(), DateTime::MinValue());

    // Within the 60 s cooldown: none.
    Script("wait 3\n");
    ContinueAfterSolving();
    EXPECT_FALSE(CardUp());

    // No ads bought: none, ever.
    Saves().SetActivityAppodeal(false);
    Saves().SetLastInterTime(DateTime::MinValue());
    ContinueAfterSolving();
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(relayed, 1);
}

TEST_F(AdsFlow, TheRewardedCardPaysOnceWhenWatchedAndNothingWhenClosedEarly) {
    OpenPack("animals");
    Script("set ads.fill fill\nwait 3\n");
    int paid = 0, failed = 0;
    ASSERT_TRUE(Ads().CanShow(Ad::RewardedLevelComplete));
    ASSERT_TRUE(Ads().Show(Ad::RewardedLevelComplete.Placement, [&paid] { ++paid; }, [&failed] { ++failed; }));
    h.Seconds(1);
    ASSERT_TRUE(CardUp());
    Shot("ad_rewarded.png");
    h.Tap("Ads/Card/Panel/Close"); // early
    h.Seconds(3);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 1);

    Script("wait 3\n"); // the next video loads 2 s after the last display
    ASSERT_TRUE(Ads().Show(Ad::RewardedLevelComplete.Placement, [&paid] { ++paid; }, [&failed] { ++failed; }));
    h.Seconds(5.5);
    h.Tap("Ads/Card/Panel/Close");
    h.Seconds(3);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(AdsFlow, ALateRewardIsPaidOnceAndACrashedNetworkEndsInAFailure) {
    OpenPack("animals");
    Script("set ads.fill fill\nset ads.reward late\nset ads.viewer watch\nwait 3\n");
    int paid = 0, failed = 0;
    ASSERT_TRUE(Ads().Show(Ad::RewardedHintGameScreen.Placement, [&paid] { ++paid; }, [&failed] { ++failed; }));
    h.Seconds(10);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);

    Script("set ads.reward ontime\nset ads.viewer person\nwait 3\n");
    ASSERT_TRUE(Ads().Show(Ad::RewardedHintGameScreen.Placement, [&paid] { ++paid; }, [&failed] { ++failed; }));
    h.Seconds(1);
    Script("set ads.crash on\n");
    EXPECT_FALSE(CardUp());
    h.Seconds(320); // past the longest wait for a show
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(Ads().IsShowing()) << "the game is playable again";
}

TEST_F(AdsFlow, TheBannerShowsInALevelHidesUnderADialogAndComesBack) {
    OpenPack("animals");
    h.Seconds(1.5);
    AdBannerController* banner = Ads().Banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsBannerShow());
    EXPECT_TRUE(Network().IsBannerShowing());
    Shot("ad_banner.png");
    h.Dialogs().ShowHintDialogController({}, {}, {}, {}, {});
    EXPECT_FALSE(Network().IsBannerShowing());
    h.Dialogs().TopDialog()->Close(false);
    h.Seconds(0.5);
    EXPECT_TRUE(Network().IsBannerShowing());
    Script("back\nwait 2\n");
    EXPECT_FALSE(Network().IsBannerShowing()) << "leaving the game screen hides it";
}

} // namespace
} // namespace flow_test
