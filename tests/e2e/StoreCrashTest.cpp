// The game killed outright (kill -9) around a purchase, then started again on the same data:
// the coins are there exactly once and the store's ledger shows the purchase finished.
#include <gtest/gtest.h>

#include <string>

#include "app/GameApp.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "model/Setting.h"
#include "platform/local/StoreLedger.h"
#include "support/GameProcess.h"

namespace {

class StoreCrashTest : public ::testing::Test {
protected:
    void Restart() { game.Run("ready\nwait 2\nquit\n"); }
    int64_t Money() {
        auto prefs = engine::Prefs::Open(game.Data(GameApp::PrefsFileName));
        return prefs ? prefs->GetInt("_MoneyAmount", Setting{}.moneyStart) : -1;
    }
    std::string LedgerState() {
        auto entries = StoreLedger(game.Data(StoreLedger::FileName)).Entries();
        return entries.size() == 1 ? StoreLedger::StateName(entries[0].EntryState) : std::to_string(entries.size());
    }

    glimmo_test::GameProcess game;
    // Buys the 200-coin pile from the shop of the first level (once its mode's introduction,
    // shown to a new player, is ended by a press).
    const std::string buy = "ready\nwait 1\npress Game/Tutorial/Blocker 20 20\nwait 1\ntap Game/Header/Coins\nwait 1\n"
                            "tap Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy\nwait 600\n";
};

TEST_F(StoreCrashTest, KilledAfterTheStoreDeliveredBeforeTheGameHeardOfIt) {
    // The store's answer takes long to arrive: the game is killed while it is on its way.
    const std::string script = ("set store.outcome complete\nset service_delay 60\n" + buy);
    ASSERT_TRUE(game.KillWhenContains(script, game.Data(StoreLedger::FileName), "delivered"));
    EXPECT_EQ(Money(), Setting{}.moneyStart) << "nothing was credited before the kill";
    Restart();
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200);
    EXPECT_EQ(LedgerState(), "finished");
    Restart();
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200);
}

TEST_F(StoreCrashTest, KilledAfterCreditingBeforeTheStoreWasToldIsNotCreditedAgain) {
    // The game credits and records the purchase; its answer to the store never arrives.
    const std::string script = ("set store.outcome complete\nset store.finish lost\n" + buy);
    ASSERT_TRUE(game.KillWhenContains(script, game.Data("analytics_metrica.jsonl"), "purchaser_segment"));
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200);
    EXPECT_EQ(LedgerState(), "delivered");
    Restart();
    EXPECT_EQ(LedgerState(), "finished") << "delivered again and finished";
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200) << "but not credited twice";
}

} // namespace
