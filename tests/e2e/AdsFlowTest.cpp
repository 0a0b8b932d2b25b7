// The advertising layer on the headless game with the test ad network: the interstitial after
// Continue, the rewarded card paying once, a late reward, and the banner under dialogs.
#include "e2e/FlowHarness.h"

#include "ads/AdBannerController.h"
#include "engine/Device.h"
#include "ads/AdsManager.h"
#include "ads/VideoAdShopService.h"
#include "engine/Files.h"
#include "persistence/MoneyManager.h"
#include "platform/local/LocalAdsService.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

namespace flow_test {
namespace {

// The manager and the network are looked up anew at each call and never kept in the fixture, so a
// test that calls StartGame() midway is not left holding objects of the run before. Both accessors
// dereference without a check, so a game must be running.
class AdsFlow : public FlowHarness {
protected:
    AdsManager& Ads() { return *AdsManager::Current(); }
    LocalAdsService& Network() { return *h.app->Services().LocalHandles.Ads; }
    bool CardUp() { return LocalAdsService::OpenCard() != nullptr; }
    // Needs an open level. The script solves it and waits, and the 0.3 s after the tap give a card
    // time to open, so CardUp() can be read directly afterwards. The steps can be repeated without
    // opening the pack again.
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
    // Subscribed after the restart, so it listens to the manager of the second run. The count is
    // read again at the end of the test: still 1 there means the two refused attempts raised no
    // event.
    auto sub = Ads().OnShowInterstitial.Subscribe([&relayed] { ++relayed; });
    ContinueAfterSolving();
    ASSERT_TRUE(CardUp()) << "the interstitial card is up";
    EXPECT_EQ(relayed, 1);
    Shot("ad_interstitial.png");
    // TryTap returns an empty string when the tap went through and some text when it did not, so
    // "not empty" means the button could not be tapped yet.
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
    // Clears the time stored by the card above. Otherwise the cooldown alone could keep the card
    // away and the check would prove nothing about the switched-off ads.
    Saves().SetLastInterTime(DateTime::MinValue());
    ContinueAfterSolving();
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(relayed, 1);
}

TEST_F(AdsFlow, TheRewardedCardPaysOnceWhenWatchedAndNothingWhenClosedEarly) {
    OpenPack("animals");
    Script("set ads.fill fill\nwait 3\n");
    // Both counters run through the two shows: the early close makes them 0 and 1, the full watch
    // 1 and 1. A callback called twice or for the wrong show would upset one of these pairs.
    int paid = 0, failed = 0;
    ASSERT_TRUE(Ads().CanShow(Ad::RewardedLevelComplete));
    ASSERT_TRUE(Ads().Show(Ad::RewardedLevelComplete.Placement, [&paid] { ++paid; }, [&failed] { ++failed; }));
    h.Seconds(1);
    ASSERT_TRUE(CardUp());
    Shot("ad_rewarded.png");
    // This tap is what the ad_click_rewarded record at the end comes from. It does not count as
    // watching, since the close right after it still ends in a failure.
    h.Tap("Ads/Card/Panel/Visit");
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
    h.Seconds(1);
    // A missing file becomes an empty string, so the searches below fail as ordinary expectations.
    // They match raw text, so the order of the keys and the lack of spaces in the records matter.
    std::string lines = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("");
    EXPECT_NE(lines.find(R"("name":"ad_click_rewarded"})"),
              std::string::npos);
    EXPECT_NE(lines.find(R"("name":"ad_show_rewarded","parameters":{"placement":"rewarded_level_complete"})"),
              std::string::npos);
}

// The first show has a viewer who watches without any tap from the test, and its reward comes
// late. The second is cut off by a crash of the network while its card is open, and has to be
// ended by a timeout.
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
    // The crash takes the card down at once, but the failure callback is only expected after the
    // long wait below. Until then nothing is claimed about the counters.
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
    EXPECT_EQ(Network().BannerPosition(), AdBannerPosition::BottomCenter);
    EXPECT_EQ(Network().BannerExtraParameter("adaptive_banner"), "true");
    // The same pointer is read again after the game screen has been left, so the test relies on
    // this node outliving that step.
    engine::Node* buttons = h.runtime->Canvas().Find("Scene/Game/Buttons");
    ASSERT_NE(buttons, nullptr);
    // A copy taken while the body is lifted. It has to be read before the dialog and the way back,
    // because the last position check compares against it.
    const engine::Vec2 placed = buttons->AnchoredPosition();
    EXPECT_LT(buttons->LocalScale().x, 1.f) << "the body is lifted above the banner";
    Shot("ad_banner.png");
    h.Dialogs().ShowHintDialogController({}, {}, {}, {}, {});
    // No frame is stepped between opening the dialog and this check, so the banner has to be
    // hidden within the call itself. Coming back is allowed half a second.
    EXPECT_FALSE(Network().IsBannerShowing());
    h.Dialogs().TopDialog()->Close(false);
    h.Seconds(0.5);
    EXPECT_TRUE(Network().IsBannerShowing());
    Script("back\nwait 2\n");
    EXPECT_FALSE(Network().IsBannerShowing()) << "leaving the game screen hides it";
    EXPECT_EQ(buttons->LocalScale().x, 1.f);
    EXPECT_NE(buttons->AnchoredPosition().y, placed.y) << "the body is back in its place";
    // Hidden and shown again, the SDK's banner was made only once.
    EXPECT_EQ(Network().BannerCreations(), 1);
}

// On a screen with a home indicator the banner sits above it, inside the safe area.
TEST_F(AdsFlow, TheBannerKeepsAboveTheBottomInset) {
    engine::Device::OverrideInsets({0, 90, 0, 0});
    // Insets are overridden for the whole process, so they must be cleared however the test ends.
    // A failed ASSERT returns from the body early, and the destructor still runs then.
    struct Restore {
        ~Restore() { engine::Device::OverrideInsets({}); }
    } restore;
    StartGame(); // the device's insets are read as the game starts
    OpenPack("animals");
    h.Seconds(1.5);
    engine::Node* strip = h.runtime->Canvas().Find("AdBanner");
    ASSERT_NE(strip, nullptr);
    const engine::Rect bounds = strip->CanvasBounds();
    // The inset in canvas units, as the safe area measures it.
    const float inset = h.runtime->OutputToCanvas({0, 0}).y - h.runtime->OutputToCanvas({0, 90}).y;
    // Taking the smaller gap makes the check independent of which way y grows. On a canvas 1000
    // high, a strip 50 high and 90 above the bottom has y = 90 or y = 860; the gaps are 90 and 860
    // either way, and 90 is kept. The inset is compared by its absolute value for the same reason.
    const float fromBottom = std::min(bounds.y, h.runtime->CanvasSize().y - bounds.Max().y);
    EXPECT_NEAR(fromBottom, std::abs(inset), 1.f) << bounds.y << " " << bounds.h << " " << inset;
    // The game's body keeps above the banner.
    const engine::Rect buttons = h.runtime->Canvas().Find("Scene/Game/Buttons")->CanvasBounds();
    // Two vertical spans overlap only when each starts before the other ends. Edges that just
    // touch pass: with a banner from 90 to 140 and buttons from 140 to 300, 140 < 140 is false.
    EXPECT_FALSE(buttons.y < bounds.Max().y && bounds.y < buttons.Max().y) << "the banner covers the buttons";
    Shot("ad_banner_inset.png");
}


TEST_F(AdsFlow, ExtraTapsForAVideoPayOnceThroughTheOfferDialog) {
    OpenPack("animals");
    Script("set ads.fill fill\nset ads.duration 1\nwait 3\n");
    h.Context().Money()->SetMoney(0);
    // Free taps first; the first tap the player cannot pay for opens the video offer.
    for (int i = 0; i < 60 && !h.Dialogs().IsDialogOpened(); ++i) {
        // Walks the cover in rows of eight, 60 units apart, so that taps land on different places.
        // For i = 10 the column is 2 and the row 1, which gives x = 140 and y = 80.
        TapCover(20.f + (i % 8) * 60.f, 20.f + (i / 8) * 60.f);
        h.Seconds(0.2);
    }
    ASSERT_TRUE(h.Dialogs().IsDialogOpened()) << "no video offer";
    auto* offer = dynamic_cast<PlainDialog*>(h.Dialogs().TopDialog());
    ASSERT_NE(offer, nullptr);
    Shot("ad_video_offer.png");
    // No fill right now: the button comes back for another try.
    Script("set ads.fill nofill\nset ads.rewarded none\n");
    offer->Press("Video");
    h.Seconds(1);
    EXPECT_TRUE(h.Dialogs().IsDialogOpened()) << "the offer stays after a failed video";
    Script("set ads.fill fill\nset ads.rewarded service\nset ads.viewer watch\n");
    // Taken after the failed try, so the check below measures only what the two presses add. The
    // network's own count is compared with 1 outright, which also shows that the failed try never
    // reached its show call.
    const int shows = Ads().ShowCount();
    offer->Press("Video");
    offer->Press("Video"); // a second press while the video is requested does nothing
    h.Seconds(3);
    EXPECT_EQ(Ads().ShowCount(), shows + 1);
    EXPECT_EQ(Network().ShowCalls(), 1);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened()) << "a paid video closes the offer";
    EXPECT_EQ(h.Context().Money()->Money(), 0) << "the tap was paid by the video";
    h.Seconds(1);
    std::string lines = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("");
    EXPECT_NE(lines.find(R"("type":"rewarded")"), std::string::npos) << "a rewarded tap was made";
}

TEST_F(AdsFlow, TheShopVideoPaysTwentyThenTenAndNoFillFallsBackToTheSubstitute) {
    OpenPack("animals");
    Script("set ads.fill fill\nset ads.viewer watch\nset ads.duration 1\nwait 3\n");
    VideoAdShopService* shop = Ads().VideoShop();
    ASSERT_NE(shop, nullptr);
    // The balance is compared as a difference, so the starting amount does not matter: 20 and then
    // 10 make before + 30. The vector checks the order of the two payments as well.
    const int before = h.Context().Money()->Money();
    std::vector<int> paid;
    ASSERT_TRUE(shop->ShowVideoAdShop([&paid](VideoAdResult r) { paid.push_back(r.RewardValue); }));
    h.Seconds(4);
    ASSERT_TRUE(shop->ShowVideoAdShop([&paid](VideoAdResult r) { paid.push_back(r.RewardValue); }));
    h.Seconds(4);
    EXPECT_EQ(paid, (std::vector<int>{20, 10}));
    EXPECT_EQ(h.Context().Money()->Money(), before + 30);

    // No rewarded video: the substitute interstitial pays, and counts as a rewarded view.
    Script("set ads.rewarded none\nwait 3\n");
    // Cleared so that the later check can only pass if the substitute itself stored a new rewarded
    // time; the two shop videos could have left one behind.
    Saves().SetLastRewardedTime(DateTime::MinValue());
    ASSERT_TRUE(Ads().CanShow(Ad::RewardedHintGameScreen));
    int hint = 0;
    ASSERT_TRUE(Ads().Show(Ad::RewardedHintGameScreen.Placement, [&hint] { ++hint; }));
    h.Seconds(0.5);
    EXPECT_EQ(hint, 1) << "paid when the substitute was displayed";
    EXPECT_NE(Saves().LastRewardedTime(), DateTime::MinValue());
    h.Seconds(3);
    std::string lines = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("");
    EXPECT_NE(lines.find(R"("name":"ad_show_interstitial","parameters":{"placement":"no_rewarded_stitial"})"),
              std::string::npos)
        << lines.substr(lines.size() > 3000 ? lines.size() - 3000 : 0);
}

} // namespace
} // namespace flow_test
