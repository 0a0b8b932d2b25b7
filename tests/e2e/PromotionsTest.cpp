// Promotions on the headless game: when the starter pack and the pay promotion start, how
// long they last and rest, the tier they offer, the offer for a player short of coins, the
// stored state, and the badge on the main screen.
#include "e2e/FlowHarness.h"
#include "economy/BuyMoneyController.h"
#include "economy/CoinStore.h"
#include "economy/ProductView.h"
#include "economy/PromoActionController.h"
#include "economy/PromoDialog.h"
#include "economy/PromoTimerController.h"
#include "economy/PurchasesController.h"
#include "localization/LanguageManager.h"
#include "persistence/MoneyManager.h"

namespace {
using namespace flow_test;

// The common start of the sale item ids. Offered() cuts it off and the tests put it before a tier
// name, so "bag" stands for the whole id.
constexpr const char* Sale = "com.zentaro.games.glimmo.sale.coins.";

class PromotionsTest : public FlowHarness {
protected:
    PromoActionController& Promo() { return *dynamic_cast<CoinStore*>(h.Context().CoinShop())->Promo(); }
    PromoTimerController& Badge() { return *dynamic_cast<CoinStore*>(h.Context().CoinShop())->Badge(); }
    void Clock(const std::string& at) { Script("set clock " + at + "\n"); }
    // Levels set up in this run, outside the tutorial pack; true when the last one started a promotion.
    bool Levels(int count) {
        // Each pass overwrites the answer, so a start reported by an earlier call is not seen.
        // Levels(4) is true only when the fourth call itself starts a promotion; hence the pairs
        // such as Levels(3) false, then Levels(1) true.
        bool started = false;
        for (int i = 0; i < count; ++i) started = Promo().OnLevelStart(false);
        return started;
    }
    // The tier name alone, or "none" when no item is on offer. The id must be at least as long as
    // the prefix, as substr throws beyond the end.
    std::string Offered() {
        auto item = Promo().GetActionStoreItem();
        return item ? item->ItemId().substr(std::string(Sale).size()) : "none";
    }
    // No frame runs inside the loop, so it relies on CloseInPop taking the dialog off the stack at
    // once. The wait afterwards lets the closing play out before the next step.
    void CloseDialogs() {
        while (h.Dialogs().IsDialogOpened()) h.Dialogs().CloseInPop();
        h.Seconds(0.6);
    }
    // Ads off is what marks a payer here and keeps the starter pack away. The rating goes straight
    // into the live state, with no purchase made.
    void Payer(int coins, int rating) {
        Saves().SetActivityAppodeal(false);
        h.Context().Money()->SetMoney(coins);
        Promo().State().payRating = rating;
    }
};

TEST_F(PromotionsTest, TheStarterPackStartsAtTheFourthLevelForANonPayerWhoSawTheModeAndRests) {
    Clock("2026-12-21T10:00");
    Saves().ShowedMode(h.Context().Modes().CurrentMode());
    // This call must leave the count alone: the three levels below still start nothing and the one
    // after them does.
    EXPECT_FALSE(Promo().OnLevelStart(true)) << "the tutorial pack never counts";
    EXPECT_FALSE(Levels(3));
    EXPECT_TRUE(Levels(1));
    EXPECT_EQ(Offered(), "starterpack");
    ASSERT_TRUE(h.RunUntil([&] { return h.Find("Dialogs/PromoDialog") != nullptr; }, 2)) << "it opens at once";
    EXPECT_EQ(h.Find("Dialogs/PromoDialog")->GetComponent<PromoDialog>()->Model().KeyTitle, "starter_pack_title");
    EXPECT_NE(h.Prefs().GetString("_promoActionState").find("starterpack"), std::string::npos)
        << "the state is written when it changes";
    CloseDialogs();
    struct Step {
        const char* At;
        bool Available;
        bool Starts;
    };
    // The promotion started at 10:00, so it runs to 12:00 and rests eight hours more, to 20:00.
    // The rows sit a minute either side of those two moments.
    const Step steps[] = {{"2026-12-21T11:59", true, false},  // inside its two hours
                          {"2026-12-21T12:01", false, false}, // over, resting
                          {"2026-12-21T19:59", false, false},
                          {"2026-12-21T20:01", false, true}}; // ten hours after it started
    for (const Step& s : steps) {
        SCOPED_TRACE(s.At);
        Clock(s.At);
        // Read before the level starts: in the last row nothing is running yet, and it is the next
        // line that starts the new promotion.
        EXPECT_EQ(Promo().IsActionAvailable(), s.Available);
        EXPECT_EQ(Levels(1), s.Starts);
        CloseDialogs();
    }
}

TEST_F(PromotionsTest, TheStarterPackWaitsForTheModeIntroductionAndForAdsToBeOn) {
    Clock("2026-12-21T10:00");
    EXPECT_FALSE(Levels(6)) << "the mode's introduction was not seen";
    Saves().ShowedMode(h.Context().Modes().CurrentMode());
    // With the introduction now seen, ads off rules out the starter pack, and 5000 coins is above
    // the pay promotion's limit of a thousand.
    Saves().SetActivityAppodeal(false);
    h.Context().Money()->SetMoney(5000);
    EXPECT_FALSE(Levels(1)) << "a payer with coins gets neither promotion";
}

// Timeline: the first start at 10:00 runs to 16:00 and rests to 10:00 the next day. The second, at
// 10:01, therefore holds until 10:01 the day after, which is why the third is tried at 10:02.
TEST_F(PromotionsTest, ThePayPromotionOffersThePayersTierAndLowersItAfterThreeWithoutAPurchase) {
    Clock("2026-12-21T10:00");
    Payer(500, 2);
    EXPECT_FALSE(Levels(3));
    EXPECT_TRUE(Levels(1));
    EXPECT_EQ(Offered(), "bag");
    CloseDialogs();
    // 6 hours long, 18 hours of rest after its end.
    const char* next[] = {"2026-12-22T10:01", "2026-12-23T10:02"};
    // Offers of the second and third starts. The first was "bag" too, so the third start is the
    // one that drops to "pile".
    const char* offers[] = {"bag", "pile"};
    Clock("2026-12-21T15:59");
    EXPECT_TRUE(Promo().IsActionAvailable());
    Clock("2026-12-22T09:59");
    EXPECT_FALSE(Levels(1)) << "still resting";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(next[i]);
        Clock(next[i]);
        EXPECT_TRUE(Levels(1));
        EXPECT_EQ(Offered(), offers[i]);
        CloseDialogs();
    }
    // The third start has lowered the rating from 2 to 1 and set the count back to 0, so counting
    // begins afresh at the lower tier.
    EXPECT_EQ(Promo().State().payRating, 1);
    EXPECT_EQ(Promo().State().promoActionCount, 0);
}

TEST_F(PromotionsTest, NoPayPromotionFromAThousandCoinsOn) {
    Clock("2026-12-21T10:00");
    Payer(1000, 3);
    EXPECT_FALSE(Levels(5));
    // Enough levels have gone by already, so one coin less is all that changes: 1000 blocks the
    // promotion and 999 lets it start.
    h.Context().Money()->SetMoney(999);
    EXPECT_TRUE(Levels(1));
}

TEST_F(PromotionsTest, TheShortOfCoinsOfferIsTheNextTierCappedAtTheTop) {
    // The offer is one tier above the rating: 0 gives tier 1, "pile", and 4 gives tier 5,
    // "mountain". A rating of 5 has no tier above it and stays at "mountain".
    const std::pair<int, const char*> cases[] = {{0, "pile"}, {1, "bag"}, {4, "mountain"}, {5, "mountain"}};
    for (auto [rating, offered] : cases) {
        Promo().State().payRating = rating;
        PromoDialogViewModel model = Promo().ShowOfferModel();
        ASSERT_TRUE(model.Item);
        EXPECT_EQ(model.Item->ItemId(), std::string(Sale) + offered) << rating;
        EXPECT_FALSE(model.IsTimer);
        EXPECT_FALSE(model.IsHot);
    }
}

TEST_F(PromotionsTest, TheStarterPackBoughtInsideItsWindowEndsAndRestsFromThePurchase) {
    Clock("2026-12-21T10:00");
    Saves().ShowedMode(h.Context().Modes().CurrentMode());
    ASSERT_TRUE(Levels(4));
    ASSERT_TRUE(h.RunUntil([&] { return h.Find("Dialogs/PromoDialog/Content/Buy") != nullptr; }, 2));
    h.Seconds(0.5);
    Clock("2026-12-21T11:00");
    // The outcome has to be set before the tap, so that the purchase it begins completes.
    Script("set store.outcome complete\n");
    h.Tap("Dialogs/PromoDialog/Content/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return !Promo().State().CurrentAction; }, 3));
    // Eight hours from the purchase at 11:00. Counted from the window's own end at 12:00, it would
    // be 20:00.
    EXPECT_EQ(Promo().State().CooldownTime.Value(), *DateTime::FromCivil(2026, 12, 21, 19, 0));
    EXPECT_EQ(Promo().State().payRating, 1) << "a 1.99 purchase makes a tier-1 payer";
    ASSERT_TRUE(h.RunUntil([&] { return h.Find("Dialogs/PromoDialog") == nullptr; }, 3));
}

TEST_F(PromotionsTest, TheBadgeShowsTheCountdownWhileAPromotionRuns) {
    Clock("2026-12-21T10:00");
    EXPECT_FALSE(Badge().IsShown());
    Saves().ShowedMode(h.Context().Modes().CurrentMode());
    ASSERT_TRUE(Levels(4));
    CloseDialogs();
    EXPECT_TRUE(Badge().IsShown());
    h.Seconds(0.3);
    const std::string left = h.TextAt("Main/PromoBadge/Label");
    // Either the full two hours still show or some seconds have gone; rfind from position 0 tests
    // only the start of the text.
    EXPECT_TRUE(left == "02:00:00" || left.rfind("01:59:", 0) == 0) << left;
    Clock("2026-12-21T12:00:30");
    // Moving the clock does not hide the badge by itself; frames have to run before it notices the
    // end.
    ASSERT_TRUE(h.RunUntil([&] { return !Badge().IsShown(); }, 2));
}

TEST_F(PromotionsTest, TheShopShowsTheRunningPromotionAndShrinksOnceWhenItGoes) {
    Clock("2026-12-21T10:00");
    Saves().ShowedMode(h.Context().Modes().CurrentMode());
    // Opens the shop from the main screen, so other dialogs must be closed first. The check inside
    // is an EXPECT because ASSERT cannot be used in a function that returns a value. The reference
    // is good only while this dialog lives.
    auto openShop = [&]() -> BuyMoneyController& {
        h.Tap("Main/Header/Coins");
        EXPECT_TRUE(h.RunUntil([&] { return h.Find("Dialogs/BuyMoneyDialog") != nullptr; }, 3));
        h.Seconds(0.5);
        return *h.Find("Dialogs/BuyMoneyDialog")->GetComponent<BuyMoneyController>();
    };
    // The panel's height with its five ordinary rows; a running promotion adds one more RowStep.
    const float plain = 124 + 5 * BuyMoneyController::RowStep + 20;
    ASSERT_TRUE(Levels(4));
    CloseDialogs();
    {
        BuyMoneyController& shop = openShop();
        ASSERT_TRUE(shop.PromoRow()->GetNode().ActiveSelf());
        EXPECT_EQ(shop.PromoRow()->Item()->ItemId(), std::string(Sale) + "starterpack");
        EXPECT_EQ(shop.PulsingRow(), shop.PromoRow());
        EXPECT_FLOAT_EQ(shop.PanelHeight(), plain + BuyMoneyController::RowStep);
        const std::string left = shop.PromoRow()->RemarkText();
        EXPECT_TRUE(left == "02:00:00" || left.rfind("01:59:", 0) == 0) << left;
        // The countdown runs out while the shop is open.
        Clock("2026-12-21T12:00:01");
        ASSERT_TRUE(h.RunUntil([&] { return !shop.PromoRow()->GetNode().ActiveSelf(); }, 2));
        EXPECT_FLOAT_EQ(shop.PanelHeight(), plain);
        EXPECT_EQ(shop.PulsingRow(), shop.Row(3));
        // Run again with the promotion already gone: the height must not lose a second RowStep.
        Promo().ProcessingPromo();
        EXPECT_FLOAT_EQ(shop.PanelHeight(), plain) << "shrunk once";
        CloseDialogs();
    }
    // Bought inside the shop, the starter pack goes and the panel shrinks once.
    Clock("2026-12-21T22:00");
    // 22:00 is past the rest that ended at 20:00, and the earlier levels still count, so one level
    // is enough.
    ASSERT_TRUE(Levels(1));
    CloseDialogs();
    BuyMoneyController& shop = openShop();
    ASSERT_TRUE(shop.PromoRow()->GetNode().ActiveSelf());
    Script("set store.outcome complete\n");
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Promo/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return !Promo().State().CurrentAction; }, 3));
    EXPECT_FALSE(shop.PromoRow()->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(shop.PanelHeight(), plain);
    Promo().ProcessingPromo();
    EXPECT_FLOAT_EQ(shop.PanelHeight(), plain);
}

TEST_F(PromotionsTest, ThePromotionDialogAndBadgeReadInEachLanguage) {
    struct Case {
        const char* Code;
        const char* Title;
    };
    const Case cases[] = {{"en", "Starter pack"}, {"ru", "Стартовый набор"}, {"de", "Starterpaket"}};
    Saves().ShowedMode(h.Context().Modes().CurrentMode());
    Clock("2026-12-21T10:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        h.Context().LanguageManager()->SetCurrentLanguage(c.Code);
        // The clock stays at 10:00 for all three languages, so the last promotion must be ended
        // and its rest cleared, or no new one would start.
        Promo().CancelCurrentAction();
        Promo().State().CooldownTime = JsonDateTime();
        // The first language needs all four levels; later ones find the count already there and
        // need one.
        ASSERT_TRUE(Levels(Promo().LevelPassed() >= 4 ? 1 : 4));
        ASSERT_TRUE(h.RunUntil([&] { return h.Find("Dialogs/PromoDialog/Content/Timer") != nullptr; }, 2));
        h.Seconds(0.8);
        EXPECT_EQ(h.TextAt("Dialogs/PromoDialog/Content/Title"), c.Title);
        const std::string body = h.TextAt("Dialogs/PromoDialog/Content/Body");
        EXPECT_NE(body.find("500"), std::string::npos) << body;
        // A brace left in the text would mean a placeholder was not filled in; the 500 above shows
        // that the amount was.
        EXPECT_EQ(body.find('{'), std::string::npos) << body;
        const std::string left = h.TextAt("Dialogs/PromoDialog/Content/Timer");
        EXPECT_TRUE(left == "02:00:00" || left.rfind("01:59:", 0) == 0) << left;
        Shot(std::string("promo-") + c.Code + ".png");
        CloseDialogs();
        h.Seconds(0.5);
        Shot(std::string("badge-") + c.Code + ".png");
    }
}

} // namespace
