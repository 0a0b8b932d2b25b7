// The games service in the running game: the settings dialog's achievements and leaderboard
// (signing in first behind the loading view), and the level flow's reports.
#include "e2e/FlowHarness.h"
#include "engine/Files.h"
#include "packs/PlayServiceController.h"
#include "platform/local/LocalGamesService.h"
#include "ui/IPlayService.h"
#include "ui/SettingsDialog.h"

namespace {
using namespace flow_test;

// Plays whole paths of the running game with taps and script lines, then reads the outcome from
// the local games service, the save manager and the analytics file. Play() is the service as the
// game sees it, while Games() is the local store behind it, where scores and achievements end up.
// The sign-in result is chosen through the "games_signin" handle before the tap that needs it.
// Tests about reports sign in directly and run half a second before they play.
class GamesServiceFlow : public FlowHarness {
protected:
    LocalGamesService& Games() { return *h.app->Services().LocalHandles.Games; }
    IPlayService& Play() { return *h.Context().PlayService(); }
    SettingsDialog* Settings() {
        engine::Node* node = h.Find("Dialogs/SettingDialog");
        return node ? node->GetComponent<SettingsDialog>() : nullptr;
    }
    // The records are written over several frames, so a little time runs before the read. The text
    // holds everything logged since the file began, and a missing file reads as empty, so a search
    // in it simply finds nothing.
    std::string MetricaLines() {
        h.Seconds(0.3);
        return engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("");
    }
    void OpenSettings() {
        WaitForMainScreen();
        h.Tap("Main/Header/TitleAndSetting/Settings");
        h.Seconds(0.6);
        ASSERT_NE(Settings(), nullptr);
    }
};

TEST_F(GamesServiceFlow, SignedOutTheButtonsSignInBehindTheLoadingViewThenOpenTheList) {
    ASSERT_FALSE(Play().IsSignedIn());
    OpenSettings();
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Achievements/Label"), "Achievements");

    // A failing sign-in: the loading view shows until it ends, and no list opens.
    h.app->Services().LocalHandles.Set("games_signin", "fail");
    h.Tap("Dialogs/SettingDialog/Content/Achievements");
    EXPECT_TRUE(Settings()->IsLoading());
    ASSERT_TRUE(h.RunUntil([&] { return !Settings()->IsLoading(); }, 5));
    h.Seconds(0.6);
    EXPECT_EQ(h.Find("Dialogs/AchievementsDialog"), nullptr);
    EXPECT_NE(MetricaLines().find(R"("name":"auth_gpg","parameters":{"false":null})"), std::string::npos);

    // Signing in works: the achievements list opens once the cloud check has ended.
    h.app->Services().LocalHandles.Set("games_signin", "ok");
    // Reported straight to the local service before signing in, so that the list has a finished
    // entry to show below.
    Games().ReportAchievement("achievement_stay", 100);
    h.Tap("Dialogs/SettingDialog/Content/Achievements");
    EXPECT_TRUE(Settings()->IsLoading());
    ASSERT_TRUE(h.RunUntil([&] { return h.Find("Dialogs/AchievementsDialog") != nullptr; }, 5));
    // Checked as soon as the list is found, with no time in between: the loading view must be gone
    // by then.
    EXPECT_FALSE(Settings()->IsLoading());
    EXPECT_TRUE(Saves().IsSingIn());
    const std::string lines = MetricaLines();
    EXPECT_NE(lines.find(R"("name":"auth_gpg","parameters":{"true":null})"), std::string::npos);
    EXPECT_NE(lines.find(R"("name":"cloud_save","type":"flag","value":true)"), std::string::npos);
    h.Seconds(0.6);
    EXPECT_NE(h.TextAt("Dialogs/AchievementsDialog/Content/Body").find("One more round: 100 %"), std::string::npos);
    Shot("achievements.png");
}

TEST_F(GamesServiceFlow, ASolvedLevelPostsTheScoreAndItsAchievement) {
    Play().SignIn();
    h.Seconds(0.5);
    ASSERT_TRUE(Play().IsSignedIn());
    StartPack("animals");
    const int before = Saves().GetCurrentLevelPack("animals");
    Script("solve\nwait 1.6\n");
    // The score is the pack's stored level after the solve, not a count over all packs.
    EXPECT_EQ(Games().Scores().at(PlayServiceController::LeaderboardId),
              static_cast<long long>(Saves().GetCurrentLevelPack("animals")));
    // Without this, a score equal to an unchanged level would pass too.
    EXPECT_GT(Saves().GetCurrentLevelPack("animals"), before);
    EXPECT_EQ(Games().Achievements().count("achievement_without_hints"), 1u);
}

TEST_F(GamesServiceFlow, AWatchedVideoAndAskingFriendsUnlockTheirAchievements) {
    Play().SignIn();
    h.Seconds(0.5);
    OpenPack("animals");
    Script("tap Game/Buttons/AskFriends\nwait 1\n"); // the share sheet is the platform's: no dialog
    EXPECT_EQ(Games().Achievements().count("achievement_ask_friends"), 1u);
    // A short video; the scripted viewer closes it early first, then watches it to its end.
    Script("set ads.duration 0.3\nset ads.rewarded available\nset ads.rewarded.result fail\nwait 0.2\ntap Game/Buttons/Video\nwait 2\n");
    // The zero proves that the unlock below comes from the completed viewing, not from opening the
    // video.
    EXPECT_EQ(Games().Achievements().count("achievement_rewarded_video"), 0u);
    // Only the result changes here; the 0.3 second length and the availability set above still
    // hold, so one second covers the whole video.
    Script("set ads.rewarded.result complete\nwait 0.2\ntap Game/Buttons/Video\nwait 1\n");
    EXPECT_EQ(Games().Achievements().count("achievement_rewarded_video"), 1u);
}

TEST_F(GamesServiceFlow, StayingWhenAskedToQuitUnlocksItsAchievement) {
    Play().SignIn();
    WaitForMainScreen();
    // Back on the main screen asks before quitting, and ButtonTwo is the answer that stays. The
    // waits let the dialog come in and go out.
    Script("back\nwait 0.8\ntap Dialogs/UniversalDialog/Content/ButtonTwo\nwait 0.8\n");
    EXPECT_FALSE(h.runtime->QuitRequested());
    EXPECT_EQ(Games().Achievements().count("achievement_stay"), 1u);
}

} // namespace
