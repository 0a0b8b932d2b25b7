// The game killed outright (kill -9) while the daily bonus dialog is open, then started again
// on the same data: the bonus was paid exactly once and is not offered again that day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/GameApp.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "model/Setting.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"
#include "support/RunCommand.h"

namespace {

class BonusCrashTest : public ::testing::Test {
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
    void Run(const std::string& script) {
        std::string out;
        ASSERT_EQ(glimmo_test::RunCommand(Game(Write("run.txt", script)) + " 2>&1", &out), 0) << out;
    }
    // Plays the script and kills the game (SIGKILL) once the file exists. True when it came.
    bool KillWhenExists(const std::string& script, const std::string& file) {
        const std::string command = Game(Write("kill.txt", script)) + " > " + dir.Path("killed.log") +
                                    " 2>&1 & pid=$!; for i in $(seq 600); do [ -f " + file +
                                    " ] && break; sleep 0.05; done; [ -f " + file + " ] && ok=0 || ok=1; " +
                                    "kill -9 $pid; wait $pid; exit $ok";
        return glimmo_test::RunCommand(command, nullptr) == 0;
    }
    // Opens the stored preferences of the game (not running) with a SaveManager on them.
    template <typename F>
    void WithSave(F&& use) {
        auto prefs = engine::Prefs::Open(Data(GameApp::PrefsFileName));
        ASSERT_TRUE(prefs);
        SaveManager save(*prefs, GameClock());
        use(save);
    }

    glimmo_test::TempDir dir;
};

TEST_F(BonusCrashTest, KilledWhileTheBonusDialogIsOpenThePlayerHasTheCoinsOnce) {
    Run("ready\nwait 2\nquit\n"); // the first run
    int before = 0;
    WithSave([&](SaveManager& save) {
        save.SetTutorialPackActivity(false);
        save.SetNextDateBonus(save.Now().AddDays(-1));
        before = save.MoneyAmount();
    });
    ASSERT_TRUE(KillWhenExists("ready\nwait 1\nshot bonus\nwait 600\n", dir.Path("shots/bonus")));
    if (const char* keep = std::getenv("GLIMMO_SHOTS"))
        engine::Files::WriteFileAtomic(std::string(keep) + "/bonus-killed.png", engine::Files::ReadFile(dir.Path("shots/bonus")).value_or(""));
    const int bonus = Setting{}.dailyBonus;
    WithSave([&](SaveManager& save) {
        EXPECT_EQ(save.MoneyAmount(), before + bonus);
        EXPECT_FALSE(save.IsBonusDue());
    });
    Run("ready\nwait 2\nquit\n");
    WithSave([&](SaveManager& save) { EXPECT_EQ(save.MoneyAmount(), before + bonus); });
}

} // namespace
