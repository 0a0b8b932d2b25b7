// The level flow end to end on the headless game: a pack opened from the main screen, its
// level played from the covered picture to the solved word and on to the next, left half
// played and resumed, and packs that end at once.
#include <cmath>

#include "e2e/FlowHarness.h"

#include "engine/Prefs.h"
#include "engine/Text.h"
#include "packs/PackView.h"
#include "packs/Pack.h"
#include "packs/MainController.h"
#include "gameplay/GameScreenBuilder.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureController.h"
#include "picture/PictureFadeController.h"
#include "picture/PixelBuffer.h"
#include "ui/PackEndDialog.h"

using namespace flow_test;

namespace {

class LevelFlow : public FlowHarness {
protected:
    PictureController& Picture() { return *F().GetNode().GetComponent<GameScreenBuilder>()->Picture(); }
    // The analytics records of one event, as the stand-in service wrote them.
    std::vector<std::string> Records(const std::string& name) {
        h.Seconds(0.3); // one record a frame
        std::vector<std::string> out;
        auto text = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl"));
        if (!text) return out;
        size_t at = 0;
        while (at < text->size()) {
            size_t end = text->find('\n', at);
            if (end == std::string::npos) end = text->size();
            std::string line = text->substr(at, end - at);
            if (line.find("\"name\":\"" + name + "\"") != std::string::npos) out.push_back(line);
            at = end + 1;
        }
        return out;
    }
    // Share of the cover that is open (0..1).
    float OpenShare() { return Picture().HiddenPicture().Pixels().OpenArea(); }
};

TEST_F(LevelFlow, PlaysALevelFromTheCoverToTheSolvedWordAndOnToTheNext) {
    OpenPack("animals");
    GameController& f = F();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "inited"}));
    EXPECT_TRUE(f.activityGame);
    EXPECT_EQ(f.LevelNumber, 0);
    EXPECT_EQ(Word(), "DONKEY");
    EXPECT_EQ(h.TextAt("Game/Header/Level/Text"), "Level 1");
    EXPECT_EQ(h.TextAt("Game/Header/BackAndPack/PackName"), "Animals");
    EXPECT_FALSE(f.Sequence.ButtonPressed()) << "the level start must give input back";

    // The cover opens where it is tapped; letters go into the row.
    const float covered = OpenShare();
    TapCover(256, 256);
    h.Seconds(0.5);
    EXPECT_GT(OpenShare(), covered);
    for (auto [x, y] : {std::pair{150.f, 380.f}, {380.f, 150.f}, {380.f, 380.f}}) TapCover(x, y);
    h.Seconds(0.5);
    Script("type D K\nwait 0.3\n");
    EXPECT_EQ(RowText(), "DK____");
    // Each letter placed is reported with whether it is right where it went.
    std::vector<std::string> selected = Records("select_letter");
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_NE(selected[0].find(R"("letter":"d","isSuccess":"true","word":"donkey")"), std::string::npos) << selected[0];
    EXPECT_NE(selected[1].find(R"("letter":"k","isSuccess":"false")"), std::string::npos) << selected[1];
    Script("tap Game/Chars/Back\nwait 0.5\ntype O\nwait 0.3\n");
    EXPECT_EQ(RowText(), "DO____");
    Shot("flow_mid_level.png");

    events.clear();
    Script("solve\nwait 1.6\n");
    EXPECT_EQ(RowText(), "DONKEY");
    // The script types the four letters left, one click each.
    EXPECT_EQ(events, (std::vector<std::string>{"click", "click", "click", "click", "success"}));
    EXPECT_FALSE(f.activityGame);
    EXPECT_FALSE(f.IsTimerRunning());
    EXPECT_FALSE(f.Sequence.ButtonPressed()) << "the success animation must give input back";
    Shot("flow_success.png");

    // Progress is stored, the level's state is gone.
    engine::Prefs& prefs = h.Prefs();
    EXPECT_EQ(prefs.GetInt(LevelKey("animals"), -1), 1);
    EXPECT_EQ(prefs.GetInt(SecondsKey("animals"), -1), 0);
    EXPECT_EQ(prefs.GetString(OpenKey("animals"), "x"), "");
    EXPECT_EQ(prefs.GetString(TapKey("animals"), "x"), "");
    EXPECT_FALSE(engine::Files::Exists(StateFile("animals")));

    // Continue: the next level, fresh.
    events.clear();
    h.Tap("Game/Continue");
    h.Seconds(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "inited", "next"}));
    EXPECT_EQ(f.LevelNumber, 1);
    EXPECT_EQ(f.CurrentLevel->NumberLevel, 1);
    EXPECT_EQ(h.TextAt("Game/Header/Level/Text"), "Level 2");
    EXPECT_EQ(RowText().find_first_not_of('_'), std::string::npos) << RowText();
    EXPECT_FALSE(h.Find("Game/Continue")->ActiveSelf());
    EXPECT_TRUE(f.activityGame);
    EXPECT_LT(OpenShare(), covered + 0.001f) << "the next level starts fully covered";
}

TEST_F(LevelFlow, LeavingMidLevelAndComingBackRestoresSecondsLettersAndCover) {
    OpenPack("animals");
    GameController& f = F();
    TapCover(200, 300);
    TapCover(330, 200);
    h.Seconds(0.6);
    // A letter opened by a hint (locked in its slot) and one placed by hand.
    f.CharController->OnClickChar(2, true, false);
    Script("type D\nwait 0.3\n");
    ASSERT_EQ(RowText(), "D_N___");
    h.Seconds(4);
    const int seconds = f.SecondGame();
    ASSERT_GE(seconds, 4);
    const float open = OpenShare();
    const std::string cover = Picture().GetDrawState();

    events.clear();
    h.Tap("Game/Header/BackAndPack/Back");
    WaitForMainScreen();
    EXPECT_EQ(events, (std::vector<std::string>{"back"}));
    F().SaveService()->FlushBackgroundSaves(); // the cover is written on the save worker
    engine::Prefs& prefs = h.Prefs();
    EXPECT_EQ(prefs.GetInt(SecondsKey("animals"), -1), seconds);
    EXPECT_EQ(prefs.GetString(OpenKey("animals")), "fftfff");
    EXPECT_EQ(prefs.GetString(TapKey("animals")), "2");
    EXPECT_TRUE(engine::Files::Exists(StateFile("animals")));
    EXPECT_EQ(prefs.GetInt(LevelKey("animals"), 0), 0);

    // Back after a restart of the game: the same level as it was left.
    StartGame();
    OpenPack("animals");
    GameController& again = F();
    EXPECT_EQ(again.LevelNumber, 0);
    EXPECT_EQ(again.SecondGame(), seconds + 1);
    EXPECT_EQ(RowText(), "__N___") << "the hint's letter comes back, the hand-placed one does not";
    EXPECT_TRUE(again.AnswerController->GetChars()[2]->ActivityBlock);
    EXPECT_TRUE(again.IsUseHint);
    EXPECT_NEAR(OpenShare(), open, 0.0005f);
    EXPECT_EQ(Picture().GetDrawState(), cover);
    // Two free taps were used: three are left.
    EXPECT_EQ(Picture().GetClicks(), "3");
}

TEST_F(LevelFlow, AStoredLevelOf101EndsThePackAtOnce) {
    h.Prefs().SetInt(LevelKey("animals"), 101);
    StartPack("animals");
    WaitForMainScreen();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "back", "packDone"}));
    EXPECT_FALSE(F().IsLevelBuilt());
    EXPECT_FALSE(F().Sequence.ButtonPressed());
    ASSERT_EQ(h.Dialogs().OpenCount(), 1u);
    EXPECT_EQ(h.Prefs().GetInt(LevelKey("animals")), 101) << "the progress stays";
    EXPECT_FALSE(h.Prefs().HasKey(SecondsKey("animals")));
    // The main screen still works: the pack can be opened again.
    h.Dialogs().CloseInPop();
    h.Seconds(0.6);
    events.clear();
    StartPack("animals");
    EXPECT_EQ(events, (std::vector<std::string>{"start", "back", "packDone"}));
}

TEST_F(LevelFlow, TheRepeatedPassageStoresItsOwnLevel) {
    SaveManager& saves = Saves();
    saves.SetCurrentLevelPack("animals", 75);
    saves.SetActivityCurrentLevelPackRepeatedPassage("animals", true);
    saves.SetCurrentLevelPackRepeatedPassage("animals", 3);
    OpenPack("animals");
    GameController& f = F();
    EXPECT_TRUE(f.IsReusingPack());
    EXPECT_EQ(f.LevelNumber, 3);
    Script("solve\nwait 1.6\n");
    EXPECT_EQ(saves.GetCurrentLevelPackRepeatedPassage("animals"), 4);
    EXPECT_EQ(saves.GetCurrentLevelPack("animals"), 75);
    h.Tap("Game/Continue");
    h.Seconds(0.6);
    EXPECT_EQ(f.LevelNumber, 4);
}

TEST_F(LevelFlow, TheLastLevelOfAPackEndsInThePackEndDialog) {
    Saves().SetCurrentLevelPack("animals", 74); // the last of its 75 levels
    OpenPack("animals");
    EXPECT_EQ(F().LevelNumber, 74);
    h.Seconds(3);
    Script("solve\nwait 1.6\n");
    events.clear();
    h.Tap("Game/Continue");
    WaitForMainScreen();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "back", "packDone", "next"}));
    EXPECT_EQ(h.Dialogs().OpenCount(), 1u);
    std::vector<std::string> finished = Records("pack_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_NE(finished[0].find(R"({"pack":"animals","isEvent":"false"})"), std::string::npos) << finished[0];
    EXPECT_EQ(Saves().GetCurrentLevelPack("animals"), 75);
    // The solved level's seconds are handed to no one.
    EXPECT_EQ(h.Prefs().GetInt(SecondsKey("animals"), -1), 0);
}

// The shipped packs hold 75 and 77 levels: solving the last one finishes the pack, with a full
// card, Repeated on its panel and a replay from level 0; the stored level stays the count solved.
TEST_F(LevelFlow, AFinishedPackOfFewerThan101LevelsShowsRepeatedAndAFullCard) {
    for (auto [id, count] : {std::pair{"animals", 75}, std::pair{"food", 77}}) {
        SCOPED_TRACE(id);
        Saves().SetCurrentLevelPack(id, count - 1);
        OpenPack(id);
        ASSERT_EQ(F().LevelNumber, count - 1);
        h.Seconds(3);
        Script("solve\nwait 1.6\n");
        h.Tap("Game/Continue");
        WaitForMainScreen();
        ASSERT_TRUE(h.RunUntil([this] { return h.Find("Dialogs/DialogPackEnd") != nullptr; }, 5));
        h.Seconds(1);
        h.Dialogs().CloseInPop();
        ASSERT_TRUE(h.RunUntil([this] { return !h.Dialogs().IsDialogOpened(); }, 3));
        h.Seconds(0.5);
        EXPECT_EQ(Saves().GetCurrentLevelPack(id), count);

        auto* main = dynamic_cast<MainController*>(h.Context().MainController);
        ASSERT_NE(main, nullptr);
        std::shared_ptr<Pack> pack = main->PacksManager()->FindPack(id);
        ASSERT_TRUE(pack && pack->View());
        engine::Node& card = pack->View()->GetNode();
        EXPECT_EQ(card.Find("Face/Progress")->GetComponent<engine::Text>()->GetText(), "100%");
        EXPECT_TRUE(card.Find("Face/Done")->ActiveSelf());
        ASSERT_EQ(h.script->TapNode(*card.FindChild("Face")), "");
        ASSERT_TRUE(h.RunUntil([this] { return h.Find("Main/Progress/Panel/Repeated")->ActiveInHierarchy(); }, 3));
        h.Seconds(1);
        EXPECT_FALSE(h.Find("Main/Progress/Panel/Play")->ActiveSelf());
        h.Tap("Main/Progress/Panel/Repeated");
        ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
        EXPECT_EQ(F().LevelNumber, 0);
        EXPECT_TRUE(Saves().ActivityCurrentLevelPackRepeatedPassage(id));
        EXPECT_EQ(Saves().GetCurrentLevelPack(id), count);
        h.Seconds(0.6);
        for (int i = 0; i < 5 && h.Dialogs().IsDialogOpened(); ++i) { // an offer may come up over the level
            h.Dialogs().CloseInPop();
            h.Seconds(0.6);
        }
        h.Tap("Game/Header/BackAndPack/Back");
        WaitForMainScreen();
        h.Seconds(0.6);
        Saves().SetActivityCurrentLevelPackRepeatedPassage(id, false);
    }
}

TEST_F(LevelFlow, ThePackEndDialogNamesThePackAndTurnsItsLights) {
    Saves().SetCurrentLevelPack("animals", 74);
    OpenPack("animals");
    h.Seconds(3);
    Script("solve\nwait 1.6\n");
    h.Tap("Game/Continue");
    ASSERT_TRUE(h.RunUntil([this] { return h.Find("Dialogs/DialogPackEnd") != nullptr; }, 5));
    auto* dialog = h.Find("Dialogs/DialogPackEnd")->GetComponent<PackEndDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(h.TextAt("Dialogs/DialogPackEnd/Content/Title"), "\u201cAnimals\u201d complete!");
    EXPECT_EQ(h.TextAt("Dialogs/DialogPackEnd/Content/Body"), "You\u2019ve guessed every picture in this pack!");
    EXPECT_EQ(h.TextAt("Dialogs/DialogPackEnd/Content/ButtonOne/Label"), "Great!");
    // The lights grow in with the dialog, then turn at 10 degrees a second.
    engine::Node& lights = *h.Find("Dialogs/DialogPackEnd/Content/Lights");
    EXPECT_LT(lights.LocalScale().x, 1.f);
    h.Seconds(dialog->Duration + 0.05);
    EXPECT_FLOAT_EQ(lights.LocalScale().x, 1.f);
    const float before = lights.Rotation();
    h.Seconds(1);
    EXPECT_NEAR(std::remainder(before - lights.Rotation(), 360.f), 10.f, 0.05f);
    h.Seconds(2);
    EXPECT_NEAR(std::remainder(before - lights.Rotation(), 360.f), 30.f, 0.05f);
    WaitForMainScreen();
    Shot("pack_end_dialog.png");
}

TEST_F(LevelFlow, LeavingTheSuccessScreenHandsNoSecondsToTheNextLevel) {
    OpenPack("animals");
    h.Seconds(5);
    Script("solve\nwait 1.6\n");
    h.Seconds(3);
    h.Tap("Game/Header/BackAndPack/Back");
    WaitForMainScreen();
    EXPECT_EQ(h.Prefs().GetInt(SecondsKey("animals"), -1), 0);
    EXPECT_FALSE(engine::Files::Exists(StateFile("animals")));
    OpenPack("animals");
    EXPECT_EQ(F().LevelNumber, 1);
    EXPECT_EQ(F().SecondGame(), 1);
}

} // namespace

TEST_F(LevelFlow, TapsOnTheCoverSurviveACrashWithoutLeavingTheLevel) {
    OpenPack("animals");
    TapCover(200, 300);
    TapCover(330, 200);
    h.Seconds(1.6); // the cover is written in the background shortly after taps settle
    const std::string cover = Picture().GetDrawState();
    if (GameSaveState* save = F().SaveService()) save->FlushBackgroundSaves();
    ASSERT_TRUE(engine::Files::Exists(StateFile("animals")));

    // The process ends without leaving the level or going to the background.
    StartGame();
    OpenPack("animals");
    EXPECT_EQ(Picture().GetDrawState(), cover);
}
