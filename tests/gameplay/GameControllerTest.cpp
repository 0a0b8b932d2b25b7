// The level flow's rules on the real game: the seconds counter, the input lock, continue,
// saving in the background, packs whose levels file cannot be played, the tutorial pack and
// the reveal mode of a level.
#include "e2e/FlowHarness.h"

#include "engine/Prefs.h"
#include "gameplay/GameScreenBuilder.h"
#include "packs/PackManager.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureController.h"
#include "ui/DialogController.h"
#include "ui/ErrorDialogController.h"
#include "ui/PlainDialog.h"

using namespace flow_test;

namespace {

using LevelRules = FlowHarness;

TEST_F(LevelRules, SecondsCountFromTheStoredValueInGameTimeAndStopOnSuccess) {
    h.Prefs().SetInt(SecondsKey("food"), 40);
    OpenPack("food");
    GameController& f = F();
    const int start = f.SecondGame();
    EXPECT_EQ(start, 41) << "the counter adds one as it starts";
    h.Seconds(3.05);
    EXPECT_EQ(f.SecondGame(), start + 3);
    Script("solve\n");
    const int solved = f.SecondGame();
    h.Seconds(2);
    EXPECT_EQ(f.SecondGame(), solved);
    EXPECT_EQ(h.Prefs().GetInt(SecondsKey("food"), -1), 0);
}

TEST_F(LevelRules, LeavingIsDroppedWhileATransitionHoldsTheLock) {
    OpenPack("animals");
    GameController& f = F();
    Script("solve\n");
    // The grid is still shrinking away: the lock holds and the back button does nothing.
    ASSERT_TRUE(f.Sequence.ButtonPressed());
    h.Tap("Game/Header/BackAndPack/Back");
    h.Seconds(0.1);
    EXPECT_FALSE(Fired("back"));
    EXPECT_EQ(Screens().CurrentScreen(), ScreensControllers::Screens::Game);
    // Once it has gone, leaving works (and the back key does the same).
    h.Seconds(1);
    Script("back\n");
    WaitForMainScreen();
    EXPECT_TRUE(Fired("back"));
}

TEST_F(LevelRules, ASecondContinueDoesNotSkipALevel) {
    OpenPack("animals");
    GameController& f = F();
    f.ContinueOnClick(); // not solved yet: nothing
    EXPECT_EQ(f.LevelNumber, 0);
    EXPECT_FALSE(Fired("next"));
    Script("solve\nwait 1.6\n");
    f.ContinueOnClick();
    f.ContinueOnClick();
    EXPECT_EQ(f.LevelNumber, 1);
    EXPECT_EQ(Saves().GetCurrentLevelPack("animals"), 1);
    int nexts = 0;
    for (const auto& e : events) nexts += e == "next";
    EXPECT_EQ(nexts, 1);
}

TEST_F(LevelRules, TheBackgroundSavesAnUnsolvedLevelAlsoUnderAPausingDialog) {
    OpenPack("animals");
    GameController& f = F();
    TapCover(256, 256);
    f.CharController->OnClickChar(0, true, false);
    h.Seconds(2);
    // A dialog that pauses play (the stuck dialog, the rate prompt) is open.
    f.activityGame = false;
    h.Dialogs().ShowErrorDialogController("error_dialog_title", "error_dialog_content");
    h.Seconds(0.5);
    h.runtime->SetPaused(true);
    h.runtime->SetPaused(false);
    f.SaveService()->FlushBackgroundSaves(); // the cover is written on the save worker
    engine::Prefs& prefs = h.Prefs();
    EXPECT_EQ(prefs.GetInt(SecondsKey("animals"), -1), f.SecondGame());
    EXPECT_EQ(prefs.GetString(OpenKey("animals")), "tfffff");
    EXPECT_TRUE(engine::Files::Exists(StateFile("animals")));
    EXPECT_EQ(prefs.GetString(TapKey("animals")), "1");

    // A solved level leaves nothing behind, whenever the app goes to the background.
    h.Dialogs().CloseInPop();
    h.Seconds(0.5);
    f.activityGame = true;
    Script("solve\nwait 1\n");
    h.runtime->SetPaused(true);
    h.runtime->SetPaused(false);
    EXPECT_EQ(prefs.GetInt(SecondsKey("animals"), -1), 0);
    EXPECT_EQ(prefs.GetString(OpenKey("animals"), "x"), "");
    EXPECT_FALSE(engine::Files::Exists(StateFile("animals")));
}

// A pack folder whose levels file cannot be played ends in order: the main screen, an error
// dialog, input back, no pack reported as finished. (The main screen fetches such a pack again
// before its Play; the level flow is opened on it directly here.)
TEST_F(LevelRules, ALevelsFileThatCannotBePlayedEndsThePackInOrder) {
    struct Case {
        const char* name;
        const char* levels; // nullptr: no file
        int level;
    } cases[] = {
        {"missing file", nullptr, 0},
        {"not JSON", "{\"levels\": [", 0},
        {"no level list", "{\"levels\": 5}", 0},
        {"an unusable entry", R"({"levels": [{"name_card": "cat", "word": {"en": "cat"}}, {"word": {"en": "dog"}}]})", 1},
        {"no word at all", R"({"levels": [{"name_card": "cat", "word": {}}]})", 0},
    };
    const std::string levelsPath = h.Data("food/levels.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.levels) ASSERT_TRUE(engine::Files::WriteFileAtomic(levelsPath, c.levels));
        else engine::Files::RemoveAll(levelsPath);
        Saves().SetCurrentLevelPack("food", c.level);
        events.clear();
        StartPack("food");
        WaitForMainScreen();
        EXPECT_EQ(events, (std::vector<std::string>{"start", "back"}));
        EXPECT_FALSE(F().Sequence.ButtonPressed());
        ASSERT_EQ(h.Dialogs().OpenCount(), 1u);
        EXPECT_NE(h.Dialogs().GetTopDialog<ErrorDialogController>(), nullptr);
        EXPECT_EQ(Saves().GetCurrentLevelPack("food"), c.level);
        h.Dialogs().CloseInPop();
        h.Seconds(0.6);
    }
}

TEST_F(LevelRules, ALevelWithoutAWordInTheLanguagePlaysTheEnglishWord) {
    ASSERT_TRUE(engine::Files::WriteFileAtomic(
        h.Data("food/levels.json"), R"({"levels": [{"name_card": "cat", "word": {"ru": "кошка", "en": "cat"}}]})"));
    Saves().SetLocaleName("de");
    StartPack("food"); // the level flow plays what the main screen would fetch again
    EXPECT_TRUE(F().activityGame);
    EXPECT_EQ(Word(), "CAT");
}

TEST_F(LevelRules, TheTutorialPackIsPlayedOnceAndLeftWithoutAPackDialog) {
    // A new player goes straight into the tutorial pack.
    StartGame(true);
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 10));
    h.Seconds(0.6);
    GameController& f = F();
    ASSERT_TRUE(f.IsTutorialPack);
    // Its first level shows the word's letters only.
    size_t letters = 0;
    for (char32_t c : F().AnswerController->GetWord()) letters += Utf8Text::IsLetter(c) ? 1 : 0;
    EXPECT_EQ(f.CharController->GetChars().size(), letters);
    h.Tap("Game/Header/BackAndPack/Back");
    WaitForMainScreen();
    EXPECT_FALSE(Saves().TutorialPackActivity());
    EXPECT_FALSE(PackManager::Exists("tutorialPack"));
    EXPECT_EQ(h.Dialogs().OpenCount(), 0u);
}

TEST_F(LevelRules, AModeWithoutAPanelPlaysAsClicks) {
    using Mode = GameModeController::GameMode;
    GameController& f = F();
    PictureController* picture = f.GetNode().GetComponent<GameScreenBuilder>()->Picture();
    ASSERT_NE(picture, nullptr);
    // Every mode has its panel; take one away, as a build without that mode would be.
    picture->HiddenPicture().Panels().Unregister(Mode::Puck);
    f.defaultMode = Mode::Puck;
    f.SetEventController({[] { return std::string("food"); }, [] { return Mode::Clicks; }, {}, {}});
    OpenPack("animals");
    EXPECT_FALSE(f.IsEventPack());
    EXPECT_EQ(h.Context().Modes().CurrentMode(), Mode::Clicks);
    TapCover(256, 256);
    EXPECT_EQ(h.Prefs().GetString(TapKey("animals")), "1") << "the tap state is kept under the mode played";
    h.Tap("Game/Header/BackAndPack/Back");
    WaitForMainScreen();
    OpenPack("food");
    EXPECT_TRUE(f.IsEventPack());
    EXPECT_EQ(h.Context().Modes().CurrentMode(), Mode::Clicks);
}

} // namespace
