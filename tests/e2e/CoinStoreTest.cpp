// The coin store on the headless game with the local store: the offer for a player short of
// coins, the purchase sheet, the buy-coins dialog, every way a purchase can fail, and
// purchases the store brings back after the game went down (credited once, finished).
#include <stdexcept>

#include "e2e/FlowHarness.h"
#include "economy/BuyMoneyController.h"
#include "economy/CoinStore.h"
#include "economy/ProductView.h"
#include "economy/PromoDialog.h"
#include "economy/PurchasesController.h"
#include "engine/Json.h"
#include "persistence/MoneyManager.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalStoreService.h"
#include "ui/Dialog.h"
#include "platform/local/StoreLedger.h"

namespace {
using namespace flow_test;

// Product ids as the ledger spells them. The tests below expect Pile to add 200 coins and SalePile
// 220, while Handful has no item in the game and so adds nothing.
constexpr const char* Pile = "com.zentaro.games.glimmo.coins.pile";
constexpr const char* SalePile = "com.zentaro.games.glimmo.sale.coins.pile";
constexpr const char* Handful = "com.zentaro.games.glimmo.sale.coins.handful";

// Drives purchases by taps and checks them from outside the shop's own code: coins from the save,
// purchase states from the ledger file, events from the analytics file. A test scripts the store's
// outcome before the tap that buys, then lets game time run until the result shows. Calling
// StartGame again plays the part of the next launch on the same data.
class CoinStoreTest : public FlowHarness {
protected:
    int Money() { return Saves().MoneyAmount(); }
    void SetMoney(int value) { h.Context().Money()->SetMoney(value); }
    CoinStore& Store() { return *dynamic_cast<CoinStore*>(h.Context().CoinShop()); }
    LocalStoreService& Local() { return *h.app->Services().LocalHandles.Store; }
    // Tells whether a node exists under Dialogs, so nested paths such as "StoreSheet/Content/Pay"
    // work too. A dialog counts as open while it is still sliding in, which is why callers wait a
    // further half second before tapping it.
    bool Open(const std::string& path) { return h.Find("Dialogs/" + path) != nullptr; }
    // Builds a new StoreLedger for each call, so the answer follows the file and not an object
    // kept from before a purchase or a restart.
    std::vector<StoreLedger::Entry> Ledger() { return StoreLedger(h.Data(StoreLedger::FileName)).Entries(); }
    // With several entries for one product the last in the ledger wins, as the loop does not stop
    // at a match. A product without an entry gives "none".
    std::string StateOf(const std::string& product) {
        std::string state = "none";
        for (const auto& e : Ledger())
            if (e.ProductId == product) state = StoreLedger::StateName(e.EntryState);
        return state;
    }
    // Counts the quoted name in the raw text, without parsing the lines. The quotes keep a name
    // from matching inside a longer one: "shop_buy" would not count "shop_buy_start". A missing
    // file gives 0, because the search then starts at npos and the loop body is skipped.
    int Records(const std::string& name) {
        h.Seconds(0.3);
        auto text = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl"));
        int n = 0;
        for (size_t at = text ? text->find("\"" + name + "\"") : std::string::npos; at != std::string::npos;
             at = text->find("\"" + name + "\"", at + 1))
            ++n;
        return n;
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper: the
    // calling test goes on with the failure recorded.
    void WaitClosed(const std::string& dialog) {
        ASSERT_TRUE(h.RunUntil([&] { return !Open(dialog); }, 3)) << dialog << " stays open";
    }
    // The shop from the header's coins, waiting until it has slid in.
    BuyMoneyController& OpenShop() {
        h.Tap("Main/Header/Coins");
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(h.RunUntil([&] { return Open("BuyMoneyDialog"); }, 3));
        h.Seconds(0.5);
        return *h.Find("Dialogs/BuyMoneyDialog")->GetComponent<BuyMoneyController>();
    }
    // A hint with too few coins, waiting for the offer.
    PromoDialog& OfferFromAHint() {
        h.Tap("Game/Buttons/Hint");
        EXPECT_TRUE(h.RunUntil([&] { return Open("PromoDialog"); }, 3));
        h.Seconds(0.5);
        return *h.Find("Dialogs/PromoDialog")->GetComponent<PromoDialog>();
    }
};

// Runs the whole path with no outcome scripted, where the store asks through its sheet: 5 coins,
// the offer, the sheet, then 5 + 220 = 225.
TEST_F(CoinStoreTest, ShortOfCoinsOnAHintTheOfferSellsCoinsThroughTheSheet) {
    OpenPack("animals");
    SetMoney(5);
    // Ads must be on beforehand, or finding them off after the purchase would prove nothing.
    ASSERT_TRUE(Saves().ActivityAppodeal());
    PromoDialog& offer = OfferFromAHint();
    EXPECT_EQ(offer.Model().KeyTitle, "not_money_info");
    ASSERT_TRUE(offer.Model().Item);
    EXPECT_EQ(offer.Model().Item->ItemId(), SalePile) << "a never-payer is offered tier 1";
    h.Tap("Dialogs/PromoDialog/Content/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return Open("StoreSheet/Content/Pay"); }, 3));
    h.Seconds(0.5);
    EXPECT_NE(h.TextAt("Dialogs/StoreSheet/Content/Body").find("$1.99"), std::string::npos);
    EXPECT_EQ(Money(), 5) << "nothing is granted before the player pays";
    h.Tap("Dialogs/StoreSheet/Content/Pay");
    ASSERT_TRUE(h.RunUntil([&] { return Money() == 225; }, 3));
    EXPECT_FALSE(Saves().ActivityAppodeal()) << "a coin purchase ends the ads";
    ASSERT_TRUE(h.RunUntil([&] { return Open("MoneyDialog"); }, 3));
    WaitClosed("PromoDialog");
    EXPECT_EQ(StateOf(SalePile), "finished");
    EXPECT_EQ(Records("shop_buy_start"), 1);
    EXPECT_EQ(Records("shop_buy_finished"), 1);
    EXPECT_EQ(Records("purchaser_segment"), 1);
    EXPECT_DOUBLE_EQ(Saves().SpentMoney(), 1.99);
    // The coins pay for the hint now.
    h.Tap("Dialogs/MoneyDialog/Content/ButtonOne");
    WaitClosed("MoneyDialog");
    // The 220 coins were already in the balance before this flight began, so the flight is for
    // show. The check after two seconds catches a second credit on landing.
    EXPECT_GT(h.Find("Game/CoinLayer")->GetComponent<MoneyAnimView>()->FlightsInAir(), 0) << "the coins fly to the counter";
    h.Seconds(2);
    EXPECT_EQ(Money(), 225) << "the flight credits nothing more";
    h.Tap("Game/Buttons/Hint");
    h.Seconds(1);
    // The row shows one opened letter, so the hint that was refused at 5 coins has now been
    // carried out.
    EXPECT_EQ(RowText(), "D_____");
}

TEST_F(CoinStoreTest, APaidTapWithTooFewCoinsOpensTheOfferAndABoughtOfferPaysForTheNextTap) {
    OpenPack("animals");
    SetMoney(0);
    // The free taps first; the first paid one finds no coins.
    bool offered = false;
    // Spreads the taps over the cover, since rubbing one spot might use up nothing more. Both
    // coordinates stay within 40 to 469: i = 1 gives (93, 137), i = 9 gives (87, 53). Sixty taps
    // are the limit if no offer comes.
    for (int i = 0; i < 60 && !offered; ++i) {
        TapCover(40.f + static_cast<float>((i * 53) % 430), 40.f + static_cast<float>((i * 97) % 430));
        h.Seconds(0.3);
        offered = Open("PromoDialog");
    }
    ASSERT_TRUE(offered) << "a paid tap without coins must not come to nothing";
    EXPECT_EQ(Money(), 0);
    // This outcome completes the purchase without the sheet, so the tap on Buy is enough.
    Script("set store.outcome complete\n");
    h.Seconds(0.5);
    h.Tap("Dialogs/PromoDialog/Content/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return Money() == 220; }, 3));
    WaitClosed("PromoDialog");
    while (h.Dialogs().IsDialogOpened()) h.Dialogs().CloseInPop();
    // Lets the closing dialogs go before the tap, which is meant for the picture beneath them.
    h.Seconds(0.8);
    TapCover(256, 256);
    h.Seconds(1);
    EXPECT_LT(Money(), 220) << "the picture takes paid taps again";
}

// The stuck dialog hears the store while it is on top: a failed purchase gives its input back
// and leaves it open; a completed one (of any product) closes it and runs its video.
TEST_F(CoinStoreTest, TheStuckDialogOnTopClosesOnACompletedPurchaseAndRunsItsVideo) {
    OpenPack("animals");
    // The fill lets the video open at the end of the test; the failing outcome is for the first of
    // the two purchases.
    Script("set ads.fill fill\nset store.outcome fail\n");
    h.Seconds(71); // the stuck interval
    ASSERT_TRUE(Open("HintDialog"));
    h.Seconds(0.5);
    auto item = Store().Purchases()->ItemsProvider().GetItemById(Pile);
    ASSERT_TRUE(item);
    Dialog* stuck = h.Find("Dialogs/HintDialog")->GetComponent<Dialog>();
    stuck->SequenceInterrupter.InPressed(); // as a button waiting for the store would hold it
    // Buys through the controller and not through the dialog's button, so what the dialog does
    // next comes from hearing the store's events.
    Store().Purchases()->BuyItem(*item);
    ASSERT_TRUE(h.RunUntil([&] { return !stuck->SequenceInterrupter.ButtonPressed(); }, 3)) << "a failure gives the input back";
    EXPECT_TRUE(Open("HintDialog"));
    // A failed purchase must not start the video either.
    EXPECT_FALSE(LocalAdsService::OpenCard());

    Script("set store.outcome complete\n");
    const int before = Money();
    // The failure released the input, so it is held again for the second purchase.
    stuck->SequenceInterrupter.InPressed();
    Store().Purchases()->BuyItem(*item);
    ASSERT_TRUE(h.RunUntil([&] { return Money() > before; }, 3));
    WaitClosed("HintDialog");
    ASSERT_TRUE(h.RunUntil([&] { return LocalAdsService::OpenCard() != nullptr; }, 3)) << "the dialog's video action ran";
}

TEST_F(CoinStoreTest, FailedCancelledAndPendingPurchasesChangeNothingAndReleaseTheDialog) {
    struct Case {
        const char* Name;
        const char* Outcome;
        const char* SheetButton; // tapped on the sheet, or null
    };
    // The first three outcomes settle without a sheet; the last three open it and end it with a
    // different button.
    const Case cases[] = {{"declined", "fail", nullptr},     {"cancelled", "cancel", nullptr},
                          {"pending", "pending", nullptr},   {"sheet cancel", "sheet", "Cancel"},
                          {"sheet decline", "sheet", "Fail"}, {"sheet closed", "sheet", "Close"}};
    OpenPack("animals");
    SetMoney(5);
    // One offer serves all six cases, so it has to survive each failure. That is why its being
    // open is asserted before the reference is read again at the end of the loop.
    PromoDialog& offer = OfferFromAHint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Script(std::string("set store.outcome ") + c.Outcome + "\n");
        h.Tap("Dialogs/PromoDialog/Content/Buy");
        if (c.SheetButton) {
            ASSERT_TRUE(h.RunUntil([&] { return Open("StoreSheet/Content/Pay"); }, 3));
            h.Seconds(0.5);
            h.Tap(std::string("Dialogs/StoreSheet/Content/") + c.SheetButton);
            WaitClosed("StoreSheet");
        }
        h.Seconds(0.5);
        EXPECT_EQ(Money(), 5);
        EXPECT_TRUE(Saves().ActivityAppodeal());
        ASSERT_TRUE(Open("PromoDialog")) << "a failed purchase keeps the offer";
        EXPECT_FALSE(offer.SequenceInterrupter.ButtonPressed()) << "the offer takes taps again";
    }
    // Counts over the whole analytics file, so one check covers all six cases.
    EXPECT_EQ(Records("shop_buy_finished"), 0);
    // The buy-coins dialog is released the same way.
    h.Dialogs().CloseInPop();
    WaitClosed("PromoDialog");
    // The shop opens from the main screen's header, so the game screen has to be left first.
    Screens().ChangeState(ScreensControllers::Screens::Main, {});
    WaitForMainScreen();
    Script("set store.outcome fail\n");
    BuyMoneyController& shop = OpenShop();
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product1/Buy");
    h.Seconds(0.5);
    EXPECT_FALSE(shop.SequenceInterrupter.ButtonPressed());
    EXPECT_EQ(Money(), 5);
}

TEST_F(CoinStoreTest, TheShopShowsStorePricesRemarksAndOnlyTheRowsThatAreThere) {
    // The value is JSON text, hence the inner quotes. It is set ahead of StartGame so that the new
    // start runs with it.
    h.options.Settings.Extra["store_currency"] = "\"rub\"";
    StartGame();
    BuyMoneyController& shop = OpenShop();
    EXPECT_EQ(shop.Row(0)->PriceText(), "149 ₽") << "roubles drop their ,00";
    EXPECT_EQ(shop.Row(4)->PriceText(), "3790 ₽");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shop.Row(i)->RemarkText(), "No more ads!") << i;
    EXPECT_EQ(shop.PulsingRow(), shop.Row(2));
    EXPECT_FALSE(shop.PromoRow()->GetNode().ActiveSelf());
    EXPECT_FALSE(shop.VideoRow()->ActiveSelf()) << "the video row waits for the video-ad shop";
    const float height = shop.PanelHeight();
    // Five product rows count towards the height; the hidden promotion and video rows add nothing.
    EXPECT_FLOAT_EQ(height, 124 + 5 * BuyMoneyController::RowStep + 20);
    // Called twice because a height taken off at each update would add up over repeated calls.
    shop.UpdatePromoState();
    shop.UpdatePromoState();
    EXPECT_FLOAT_EQ(shop.PanelHeight(), height) << "an update without a promotion shrinks nothing more";
    shop.SetVideoRowShown(true);
    EXPECT_FLOAT_EQ(shop.PanelHeight(), height + BuyMoneyController::RowStep);
    shop.SetVideoRowShown(false);
    // Buying switches the remarks to the bonuses at once.
    Script("set store.outcome complete\n");
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product1/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return !Saves().ActivityAppodeal(); }, 3));
    EXPECT_EQ(shop.Row(0)->RemarkText(), "Try it!");
    EXPECT_EQ(shop.Row(1)->RemarkText(), "+5% bonus");
    EXPECT_EQ(shop.Row(4)->RemarkText(), "+30% bonus");
    // A brace left in the text would mean a placeholder that was not filled in.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shop.Row(i)->RemarkText().find('{'), std::string::npos) << i;
}

TEST_F(CoinStoreTest, APurchaseNotFinishedBeforeTheGameWentDownIsCreditedOnce) {
    const int before = Money();
    // The purchase is granted but its finish does not reach the store, so the ledger entry stays
    // at "delivered".
    Script("set store.outcome complete\nset store.finish lost\n");
    OpenShop();
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return Money() == before + 200; }, 3));
    EXPECT_EQ(StateOf(Pile), "delivered") << "the store never heard the purchase was granted";
    // The next start: the store delivers it again; the game only finishes it.
    StartGame();
    ASSERT_TRUE(h.RunUntil([&] { return StateOf(Pile) == "finished"; }, 3));
    EXPECT_EQ(Money(), before + 200);
    // A third start checks that a finished purchase is not credited again.
    StartGame();
    h.Seconds(1);
    EXPECT_EQ(Money(), before + 200);
}

TEST_F(CoinStoreTest, APurchaseThatCannotBeStoredStaysWithTheStoreAndIsCreditedOnceLater) {
    const int before = Money();
    Script("set store.outcome complete\n");
    OpenShop();
    // Another writer holds the preferences: neither the coins nor the receipt can be stored.
    auto holder = engine::Prefs::Open(h.Data(GameApp::PrefsFileName));
    ASSERT_TRUE(holder);
    // Held before the tap, so the lock is in place when the game tries to store the grant.
    ASSERT_TRUE(holder->BeginHoldLockForTest(false));
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy");
    // A fixed wait, as there is no change to wait for: the test expects the balance to stay put.
    h.Seconds(1);
    EXPECT_EQ(Money(), before) << "no coins without their receipt";
    EXPECT_EQ(StateOf(Pile), "delivered") << "the store is not told it was granted";
    // Released before the restart, or the redelivered purchase could not be stored either.
    holder->EndHoldLockForTest();
    holder.reset();
    // The next start: the store delivers it again and now it is credited, once.
    StartGame();
    ASSERT_TRUE(h.RunUntil([&] { return StateOf(Pile) == "finished"; }, 3));
    EXPECT_EQ(Money(), before + 200);
    StartGame();
    h.Seconds(1);
    EXPECT_EQ(Money(), before + 200);
}

TEST_F(CoinStoreTest, WhatTheStoreDeliveredBeforeTheGameHeardIsCreditedAtTheNextStart) {
    const int before = Money();
    // The store wrote its ledger and the game went down before it heard of the purchases:
    // a coin pack, a payment that was pending, and the sale handful, which has no item.
    engine::Json ledger = {{"stamp", "1"},
                           {"next", 4},
                           {"purchases",
                            {{{"transaction", "local-1-1"}, {"product", Pile}, {"state", "delivered"}},
                             {{"transaction", "local-1-2"}, {"product", SalePile}, {"state", "pending"}},
                             {{"transaction", "local-1-3"}, {"product", Handful}, {"state", "delivered"}}}}};
    // The game is stopped before the ledger is replaced, so the next start reads these entries and
    // no running store writes over them.
    h.Stop();
    ASSERT_TRUE(engine::Files::WriteFileAtomic(h.Data(StoreLedger::FileName), engine::DumpJson(ledger)));
    StartGame();
    // Pile gives 200 and the pending SalePile, which goes through at this start, gives 220: 420 in
    // all.
    ASSERT_TRUE(h.RunUntil([&] { return Money() == before + 200 + 220; }, 3));
    EXPECT_EQ(StateOf(Pile), "finished");
    EXPECT_EQ(StateOf(SalePile), "finished");
    EXPECT_EQ(StateOf(Handful), "delivered") << "a product that grants nothing is never consumed";
    StartGame();
    h.Seconds(1);
    EXPECT_EQ(Money(), before + 420);
}

TEST_F(CoinStoreTest, APendingPaymentIsGrantedWhenItGoesThroughAtTheNextStart) {
    const int before = Money();
    Script("set store.outcome pending\n");
    OpenShop();
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy");
    h.Seconds(0.5);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(StateOf(Pile), "pending");
    StartGame();
    // Reaching "finished" takes both steps in this one start: the payment goes through, and the
    // game grants it and reports back.
    ASSERT_TRUE(h.RunUntil([&] { return StateOf(Pile) == "finished"; }, 3));
    EXPECT_EQ(Money(), before + 200);
}

TEST_F(CoinStoreTest, AFailingPurchaseListenerCannotStopTheStoreBeingToldTheGrant) {
    const int before = Money();
    int later = 0;
    engine::Subscriptions listeners;
    // The throwing listener is added ahead of the counting one, so an exception that ended the
    // round would leave the count at 0. The counter is declared before the subscriptions and
    // therefore outlives them, as the second listener holds a reference to it.
    listeners += Store().Purchases()->SubscribeCompletePurchase(
        [](const PurchaseItemEventData&) { throw std::runtime_error("boom"); });
    listeners += Store().Purchases()->SubscribeCompletePurchase([&later](const PurchaseItemEventData&) { ++later; });
    Script("set store.outcome complete\n");
    OpenShop();
    h.Tap("Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy");
    ASSERT_TRUE(h.RunUntil([&] { return StateOf(Pile) == "finished"; }, 3));
    EXPECT_EQ(Money(), before + 200);
    EXPECT_EQ(later, 1) << "the other listeners still hear of it";
}

} // namespace
