// Hints on the headless game: coin hints, the video hint over the rewarded seam, the stuck
// dialog's timing and its wrong-row trigger.
#include "ads/AdsManager.h"
#include "e2e/FlowHarness.h"
#include "engine/InputSystem.h"
#include "gameplay/GameDialogController.h"
#include "gameplay/HintController.h"
#include "persistence/MoneyManager.h"

namespace {
using namespace flow_test;

class HintFlow : public FlowHarness {
protected:
    HintController& Hints() { return *F().GetNode().FindChild("Hints")->GetComponent<HintController>(); }
    GameDialogController& Stuck() { return *F().GetNode().FindChild("Hints")->GetComponent<GameDialogController>(); }
    int Money() { return Saves().MoneyAmount(); }
    void SetMoney(int value) { h.Context().Money()->SetMoney(value); }
    bool StuckOpen() { return h.Find("Dialogs/HintDialog") != nullptr; }
    int CountRecords(const std::string& name) {
        h.Seconds(0.3);
        auto text = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl"));
        int n = 0;
        if (!text) return 0;
        for (size_t at = text->find("\"name\":\"" + name + "\""); at != std::string::npos;
             at = text->find("\"name\":\"" + name + "\"", at + 1))
            ++n;
        return n;
    }
};

TEST_F(HintFlow, ACoinHintOpensTheFirstLetterAndTakesTheHintPrice) {
    OpenPack("animals"); // "DONKEY"
    SetMoney(100);
    h.Tap("Game/Buttons/Hint");
    h.Seconds(1);
    EXPECT_EQ(RowText(), "D_____");
    EXPECT_TRUE(F().AnswerController->GetChars()[0]->ActivityBlock) << "a hint letter is locked";
    EXPECT_EQ(Money(), 90);
    EXPECT_TRUE(Hints().IsUseHint);
    EXPECT_FALSE(F().Sequence.ButtonPressed()) << "the hint gives the screen's input back";
    EXPECT_EQ(CountRecords("click_hint_coins"), 1);
    EXPECT_EQ(CountRecords("spent_coins"), 1);
}

// The click record tells whether the balance covered the hint when it was asked for, and the
// balance left after it.
TEST_F(HintFlow, TheClickRecordSaysWhetherTheCoinsCoveredTheHint) {
    OpenPack("animals"); // "CAT": each bought hint opens one more letter
    struct Case {
        int Balance;
        const char* Enough;
        int Left;
    };
    const int price = h.Context().Setting->priceUseAHint;
    for (const Case& c : {Case{price + 5, "true", 5}, Case{price, "true", 0}, Case{price - 1, "false", price - 1}}) {
        SCOPED_TRACE(c.Balance);
        SetMoney(c.Balance);
        const std::string before = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("");
        Hints().UseHintCoin(false);
        h.Seconds(1);
        const std::string text = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("").substr(before.size());
        EXPECT_NE(text.find(std::string("\"isEnoughCoins\":\"") + c.Enough + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"moneyLeft\":\"" + std::to_string(c.Left) + "\""), std::string::npos) << text;
    }
}

TEST_F(HintFlow, HintsThatFillTheLastLetterSolveTheLevel) {
    OpenPack("animals");
    SetMoney(100);
    for (int i = 0; i < 6; ++i) {
        h.Tap("Game/Buttons/Hint");
        h.Seconds(1);
    }
    EXPECT_TRUE(Fired("success"));
    EXPECT_EQ(CountRecords("spent_coins"), 6); // the balance also has the level's reward by now
}

TEST_F(HintFlow, TooFewCoinsOpenTheOfferAndSpendNothing) {
    OpenPack("animals");
    SetMoney(5);
    h.Tap("Game/Buttons/Hint");
    h.Seconds(1);
    EXPECT_EQ(RowText(), "______");
    EXPECT_EQ(Money(), 5);
    EXPECT_TRUE(h.Dialogs().IsDialogOpened());
    EXPECT_FALSE(F().Sequence.ButtonPressed());
    EXPECT_EQ(CountRecords("click_hint_coins"), 1);
    EXPECT_EQ(CountRecords("spent_coins"), 0);
}

TEST_F(HintFlow, AFullRowTakesNoCoinsAndRecordsNoSpending) {
    OpenPack("animals");
    SetMoney(100);
    Script("type Y E K N O D\n"); // full and wrong: the check sends letters back after a moment
    Hints().UseHintCoin(false);
    EXPECT_EQ(Money(), 100);
    EXPECT_EQ(CountRecords("spent_coins"), 0);
    EXPECT_EQ(CountRecords("click_hint_coins"), 1) << "the click is recorded all the same";
    EXPECT_FALSE(F().Sequence.ButtonPressed());
}

TEST_F(HintFlow, TheTutorialPackHintIsFreeAndShowsNoPrice) {
    StartGame(true);
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 10));
    h.Seconds(1);
    ASSERT_TRUE(F().IsTutorialPack);
    const int before = Money();
    EXPECT_FALSE(h.Find("Game/Buttons/Hint/Price")->ActiveSelf());
    h.Tap("Game/Buttons/Hint");
    h.Seconds(1);
    EXPECT_EQ(Money(), before);
    EXPECT_TRUE(Hints().IsClickHint);
    EXPECT_NE(RowText().find_first_not_of('_'), std::string::npos);
    EXPECT_EQ(CountRecords("spent_coins"), 0);
}

TEST_F(HintFlow, TheVideoHintGivesALetterOnlyForACompletedVideo) {
    OpenPack("animals");
    const int before = Money();
    Script("set ads.rewarded none\nwait 0.2\n");
    TryScript("tap Game/Buttons/Video\nwait 2\n"); // not interactable: nothing happens
    EXPECT_EQ(RowText(), "______");

    // The test network's video runs 0.3 s; the scripted viewer closes it early, then watches it.
    Script("set ads.duration 0.3\nset ads.rewarded available\nset ads.rewarded.result fail\nwait 0.2\ntap Game/Buttons/Video\nwait 2\n");
    EXPECT_EQ(RowText(), "______");
    EXPECT_EQ(AdsManager::Current()->ShowCount(), 1);

    Script("set ads.rewarded.result complete\nwait 0.2\ntap Game/Buttons/Video\nwait 0.5\n");
    EXPECT_FALSE(h.runtime->Input().Enabled()) << "input is off until the reward";
    h.Seconds(1.5);
    EXPECT_TRUE(h.runtime->Input().Enabled());
    EXPECT_EQ(RowText(), "D_____");
    EXPECT_EQ(Money(), before) << "a video hint is free";
}

TEST_F(HintFlow, TheStuckDialogComesAfter70SecondsThen140More) {
    OpenPack("animals");
    h.Seconds(69);
    EXPECT_FALSE(StuckOpen());
    h.Seconds(1.5);
    ASSERT_TRUE(StuckOpen());
    EXPECT_FALSE(F().activityGame) << "the level pauses under the dialog";
    Shot("hint_stuck_dialog.png");
    h.Tap("Dialogs/HintDialog/Content/Close");
    h.Seconds(1);
    EXPECT_FALSE(StuckOpen());
    EXPECT_TRUE(F().activityGame);
    EXPECT_FALSE(F().Sequence.ButtonPressed());
    h.Seconds(138);
    EXPECT_FALSE(StuckOpen());
    h.Seconds(2.5);
    EXPECT_TRUE(StuckOpen());
}

TEST_F(HintFlow, ProgressRestartsTheStuckTimer) {
    OpenPack("animals");
    h.Seconds(60);
    Script("type D\n");
    h.Seconds(60);
    EXPECT_FALSE(StuckOpen()) << "a tile tapped towards the row is progress";
    TapCover(256, 256);
    h.Seconds(60);
    EXPECT_FALSE(StuckOpen()) << "a tap on the picture is progress";
    h.Seconds(11);
    EXPECT_TRUE(StuckOpen());
}

TEST_F(HintFlow, ASolvedWordRestartsTheStuckTimerWhichStaysQuietUntilTheNextLevel) {
    OpenPack("animals");
    h.Seconds(60);
    Script("solve\n");
    ASSERT_TRUE(Fired("success"));
    EXPECT_TRUE(Stuck().IsTimerRunning()) << "restarted, not stopped";
    // Longer than the stuck interval on the success screen: no level is in play, so no dialog.
    h.Seconds(75);
    EXPECT_FALSE(StuckOpen());
    h.Tap("Game/Continue");
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
    // The next level counts its own 70 seconds from its start.
    h.Seconds(68);
    EXPECT_FALSE(StuckOpen());
    h.Seconds(3);
    EXPECT_TRUE(StuckOpen());
}

TEST_F(HintFlow, ExactlyFiveWrongRowsOpenTheStuckDialog) {
    // A player who has had the hint button's lesson: every wrong row counts.
    Saves().SetTutorialBuyOnClick(false);
    OpenPack("animals");
    for (int i = 0; i < 4; ++i) {
        Script("type Y E K N O D\nwait 1\n");
        EXPECT_FALSE(StuckOpen()) << "after " << i + 1 << " wrong rows";
    }
    Script("type Y E K N O D\nwait 1\n");
    ASSERT_TRUE(StuckOpen());
    EXPECT_EQ(Stuck().CountFalseAnswer(), 0);
    // Its coin hint opens a letter once the dialog has gone; the level plays on.
    SetMoney(50);
    h.Tap("Dialogs/HintDialog/Content/Coins");
    h.Seconds(1.5);
    EXPECT_FALSE(StuckOpen());
    EXPECT_EQ(Money(), 40);
    EXPECT_TRUE(F().activityGame);
    EXPECT_TRUE(F().AnswerController->GetChars()[0]->ActivityBlock);
    EXPECT_EQ(CountRecords("click_hint_coins"), 1);
}

} // namespace
