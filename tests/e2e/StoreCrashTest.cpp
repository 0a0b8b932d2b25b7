// The game killed outright (kill -9) around a purchase, then started again on the same data:
// the coins are there exactly once and the store's ledger shows the purchase finished.
#include <gtest/gtest.h>

#include <string>

#include "app/GameApp.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "model/Setting.h"
#include "platform/local/StoreLedger.h"
#include "support/RunCommand.h"

namespace {

class StoreCrashTest : public ::testing::Test {
protected:
    std::string Data(const std::string& name) const { return dir.Path("data/" + name); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.Path(name);
        EXPECT_TRUE(engine::Files::WriteFileAtomic(path, text));
        return path;
    }
    std::string Game(const std::string& script) const {
        return std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ") + GLIMMO_BINARY + " --headless --data-dir " +
               dir.Path("data") + " --script " + script + " --screenshot-dir " + dir.Path("shots");
    }
    // Plays the script in a game process and kills it (SIGKILL) as soon as the file holds the
    // text; the game never gets to end on its own. True when the text came.
    bool KillWhen(const std::string& script, const std::string& file, const std::string& text) {
        const std::string command = Game(script) + " > " + dir.Path("killed.log") + " 2>&1 & pid=$!; " +
                                    "for i in $(seq 600); do grep -q '" + text + "' " + file +
                                    " 2>/dev/null && break; sleep 0.05; done; " + "grep -q '" + text + "' " + file +
                                    " && ok=0 || ok=1; kill -9 $pid; wait $pid; exit $ok";
        return glimmo_test::RunCommand(command, nullptr) == 0;
    }
    void Restart() {
        const std::string script = Write("again.txt", "ready\nwait 2\nquit\n");
        std::string out;
        ASSERT_EQ(glimmo_test::RunCommand(Game(script) + " 2>&1", &out), 0) << out;
    }
    int64_t Money() {
        auto prefs = engine::Prefs::Open(Data(GameApp::PrefsFileName));
        return prefs ? prefs->GetInt("_MoneyAmount", Setting{}.moneyStart) : -1;
    }
    std::string LedgerState() {
        auto entries = StoreLedger(Data(StoreLedger::FileName)).Entries();
        return entries.size() == 1 ? StoreLedger::StateName(entries[0].EntryState) : std::to_string(entries.size());
    }

    glimmo_test::TempDir dir;
    // Buys the 200-coin pile from the shop of the first level (once its mode's introduction,
    // shown to a new player, is ended by a press).
    const std::string buy = "ready\nwait 1\npress Game/Tutorial/Blocker 20 20\nwait 1\ntap Game/Header/Coins\nwait 1\n"
                            "tap Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy\nwait 600\n";
};

TEST_F(StoreCrashTest, KilledAfterTheStoreDeliveredBeforeTheGameHeardOfIt) {
    // The store's answer takes long to arrive: the game is killed while it is on its way.
    const std::string script = Write("buy.txt", "set store.outcome complete\nset service_delay 60\n" + buy);
    ASSERT_TRUE(KillWhen(script, Data(StoreLedger::FileName), "delivered"));
    EXPECT_EQ(Money(), Setting{}.moneyStart) << "nothing was credited before the kill";
    Restart();
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200);
    EXPECT_EQ(LedgerState(), "finished");
    Restart();
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200);
}

TEST_F(StoreCrashTest, KilledAfterCreditingBeforeTheStoreWasToldIsNotCreditedAgain) {
    // The game credits and records the purchase; its answer to the store never arrives.
    const std::string script = Write("buy.txt", "set store.outcome complete\nset store.finish lost\n" + buy);
    ASSERT_TRUE(KillWhen(script, Data("analytics_metrica.jsonl"), "purchaser_segment"));
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200);
    EXPECT_EQ(LedgerState(), "delivered");
    Restart();
    EXPECT_EQ(LedgerState(), "finished") << "delivered again and finished";
    EXPECT_EQ(Money(), Setting{}.moneyStart + 200) << "but not credited twice";
}

} // namespace
