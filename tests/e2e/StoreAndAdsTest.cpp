// The coin store and the advertising layer together on the headless game: the buy-coins
// dialog's video row pays through the video shop, and a coin purchase that switches
// advertising off takes the banner away.
#include "e2e/FlowHarness.h"

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"
#include "economy/ProductView.h"
#include "persistence/MoneyManager.h"
#include "platform/local/LocalAdsService.h"

namespace flow_test {
namespace {

class StoreAndAds : public FlowHarness {
protected:
    bool ShopOpen() { return h.Find("Dialogs/BuyMoneyDialog") != nullptr; }
    ProductView* VideoRow() {
        engine::Node* row = h.Find("Dialogs/BuyMoneyDialog/Content/Rows/Video");
        return row && row->ActiveInHierarchy() ? row->GetComponent<ProductView>() : nullptr;
    }
    int Money() { return h.Context().Money()->Money(); }
};

TEST_F(StoreAndAds, TheShopsVideoRowPaysTwentyThenTenAfterItsPause) {
    WaitForMainScreen();
    // The game's clock follows the frames, so the pause between videos runs out in game time.
    Script("set clock 2026-12-21T10:00\nset ads.fill fill\nset ads.viewer watch\nset ads.duration 0.5\nwait 3\n");
    h.Tap("Main/Header/Coins");
    ASSERT_TRUE(h.RunUntil([&] { return ShopOpen(); }, 3));
    h.Seconds(0.5);
    ASSERT_NE(VideoRow(), nullptr) << "the video row shows with a video shop";
    EXPECT_EQ(h.TextAt("Dialogs/BuyMoneyDialog/Content/Rows/Video/Description"), "+20 <sprite=coin>");
    Shot("shop_video_row.png");
    const int before = Money();
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Video/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return Money() == before + 20; }, 10));
    h.Seconds(0.5);
    EXPECT_EQ(h.TextAt("Dialogs/BuyMoneyDialog/Content/Rows/Video/Description"), "+10 <sprite=coin>");

    EXPECT_NE(h.TextAt("Dialogs/BuyMoneyDialog/Content/Rows/Video/Remark"), "") << "the pause before the next";

    // After the pause the next video pays its plain reward.
    h.Seconds(12);
    EXPECT_EQ(h.TextAt("Dialogs/BuyMoneyDialog/Content/Rows/Video/Remark"), "");
    const int after = Money();
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Video/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return Money() == after + 10; }, 10));
}

TEST_F(StoreAndAds, ACoinPurchaseThatSwitchesAdsOffTakesTheBannerAway) {
    OpenPack("animals");
    h.Seconds(1.5);
    AdBannerController* banner = AdsManager::Current()->Banner();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->IsBannerShow());
    Script("set store.outcome complete\n");
    h.Tap("Game/Header/Coins");
    ASSERT_TRUE(h.RunUntil([&] { return ShopOpen(); }, 3));
    h.Seconds(0.5);
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return !Saves().ActivityAppodeal(); }, 5));
    h.Seconds(0.5);
    EXPECT_FALSE(h.app->Services().LocalHandles.Ads->IsBannerShowing()) << "the banner went with the ads";
}

} // namespace
} // namespace flow_test
