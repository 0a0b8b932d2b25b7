// The coin store's tables and text forms: the product table in its order, the store's
// thirteen ids, payer segments, price texts of the store and of the rows, countdown texts,
// and the local store's ledger across a restart and a damaged file.
#include <gtest/gtest.h>

#include "economy/PaySegments.h"
#include "economy/ProductView.h"
#include "economy/PromoDialog.h"
#include "economy/PurchaseItemsProvider.h"
#include "economy/TimeUtils.h"
#include "engine/Files.h"
#include "engine/TempDir.h"
#include "platform/local/LocalStoreService.h"
#include "platform/local/StoreLedger.h"

namespace {

// Rows are compared by index, so a reordered table fails just as a changed figure does. The two
// lists are checked apart from the id list further down, which has an order of its own.
TEST(StoreTables, TheProductTableKeepsItsOrderAndFigures) {
    struct Row {
        const char* Tail;
        int Coins;
        double Price;
        float Benefit;
        int Present;
    };
    // Benefit agrees with the extra coins per dollar over the first row, in rounded percent: at
    // the pile's rate of about 100 coins a dollar, 4.99 would buy about 500, and the bag gives
    // 525, so 5. A change to Coins or Price therefore usually calls for a new Benefit.
    const Row regular[] = {{"coins.pile", 200, 1.99, 0, 0},
                           {"coins.bag", 525, 4.99, 5, 0},
                           {"coins.sack", 1100, 9.99, 10, 0},
                           {"coins.chest", 2300, 19.99, 15, 0},
                           {"coins.mountain", 6550, 49.99, 30, 0}};
    // From the second row on, Present is the sale count less the regular count of the same name:
    // 220 - 200 = 20 and 7500 - 6550 = 950. The starter pack has no regular twin, so its 400
    // stands alone.
    const Row sale[] = {{"sale.coins.starterpack", 500, 1.99, 500, 400}, {"sale.coins.pile", 220, 1.99, 10, 20},
                        {"sale.coins.bag", 600, 4.99, 20, 75},           {"sale.coins.sack", 1300, 9.99, 30, 200},
                        {"sale.coins.chest", 2800, 19.99, 40, 500},      {"sale.coins.mountain", 7500, 49.99, 50, 950}};
    PurchaseItemsProvider provider;
    // ASSERT_EQ leaves just this lambda, not the test: a wrong count stops the indexing below
    // before it can run past the end, while the other list is still checked.
    auto check = [](const std::vector<std::shared_ptr<StoreItem>>& items, const Row* rows, size_t count) {
        ASSERT_EQ(items.size(), count);
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(rows[i].Tail);
            EXPECT_EQ(items[i]->ItemId(), std::string("com.zentaro.games.glimmo.") + rows[i].Tail);
            EXPECT_EQ(items[i]->CountMoney(), rows[i].Coins);
            EXPECT_DOUBLE_EQ(items[i]->PriceValue(), rows[i].Price);
            EXPECT_FLOAT_EQ(items[i]->Benefit(), rows[i].Benefit);
            EXPECT_EQ(items[i]->PresentValue(), rows[i].Present);
        }
    };
    check(provider.StoreItems(), regular, 5);
    check(provider.SaleStoreItems(), sale, 6);
    EXPECT_EQ(provider.SkipStoreItem()->ItemId(), "com.zentaro.games.glimmo.skiplevel");
    // 11 is the 5 regular items plus the 6 sale items.
    EXPECT_EQ(provider.AllItems().size(), 11u) << "the skip item is not buyable from the shop";

    const std::vector<std::string> ids = provider.GetConsumableIds();
    std::vector<std::string> tails;
    // The prefix is cut by its length alone, so an id with another prefix shows up as a wrong
    // tail, and one shorter than the prefix makes substr throw.
    for (const auto& id : ids) tails.push_back(id.substr(std::string("com.zentaro.games.glimmo.").size()));
    // Order counts here too. The starter pack stands last, although it leads the sale items above,
    // and the handful sits among the sale ids with no row in either table.
    EXPECT_EQ(tails, (std::vector<std::string>{"coins.pile", "coins.bag", "coins.sack", "coins.chest", "coins.mountain",
                                               "sale.coins.handful", "sale.coins.pile", "sale.coins.bag",
                                               "sale.coins.sack", "sale.coins.chest", "sale.coins.mountain",
                                               "skiplevel", "sale.coins.starterpack"}));
    // Being a known id and having an item are two separate facts, so a caller of GetItemById must
    // expect null even for an id that ContainId accepts.
    EXPECT_TRUE(provider.ContainId(PurchaseItemsProvider::HandfulId));
    EXPECT_EQ(provider.GetItemById(PurchaseItemsProvider::HandfulId), nullptr) << "the handful has no item";
    EXPECT_FALSE(provider.ContainId("com.zentaro.games.glimmo.coins.heap"));
}

TEST(StoreTables, PricesShowInDollarsUntilTheStoreGivesItsOwn) {
    PurchaseItemsProvider provider;
    // No store has been applied yet, so the text comes from the item's own dollar price.
    EXPECT_EQ(provider.StoreItems()[0]->Price(), "$1.99");
    // DollarText drops trailing zeros: 2.0 loses its whole fraction and 0.5 shows one digit.
    EXPECT_EQ(StoreItem::DollarText(2.0), "$2");
    EXPECT_EQ(StoreItem::DollarText(0.5), "$0.5");

    LocalStoreService store;
    // The order is currency, then Initialize with the ids to sell, then ApplyStorePrices, which
    // replaces the dollar texts with those of the store. The skip item lies outside the two shop
    // lists but must get its store price too.
    store.SetCurrency(LocalStoreService::Currency::Eur);
    store.Initialize(provider.GetConsumableIds(), {});
    provider.ApplyStorePrices(store);
    EXPECT_EQ(provider.StoreItems()[1]->Price(), "4,99 €");
    EXPECT_EQ(provider.SkipStoreItem()->Price(), "0,99 €");
    EXPECT_FALSE(store.FindProduct(PurchaseItemsProvider::Prefix + std::string("coins.heap")))
        << "an id the game did not register is not sold";
}

// The ruble figures come in whole rubles, and the row drops their ",00" while the store text keeps
// it. Euros keep their zeros in the row, as 10,00 € shows, so the shortening must not be applied
// to every currency.
TEST(StoreTables, PriceTextForms) {
    using C = LocalStoreService::Currency;
    struct Case {
        double Usd;
        C Currency;
        const char* Store;
        const char* Row; // as the shop's row shows it
    };
    const Case cases[] = {{1.99, C::Usd, "$1.99", "$1.99"},   {1.99, C::Eur, "1,99 €", "1,99 €"},
                          {1.99, C::Rub, "149,00 ₽", "149 ₽"}, {49.99, C::Rub, "3790,00 ₽", "3790 ₽"},
                          {10.00, C::Eur, "10,00 €", "10,00 €"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Store);
        EXPECT_EQ(LocalStoreService::PriceText(c.Usd, c.Currency), c.Store);
        EXPECT_EQ(ProductView::ShownPrice(c.Store), c.Row);
    }
}

// The cases sit on both sides of the borders: 1.99 is still segment 1 and 2.00 already 2, 4.99 is
// 2 and 5 is 3. Above the last product price the segment stays 5.
TEST(StoreTables, PayerSegmentsByPrice) {
    const std::pair<double, int> cases[] = {{0.99, 1}, {1.99, 1}, {2.00, 2},   {4.99, 2},  {5, 3},
                                            {9.99, 3}, {19.99, 4}, {49.99, 5}, {60, 5}};
    for (auto [price, segment] : cases) EXPECT_EQ(PaySegments::GetSegmentByPay(price), segment) << price;
}

// The two formatters differ on purpose in these cases: FormTimerString leaves out the hours below
// 3600 seconds, while SecondsToTimeString keeps them and lets them run past 24, so 90061 = 25 *
// 3600 + 61 reads 25:01:01.
TEST(StoreTables, CountdownTexts) {
    EXPECT_EQ(TimeUtils::FormTimerString(int64_t{59}), "00:59");
    EXPECT_EQ(TimeUtils::FormTimerString(int64_t{3599}), "59:59");
    EXPECT_EQ(TimeUtils::FormTimerString(int64_t{3600}), "01:00:00");
    EXPECT_EQ(TimeUtils::SecondsToTimeString(59), "00:00:59");
    EXPECT_EQ(TimeUtils::SecondsToTimeString(90061), "25:01:01");
    // A day or more keeps its days instead of reading as a few hours.
    EXPECT_EQ(TimeUtils::FormTimerString(int64_t{24 * 3600}), "1d 00:00:00");
    // One day takes 24 of the 26 hours, which leaves 02:00:05.
    EXPECT_EQ(TimeUtils::FormTimerString(int64_t{26 * 3600 + 5}), "1d 02:00:05");
    // A countdown that has already run out shows zero and no minus sign.
    EXPECT_EQ(TimeUtils::FormTimerString(int64_t{-3}), "00:00");
}

TEST(StoreTables, ThePromotionBodyFillsItsFourParts) {
    // The format holds bare slots; colours, bold type and the coin sprite are added by Body. The
    // count and the price are bold, the gift is not, and the last part brings its own line break
    // inside its colour tag.
    const std::string body = PromoDialog::Body("{0} for {1}, gift {2}{3}", 220, "$1.99", 20, "No more ads!");
    EXPECT_EQ(body, "<color=#4DAA57FF><b>220</b></color><sprite=coin> for <color=#4DAA57FF><b>$1.99</b></color>, "
                    "gift <color=#4DAA57FF>20</color><sprite=coin><color=#FD6D00FF>\nNo more ads!</color>");
    // The search is for the colour and not for the sentence, so an empty pair of tags left in the
    // text would fail as well.
    EXPECT_EQ(PromoDialog::Body("{0}{3}", 1, "", 0, "").find("FD6D00"), std::string::npos)
        << "no ads line once the ads are gone";
}

TEST(StoreLedgerFile, KeepsUnfinishedPurchasesAcrossARestartAndSetsAsideADamagedFile) {
    glimmo_test::TempDir dir;
    const std::string path = dir.Path(StoreLedger::FileName);
    // Declared outside the block, because the ids must outlive the first ledger to be compared
    // with later ones.
    std::string first, second;
    {
        StoreLedger ledger(path);
        first = ledger.Add("a", StoreLedger::State::Delivered);
        second = ledger.Add("b", StoreLedger::State::Pending);
        ledger.Add("c", StoreLedger::State::Delivered);
        // Finishing "a" leaves "b" and "c", which are the two entries expected after the restart.
        // A second Finish, or one with an unknown id, answers false.
        EXPECT_TRUE(ledger.Finish(first));
        EXPECT_FALSE(ledger.Finish(first)) << "finished once";
        EXPECT_FALSE(ledger.Finish("nobody"));
    }
    // The first ledger is gone by now, so whatever this one knows was read from the file.
    StoreLedger again(path);
    auto unfinished = again.TakeUnfinished();
    ASSERT_EQ(unfinished.size(), 2u);
    // The order of adding survives the restart: "b" came before "c".
    EXPECT_EQ(unfinished[0].TransactionId, second);
    EXPECT_EQ(unfinished[0].EntryState, StoreLedger::State::Delivered) << "a pending payment went through";
    // The first id belongs to a finished purchase that is no longer among the unfinished ones, yet
    // the new id must still differ from it.
    const std::string fresh = again.Add("d", StoreLedger::State::Delivered);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);

    // Overwrites the ledger with text that cannot be parsed. The next ledger must start empty and
    // leave a .corrupt file beside the path.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(path, "{not json"));
    StoreLedger damaged(path);
    EXPECT_TRUE(damaged.Entries().empty());
    EXPECT_TRUE(engine::Files::Exists(path + ".corrupt"));
    EXPECT_NE(damaged.Add("a", StoreLedger::State::Delivered), first)
        << "a ledger started afresh never reuses an id the game may have credited";
}

} // namespace
