// The reveal modes' introductions on the headless game: each mode's first level dims the
// screen, shows the mode's text and lets the hand really draw on the cover; a press ends it
// for good with the picture reset; leaving cuts it short and it comes again; the puck's drag
// shoots; the reminder hand; modes switched off.
#include "e2e/FlowHarness.h"

#include "engine/Text.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureController.h"
#include "picture/PixelBuffer.h"
#include "tutorials/ModeTutorialController.h"
#include "tutorials/TutorialTextController.h"

using namespace flow_test;
using GameMode = GameModeController::GameMode;

namespace {

class Introductions : public FlowHarness {
protected:
    void SetUp() override {}
    // A player past the tutorial pack whose levels play in `mode`, no mode introduced yet.
    void Start(GameMode mode) {
        h.options.Parts = GameParts::Default();
        h.options.Settings.RemoteOverrides["glimmo_default_game_mode"] = std::to_string(static_cast<int>(mode));
        showIntroductions = true;
        StartGame();
    }
    ModeTutorialController& Tutorial() {
        return *F().GetNode().FindChild("Tutorial")->GetComponent<ModeTutorialController>();
    }
    PictureController& Picture() { return *F().GetNode().GetComponent<GameScreenBuilder>()->Picture(); }
    float OpenShare() { return Picture().HiddenPicture().Pixels().OpenArea(); }
    // How far the cover is cleared, partly transparent pixels counting in part (0..1).
    double Cleared() {
        const std::vector<uint8_t>& px = Picture().HiddenPicture().Pixels().Pixels();
        double sum = 0;
        for (size_t i = 3; i < px.size(); i += 4) sum += 255 - px[i];
        return px.empty() ? 0 : sum / (255.0 * static_cast<double>(px.size() / 4));
    }
    bool WaitShowing() {
        return h.RunUntil([this] { return Tutorial().IsShowing(); }, 3);
    }
    // A press on the dim at a point of the screen (canvas units from the lower-left corner).
    void PressScreen(float x, float y) {
        Script("press Game/Tutorial/Blocker " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.1\n");
    }
    int Records(const std::string& name) {
        h.Seconds(0.3);
        auto text = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl"));
        int n = 0;
        for (size_t at = text ? text->find("\"name\":\"" + name + "\"") : std::string::npos; at != std::string::npos;
             at = text->find("\"name\":\"" + name + "\"", at + 1))
            ++n;
        return n;
    }
};

class EachMode : public Introductions, public ::testing::WithParamInterface<GameMode> {};

// Every mode: the introduction shows on its first level, its demonstration opens the cover,
// a press ends it with the cover as it was, and it never comes again.
TEST_P(EachMode, ShowsOnceWithARealDemonstrationAndLeavesNoTrace) {
    const GameMode mode = GetParam();
    Start(mode);
    OpenPack("animals");
    ASSERT_TRUE(WaitShowing()) << GameModeController::Name(mode);
    EXPECT_TRUE(F().IsShowingTutorial());
    EXPECT_EQ(h.Context().Modes().CurrentMode(), mode);
    engine::Node* text = F().GetNode().Find("Tutorial/Text");
    ASSERT_TRUE(text && text->ActiveInHierarchy());
    EXPECT_EQ(text->GetComponent<engine::Text>()->GetText(), h.Context().LocaleString(TutorialTextController::Key(mode)));
    EXPECT_NE(h.TryTap("Game/Picture/Image"), "") << "the picture takes no press of its own during the introduction";

    // A new level's cover is closed; the demonstration clears some of it.
    EXPECT_TRUE(h.RunUntil([&] { return Cleared() > 0.002; }, 8)) << "the demonstration drew nothing";
    EXPECT_GT(Tutorial().HandCount(), 0);
    Shot("intro-" + std::string(GameModeController::Name(mode)) + ".png");

    // A press under the picture (not on it) ends it: the cover back to the fresh level.
    PressScreen(270, 60);
    h.Seconds(0.5);
    EXPECT_FALSE(Tutorial().IsActive());
    EXPECT_FALSE(F().IsShowingTutorial());
    EXPECT_TRUE(Saves().IsShowedMode(mode));
    EXPECT_DOUBLE_EQ(Cleared(), 0.0);
    EXPECT_EQ(h.TryTap("Game/Picture/Image"), "") << "the picture takes presses again";
    EXPECT_EQ(Records("tutorial_started"), 1);

    // The next visit of the mode shows nothing.
    Script("back\nwait 1\n");
    WaitForMainScreen();
    OpenPack("animals");
    h.Seconds(1);
    EXPECT_FALSE(Tutorial().IsActive());
}

INSTANTIATE_TEST_SUITE_P(Modes, EachMode, ::testing::ValuesIn(GameModeController::AllModes()),
                         [](const auto& info) { return std::string(GameModeController::Name(info.param)); });

TEST_F(Introductions, LeavingOrAKillCutsItShortAndItComesBackFromAFreshPicture) {
    Start(GameMode::Clicks);
    OpenPack("animals");
    ASSERT_TRUE(WaitShowing());
    const float fresh = 0;
    ASSERT_TRUE(h.RunUntil([&] { return OpenShare() > fresh; }, 5));
    // Leaving mid-demonstration: not introduced, and the saved level holds none of its taps.
    Script("back\nwait 1\n");
    WaitForMainScreen();
    EXPECT_FALSE(Saves().IsShowedMode(GameMode::Clicks));
    EXPECT_FALSE(F().IsShowingTutorial());
    OpenPack("animals");
    ASSERT_TRUE(WaitShowing());
    EXPECT_FLOAT_EQ(OpenShare(), fresh);
    // A kill mid-demonstration: the next start shows it again.
    ASSERT_TRUE(h.RunUntil([&] { return OpenShare() > fresh; }, 5));
    StartGame();
    OpenPack("animals");
    EXPECT_TRUE(WaitShowing());
}

TEST_F(Introductions, APressOnThePictureOpensItThereAndOnlyAnUntouchedPictureGetsTheReminder) {
    Start(GameMode::Clicks);
    OpenPack("animals");
    ASSERT_TRUE(WaitShowing());
    const float fresh = 0;
    ASSERT_TRUE(h.RunUntil([&] { return OpenShare() > fresh; }, 5));
    // The centre of the screen lies on the picture.
    ASSERT_EQ(h.TryTap("Game/Tutorial/Blocker"), "");
    h.Seconds(0.6);
    EXPECT_FALSE(Tutorial().IsActive());
    EXPECT_GT(OpenShare(), fresh) << "the ending press is a real tap";
    EXPECT_EQ(F().GetNode().GetComponent<GameScreenBuilder>()->Picture()->GetClicks(), "4");
    h.Seconds(2);
    EXPECT_EQ(Tutorial().HandCount(), 0) << "the picture was tapped: no reminder";

    // Another mode, ended off the picture: the reminder taps after the delay.
    Saves().SetTutorialPackActivity(false);
    h.options.Settings.RemoteOverrides["glimmo_default_game_mode"] = "4";
    StartGame();
    OpenPack("animals");
    ASSERT_TRUE(WaitShowing());
    PressScreen(270, 60);
    h.Seconds(1.0);
    EXPECT_EQ(Tutorial().HandCount(), 0);
    h.Seconds(0.8);
    EXPECT_EQ(Tutorial().HandCount(), 1) << "the reminder hand";
}

TEST_F(Introductions, ThePuckIsAimedByTheDragAndShotAtItsRelease) {
    Start(GameMode::Puck);
    OpenPack("animals");
    ASSERT_TRUE(WaitShowing());
    const std::string taps = Picture().GetClicks();
    // The drag only aims; the release shoots a free shot whose track opens the cover.
    ASSERT_TRUE(h.RunUntil([&] { return OpenShare() > 0.002f; }, 6));
    EXPECT_NE(Picture().GetClicks(), taps);
    // Ending it is no shot: the fresh cover and every free tap back.
    ASSERT_EQ(h.TryTap("Game/Tutorial/Blocker"), "");
    h.Seconds(1.5);
    EXPECT_FLOAT_EQ(OpenShare(), 0.f);
    EXPECT_EQ(Picture().GetClicks(), taps);
}

TEST_F(Introductions, AModeSwitchedOffIsNeverIntroduced) {
    Start(GameMode::Cars);
    Tutorial().tutorialOff = {GameMode::Cars};
    Tutorial().ApplyTutorialOff();
    OpenPack("animals");
    h.Seconds(1);
    EXPECT_FALSE(Tutorial().IsActive());
    EXPECT_TRUE(Saves().IsShowedMode(GameMode::Cars));
    EXPECT_FALSE(Saves().IsShowedMode(GameMode::Grid));
}

} // namespace
