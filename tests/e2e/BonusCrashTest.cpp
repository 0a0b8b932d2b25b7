// The game killed outright (kill -9) while the daily bonus dialog is open, then started again
// on the same data: the bonus was paid exactly once and is not offered again that day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/GameApp.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "model/Setting.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"
#include "support/GameProcess.h"

namespace {

class BonusCrashTest : public ::testing::Test {
protected:
    // Opens the stored preferences of the game (not running) with a SaveManager on them.
    template <typename F>
    void WithSave(F&& use) {
        auto prefs = engine::Prefs::Open(game.Data(GameApp::PrefsFileName));
        ASSERT_TRUE(prefs);
        SaveManager save(*prefs, GameClock());
        use(save);
    }

    glimmo_test::GameProcess game;
};

TEST_F(BonusCrashTest, KilledWhileTheBonusDialogIsOpenThePlayerHasTheCoinsOnce) {
    game.Run("ready\nwait 2\nquit\n"); // the first run
    int before = 0;
    WithSave([&](SaveManager& save) {
        save.SetTutorialPackActivity(false);
        save.SetNextDateBonus(save.Now().AddDays(-1));
        before = save.MoneyAmount();
    });
    ASSERT_TRUE(game.KillWhenExists("ready\nwait 1\nshot bonus\nwait 600\n", game.Path("shots/bonus")));
    if (const char* keep = std::getenv("GLIMMO_SHOTS"))
        engine::Files::WriteFileAtomic(std::string(keep) + "/bonus-killed.png", engine::Files::ReadFile(game.Path("shots/bonus")).value_or(""));
    const int bonus = Setting{}.dailyBonus;
    WithSave([&](SaveManager& save) {
        EXPECT_EQ(save.MoneyAmount(), before + bonus);
        EXPECT_FALSE(save.IsBonusDue());
    });
    game.Run("ready\nwait 2\nquit\n");
    WithSave([&](SaveManager& save) { EXPECT_EQ(save.MoneyAmount(), before + bonus); });
}

} // namespace
