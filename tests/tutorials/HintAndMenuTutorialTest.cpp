// The hint button's hand and the main screen's hand: when each shows (a table of flags, packs
// and levels), and on the headless game the hand after a wrong row (which then does not count
// toward the stuck dialog) until a coin hint is asked for, the endless hand of the tutorial
// pack's fifth level, and the main screen's hand after a level until an owned pack is opened.
#include "e2e/FlowHarness.h"

#include "gameplay/GameDialogController.h"
#include "gameplay/HintController.h"
#include "persistence/MoneyManager.h"
#include "tutorials/GameTutorialController.h"
#include "tutorials/MenuTutorialController.h"

using namespace flow_test;

namespace {

TEST(HintTutorialDecision, LevelStartAndWrongRows) {
    using G = GameTutorialController;
    struct Start { bool tutorialPack; int level; bool hintTaken; bool shows; };
    for (const Start& s : {Start{true, 4, false, true}, Start{true, 4, true, false}, Start{true, 3, false, false},
                           Start{false, 4, false, false}})
        EXPECT_EQ(G::ShowsAtLevelStart(s.tutorialPack, s.level, s.hintTaken), s.shows)
            << s.tutorialPack << " " << s.level << " " << s.hintTaken;
    // Allowed unless the in-level tutorial still runs in the tutorial pack.
    EXPECT_TRUE(G::AllowsAtLevelStart(false, true));
    EXPECT_TRUE(G::AllowsAtLevelStart(true, false));
    EXPECT_FALSE(G::AllowsAtLevelStart(true, true));
    struct Wrong { bool buyOnClick, showing, allowed, active, tutorialPack, shows; };
    for (const Wrong& w : {Wrong{true, false, true, true, false, true}, Wrong{false, false, true, true, false, false},
                           Wrong{true, true, true, true, false, false}, Wrong{true, false, false, true, false, false},
                           Wrong{true, false, true, false, false, false}, Wrong{true, false, true, true, true, false}})
        EXPECT_EQ(G::ShowsAfterWrongAnswer(w.buyOnClick, w.showing, w.allowed, w.active, w.tutorialPack), w.shows)
            << w.buyOnClick << w.showing << w.allowed << w.active << w.tutorialPack;
}

class HandFlow : public FlowHarness {
protected:
    GameDialogController& Stuck() { return *F().GetNode().FindChild("Hints")->GetComponent<GameDialogController>(); }
    GameTutorialController& HintHand() {
        return *F().GetNode().FindChild("Hints")->GetComponent<GameTutorialController>();
    }
    MenuTutorialController& MenuHand() {
        return *h.Find("Main")->GetComponent<MenuTutorialController>();
    }
};

TEST_F(HandFlow, AWrongRowShowsTheHintHandUncountedUntilACoinHintIsAsked) {
    // A player past the first level (the in-level tutorial is over).
    Saves().SetTutorialGameDialogActivity(false);
    OpenPack("animals");
    Script("type Y E K N O D\nwait 0.8\n");
    EXPECT_TRUE(HintHand().IsHandShowing());
    EXPECT_NE(h.Find("Game/Buttons/Hint/Hand"), nullptr);
    EXPECT_EQ(Stuck().CountFalseAnswer(), 0) << "the hand took the wrong row";
    // Twice, then it is gone.
    h.Seconds(2.5);
    EXPECT_FALSE(HintHand().IsHandShowing());

    h.Context().Money()->SetMoney(100);
    Script("tap Game/Buttons/Hint\nwait 1\n");
    EXPECT_FALSE(Saves().TutorialBuyOnClick());
    Script("type Y E K N O\nwait 0.8\n");
    EXPECT_FALSE(HintHand().IsHandShowing());
    EXPECT_EQ(Stuck().CountFalseAnswer(), 1);
}

TEST_F(HandFlow, TheTutorialPacksFifthLevelPulsesUntilAHintIsTaken) {
    StartGame(true);
    Saves().SetTutorialGameDialogActivity(false);
    Saves().SetCurrentLevelPack("tutorialPack", GameTutorialController::HintLevel);
    StartPack("tutorialPack");
    ASSERT_TRUE(F().IsTutorialPack);
    ASSERT_EQ(F().LevelNumber, GameTutorialController::HintLevel);
    h.Seconds(12);
    EXPECT_TRUE(HintHand().IsHandShowing()) << "endless";
    Shot("hint-hand.png");
    Script("tap Game/Buttons/Hint\nwait 0.5\n");
    EXPECT_FALSE(HintHand().IsHandShowing());
}

TEST_F(HandFlow, TheMenuHandPointsAtTheFirstOwnedPackAfterALevelUntilOneIsOpened) {
    // A new player is sent into the tutorial pack and comes back from its level.
    StartGame(true);
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 10));
    ASSERT_TRUE(F().IsTutorialPack);
    EXPECT_FALSE(MenuHand().IsHandShowing());
    Script("back\nwait 1\n");
    WaitForMainScreen();
    EXPECT_TRUE(MenuHand().IsHandShowing());
    // The first owned pack: the weekly event's card leads the row and is passed over.
    EXPECT_EQ(h.Find("Main/Row/Content/Card0/Face/Icon/Hand"), nullptr);
    EXPECT_NE(h.Find("Main/Row/Content/Card1/Face/Icon/Hand"), nullptr);
    Shot("menu-hand.png");
    // The left level also ended the in-level tutorial.
    EXPECT_FALSE(Saves().TutorialGameDialogActivity());
    Script("tap Main/Row/Content/Card1/Face\nwait 0.5\n");
    EXPECT_FALSE(MenuHand().IsHandShowing());
    EXPECT_FALSE(Saves().TutorialActivity());
    Script("back\nwait 0.5\n");
    OpenPack("animals");
    Script("back\nwait 1\n");
    WaitForMainScreen();
    EXPECT_FALSE(MenuHand().IsHandShowing()) << "taught once";
}

} // namespace
