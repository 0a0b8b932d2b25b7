// Which way a tap purchase goes, and that every way ends unblocked.
#include <gtest/gtest.h>

#include "picture/TapPurchase.h"

using Route = TapPurchase::Route;
using Type = ImageClickInfo::Type;

// The rows vary one condition at a time around the video route. With an ad ready and ads on, 9
// coins against a cost of 10 gives VideoOffer, while 10 against 10 gives Coins, so an exact
// balance is not short. An empty balance with a cost of 0 goes to Coins as well.
TEST(TapPurchase, VideoIsOfferedOnlyToAPlayerShortOfCoinsWithAdsOnAndAnAdReady) {
    struct Case {
        bool ad, adsOn;
        int64_t balance;
        int cost;
        Route route;
    } cases[] = {
        {true, true, 9, 10, Route::VideoOffer}, {true, true, 10, 10, Route::Coins}, {false, true, 0, 10, Route::Coins},
        {true, false, 0, 10, Route::Coins},     {true, true, 0, 0, Route::Coins},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TapPurchase::Choose(c.ad, c.adsOn, c.balance, c.cost), c.route)
            << c.ad << c.adsOn << " " << c.balance << "/" << c.cost;
}

TEST(TapPurchase, DefaultServicesRefuseAndNothingStaysBlocked) {
    PictureServices refusing; // no ad, dialogs close at once without a result
    int balance = 3;
    TapPurchase purchase(refusing, {[&] { return balance; }, [&](int64_t v) { balance = static_cast<int>(v); },
                                    [] { return true; }});
    // Both purchases in this test append here, so the final size of 1 shows that the dropped one
    // settled nothing.
    std::vector<Type> settled;
    purchase.TryBuyClick([&](Type t) { settled.push_back(t); }, 10);
    EXPECT_TRUE(settled.empty());
    EXPECT_FALSE(purchase.Blocked());
    purchase.TryBuyClick([&](Type t) { settled.push_back(t); }, -5); // a negative price costs nothing
    EXPECT_EQ(settled, std::vector<Type>{Type::Paid});
    EXPECT_EQ(balance, 3);

    // The interlock drops the purchase: no coins taken, and taps are taken again.
    PictureServices busy;
    // Returns false without running the function it is handed. The price of 2 is within the
    // balance of 3, so an unchanged balance comes from the interlock and not from a lack of coins.
    busy.ButtonInterlock = [](const std::function<void()>&) { return false; };
    TapPurchase dropped(busy, {[&] { return balance; }, [&](int64_t v) { balance = static_cast<int>(v); },
                               [] { return false; }});
    dropped.TryBuyClick([&](Type t) { settled.push_back(t); }, 2);
    EXPECT_FALSE(dropped.Blocked());
    EXPECT_EQ(balance, 3);
    EXPECT_EQ(settled.size(), 1u);
}

TEST(TapPurchase, AnOutcomeArrivingAfterTheObjectIsGoneDoesNothing) {
    std::function<void(bool)> late;
    PictureServices s;
    s.CanShowRewardedClick = [] { return true; };
    // Keeps the answer callback instead of calling it, which leaves the purchase waiting and
    // therefore blocked. The variable is declared outside the inner scope so that it outlives the
    // purchase.
    s.ShowVideoTapDialog = [&](std::function<void(bool)> r) { late = std::move(r); };
    int calls = 0;
    {
        TapPurchase p(s, {[] { return 0; }, [](int64_t) {}, [] { return true; }});
        p.TryBuyClick([&](Type) { ++calls; }, 10);
        EXPECT_TRUE(p.Blocked());
    }
    ASSERT_TRUE(late);
    late(true);
    EXPECT_EQ(calls, 0);
}
