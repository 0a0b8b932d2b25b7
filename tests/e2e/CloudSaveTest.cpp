// Cloud save on the headless game: two data folders sharing one cloud folder play two
// installs of one account. Progress comes back on a new install, the newer copy wins, a copy
// with less progress or a damaged one changes nothing here, and a cut-short restore is
// finished at the next start.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppHarness.h"
#include "app/GameParts.h"
#include "engine/Files.h"
#include "packs/CountTimeActiveGame.h"
#include "packs/PlayServiceController.h"
#include "persistence/GameState.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalGamesService.h"
#include "ui/IPlayService.h"

namespace {

using glimmo_test::AppHarness;

class CloudSaveTest : public ::testing::Test {
protected:
    // A new install: a fresh data folder on the shared cloud folder.
    AppHarness& Install() {
        device = std::make_unique<AppHarness>();
        device->options.Parts = GameParts::Default();
        device->options.Settings.CloudDir = cloud.Path("cloud");
        device->StartReady();
        return *device;
    }
    PlayServiceController& Play() { return *dynamic_cast<PlayServiceController*>(device->Context().PlayService()); }
    SaveManager& Save() { return *device->Context().SaveManager(); }
    MoneyManager& Money() { return *device->Context().Money(); }
    void SignIn() {
        int ends = 0;
        auto counting = Play().OnLoadEnd.Subscribe([&] { ++ends; });
        Play().SignIn();
        ASSERT_TRUE(device->RunUntil([&] { return ends > 0; }, 10)) << "the cloud check did not end";
        device->Step(2); // the commit's answer
    }
    std::string CloudText() {
        return engine::Files::ReadFile(cloud.Path("cloud/dateStateGame.save")).value_or("<none>");
    }

    glimmo_test::TempDir cloud;
    std::unique_ptr<AppHarness> device;
};

TEST_F(CloudSaveTest, ANewInstallGetsItsProgressBackAndTheNewerCopyWins) {
    Install();
    SignIn();
    EXPECT_TRUE(Save().IsSingIn());
    Save().SetCurrentLevelPack("animals", 7);
    Money().SetMoney(777);
    const GameState first(CloudText());
    ASSERT_TRUE(first.IsValid()) << CloudText();
    EXPECT_EQ(*first.Money(), 777);
    EXPECT_EQ(first.FindPack("animals")->LevelIn("en"), 7);
    EXPECT_NE(engine::Files::ReadFile(cloud.Path("cloud/dateStateGame.description")).value_or("").find("Saved game at "),
              std::string::npos);

    // A new install signs in and finds the coins and the level back, and no tutorial later.
    Install();
    EXPECT_EQ(Save().GetCurrentLevelPack("animals", "en"), 0);
    SignIn();
    EXPECT_EQ(Money().Money(), 777);
    EXPECT_EQ(Save().GetCurrentLevelPack("animals", "en"), 7);
    EXPECT_TRUE(Save().GetPurchasedPack("animals"));
    EXPECT_EQ(Save().PendingRestore(), "");
    // It signs in by itself on the next start and plays on.
    device->Restart();
    ASSERT_TRUE(device->RunUntil([&] { return Play().HasReadCloud(); }, 10));
    EXPECT_FALSE(Save().TutorialPackActivity());
    Save().SetCurrentLevelPack("animals", 9);
    EXPECT_EQ(GameState(CloudText()).FindPack("animals")->LevelIn("en"), 9);
}

TEST_F(CloudSaveTest, LessProgressOrADamagedCopyNeverReplacesTheDevice) {
    Install();
    SignIn();
    Save().SetCurrentLevelPack("animals", 12);
    Money().SetMoney(300);
    struct Case {
        const char* name;
        std::string cloudText;
    };
    const std::vector<Case> cases = {
        {"less progress", "m;99999;ad;1;pck;animals$en-3#;v;3"},
        {"v claims more than its levels", "m;99999;ad;1;pck;animals$en-3#;v;500"},
        {"a hostile pack id", "m;99999;ad;1;pck;..$en-90#;v;90"},
        {"not a snapshot", "\x01\x02garbage;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::Files::WriteFileAtomic(cloud.Path("cloud/dateStateGame.save"), c.cloudText));
        SignIn();
        EXPECT_EQ(Money().Money(), 300);
        EXPECT_EQ(Save().GetCurrentLevelPack("animals", "en"), 12);
        EXPECT_FALSE(Save().GetPurchasedPack(".."));
        // The device's copy went up in its place.
        EXPECT_EQ(*GameState(CloudText()).Money(), 300);
    }
}

TEST_F(CloudSaveTest, ARestoreKeepsWhatWasBoughtHereAndSwitchesNoAdsBackOn) {
    // The cloud has more progress in animals; this install owns a pack of its own and bought coins.
    Install();
    ASSERT_TRUE(engine::Files::MakeDirs(cloud.Path("cloud")));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cloud.Path("cloud/dateStateGame.save"),
                                               "m;500;ad;1;pck;animals$ru-0#en-40#pt-0#de-0#es-0#fr-0#it-0#,"
                                               "gone$en-5#;v;45"));
    Save().SetCurrentLevelPack("food", 4, "en", false);
    Save().SetActivityAppodeal(false);
    Money().SetMoneyNotSaveDate(20);
    Money().AddBoughtCoins(100);
    auto* games = device->app->Services().LocalHandles.Games;
    const int writes = games->WriteCalls();
    SignIn();
    EXPECT_EQ(games->WriteCalls(), writes + 1); // one commit, of the whole restored state
    EXPECT_EQ(Money().Money(), 600); // the cloud's 500 and the 100 bought here, once
    EXPECT_EQ(Save().GetCurrentLevelPack("animals", "en"), 40);
    EXPECT_TRUE(Save().GetPurchasedPack("food"));
    EXPECT_EQ(Save().GetCurrentLevelPack("food", "en"), 4);
    EXPECT_FALSE(Save().ActivityAppodeal());
    // The merged state is what the cloud holds now, and the bought coins count as synced.
    const GameState now(CloudText());
    EXPECT_EQ(*now.Money(), 600);
    EXPECT_EQ(now.FindPack("food")->LevelIn("en"), 4);
    // A pack this catalogue does not list stays in the cloud copy.
    ASSERT_NE(now.FindPack("gone"), nullptr);
    EXPECT_EQ(now.FindPack("gone")->LevelIn("en"), 5);
    EXPECT_EQ(Save().UnsyncedBoughtCoins(), 0);
    // Signing in again adds nothing twice.
    SignIn();
    EXPECT_EQ(Money().Money(), 600);
}

TEST_F(CloudSaveTest, FailuresLeaveTheGamePlayableAndSaveLater) {
    Install();
    device->app->Services().LocalHandles.Set("games_signin", "fail");
    SignIn();
    EXPECT_FALSE(Save().IsSingIn());
    Money().SetMoney(55);
    EXPECT_EQ(CloudText(), "<none>");

    // The read never answers: the check gives up, nothing is written.
    device->app->Services().LocalHandles.Set("games_signin", "ok");
    device->app->Services().LocalHandles.Set("games_cloud", "never");
    SignIn();
    Money().SetMoney(56);
    EXPECT_EQ(CloudText(), "<none>");

    // Once the cloud answers, the next sign-in saves.
    device->app->Services().LocalHandles.Set("games_cloud", "ok");
    SignIn();
    EXPECT_EQ(*GameState(CloudText()).Money(), 56);

    // A failed write is retried by the next change.
    device->app->Services().LocalHandles.Set("games_cloud", "fail");
    Money().SetMoney(57);
    device->Step(2);
    EXPECT_EQ(*GameState(CloudText()).Money(), 56);
    device->app->Services().LocalHandles.Set("games_cloud", "ok");
    Money().SetMoney(58);
    device->Step(2);
    EXPECT_EQ(*GameState(CloudText()).Money(), 58);
}

TEST_F(CloudSaveTest, ACoinChangeDuringTheCheckIsSavedAfterIt) {
    Install();
    device->Paced = true; // the stand-in answers from a worker thread after real time
    device->app->Services().LocalHandles.Set("service_delay", "0.2");
    int ends = 0;
    auto counting = Play().OnLoadEnd.Subscribe([&] { ++ends; });
    Play().SignIn();
    ASSERT_TRUE(device->RunUntil([&] { return Play().IsChecking(); }, 5));
    Money().SetMoney(321);
    EXPECT_EQ(CloudText(), "<none>"); // held while the check runs
    ASSERT_TRUE(device->RunUntil([&] { return ends > 0; }, 5));
    ASSERT_TRUE(device->RunUntil([&] { return CloudText() != "<none>"; }, 5));
    EXPECT_EQ(*GameState(CloudText()).Money(), 321);
}

TEST_F(CloudSaveTest, ARestoreCutShortIsFinishedAtTheNextStart) {
    Install();
    // As a kill in the middle of a restore leaves it: the packs reset, the snapshot not yet in.
    Save().SetPendingRestore("m;900;ad;1;pck;animals$en-30#,food$de--1#;v;131");
    Save().SetPurchasedPack("animals", false);
    device->Restart();
    EXPECT_EQ(Money().Money(), 900);
    EXPECT_TRUE(Save().GetPurchasedPack("animals"));
    EXPECT_EQ(Save().GetCurrentLevelPack("animals", "en"), 30);
    EXPECT_EQ(Save().GetCurrentLevelPack("food", "de"), -1);
    EXPECT_EQ(Save().PendingRestore(), "");
}

TEST_F(CloudSaveTest, AchievementsAndTheScoreReachTheCloudFolder) {
    Install();
    Play().ReportAchievement(AchievementRole::StayInGame); // signed out: nothing
    SignIn();
    Save().SetCurrentLevelPack("animals", 5);
    Play().ReportScore();
    bool answered = false;
    Play().ReportProgress(PlayServiceController::AchievementId(AchievementRole::PackBought), 100,
                          [&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);
    auto* games = device->app->Services().LocalHandles.Games;
    EXPECT_EQ(games->Scores().at(PlayServiceController::LeaderboardId), 5);
    Save().SetCurrentLevelPack("food", -1, "en", false); // a finished pack counts in full
    Play().ReportScore();
    EXPECT_EQ(games->Scores().at(PlayServiceController::LeaderboardId), 5 + 101);
    EXPECT_EQ(games->Achievements().count("achievement_stay"), 0u);
    EXPECT_EQ(games->Achievements().at("achievement_pack_bought"), 100);
    const std::string kept = engine::Files::ReadFile(cloud.Path("cloud/achievements.txt")).value_or("");
    EXPECT_NE(kept.find("achievement_pack_bought"), std::string::npos);
}

TEST_F(CloudSaveTest, PlayTimeUnlocksAMarkItStepsOverAndIsStoredInTheBackground) {
    Install();
    device->Restart([](GameApp& app) { app.Services().SaveManager->SetCountTimeActivityGame(294); });
    engine::Node* scene = device->runtime->Canvas().Find("Scene");
    ASSERT_NE(scene, nullptr);
    auto* counter = scene->GetComponent<CountTimeActiveGame>();
    ASSERT_NE(counter, nullptr);
    counter->AddSecond = 7; // 294 + 7 steps over 300
    SignIn();
    auto* games = device->app->Services().LocalHandles.Games;
    EXPECT_EQ(games->Achievements().count("achievement_five_minutes"), 0u);
    device->Seconds(7.5);
    EXPECT_EQ(counter->Count(), 301);
    EXPECT_EQ(games->Achievements().count("achievement_five_minutes"), 1u);
    EXPECT_EQ(games->Achievements().count("achievement_half_hour"), 0u);
    device->runtime->SetPaused(true);
    EXPECT_EQ(Save().CountTimeActivityGame(), 301);
}

} // namespace
