// The two screens, the headers and the back key on the running game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/InputSystem.h"
#include "engine/Text.h"
#include "persistence/MoneyManager.h"
#include "support/GameScreenPreview.h"
#include "tests/app/AppHarness.h"
#include "ui/Dialog.h"
#include "ui/HardwareButtons.h"
#include "ui/Header.h"
#include "ui/MoneyAmountText.h"
#include "ui/MoneyAnimationController.h"
#include "ui/PlainDialog.h"
#include "ui/ScreensControllers.h"
#include "ui/ScreenView.h"
#include "ui/SettingsDialog.h"

using glimmo_test::AppHarness;
using Screens = ScreensControllers::Screens;

namespace {

class ShellScreens : public ::testing::Test {
protected:
    void SetUp() override { h.StartReady(); }
    ScreensControllers& Switcher() { return *h.Context().ScreensControllers; }
    engine::Node& MainNode() { return *h.Find("Main"); }
    engine::Node& GameNode() { return *h.Find("Game"); }
    void Back() {
        h.runtime->Input().Back();
        h.Step();
    }
    void OpenPack(const std::string& id) {
        h.Tap("Main/Packs/" + id);
        ASSERT_TRUE(h.RunUntil([&] { return Switcher().OpenScreen && Switcher().CurrentScreen() == Screens::Game; }, 3));
    }
    AppHarness h;
};

} // namespace

TEST_F(ShellScreens, ScreensSlideInFromTheSideOfTheirOrder) {
    std::vector<Screens> changes;
    auto sub = Switcher().OnScreenChange.Subscribe([&](Screens s) { changes.push_back(s); });
    bool done = false;
    Switcher().ChangeState(Screens::Game, [&] { done = true; });
    h.Step(3);
    // The game screen (a higher value) comes in from the right, the main screen leaves left.
    EXPECT_GT(GameNode().AnchoredPosition().x, 0);
    EXPECT_LT(MainNode().AnchoredPosition().x, 0);
    EXPECT_FALSE(done);
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 2));
    EXPECT_FLOAT_EQ(GameNode().AnchoredPosition().x, 0);
    EXPECT_FALSE(MainNode().ActiveSelf());

    done = false;
    Switcher().ChangeState(Screens::Main, [&] { done = true; });
    h.Step(3);
    EXPECT_LT(MainNode().AnchoredPosition().x, 0); // from the left
    EXPECT_GT(GameNode().AnchoredPosition().x, 0); // out to the right
    ASSERT_TRUE(h.RunUntil([&] { return done; }, 2));
    EXPECT_EQ(changes, (std::vector<Screens>{Screens::Game, Screens::Main}));
}

TEST_F(ShellScreens, AChangeAskedDuringASlideIsDroppedAndTheShownScreenCompletesAtOnce) {
    int completions = 0;
    Switcher().ChangeState(Screens::Game, [&] { ++completions; });
    h.Step(2);
    Switcher().ChangeState(Screens::Main, [&] { completions += 100; }); // dropped
    ASSERT_TRUE(h.RunUntil([&] { return Switcher().OpenScreen; }, 2));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Switcher().CurrentScreen(), Screens::Game);

    // Asking for the shown screen starts no slide; it counts as a finished change.
    std::vector<Screens> changes;
    auto sub = Switcher().OnScreenChange.Subscribe([&](Screens s) { changes.push_back(s); });
    bool done = false;
    Switcher().ChangeState(Screens::Game, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(Switcher().OpenScreen);
    EXPECT_EQ(changes, std::vector<Screens>{Screens::Game});
    EXPECT_FLOAT_EQ(GameNode().AnchoredPosition().x, 0);
    EXPECT_TRUE(GameNode().ActiveSelf());
}

TEST_F(ShellScreens, MainAndProgressShareTheMainScreen) {
    bool done = false;
    Switcher().ChangeState(Screens::Progress, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(Switcher().CurrentScreen(), Screens::Progress);
    EXPECT_TRUE(MainNode().ActiveSelf());
    EXPECT_FALSE(GameNode().ActiveSelf());
    // Back on Progress does nothing more than its sound.
    Back();
    EXPECT_EQ(Switcher().CurrentScreen(), Screens::Progress);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
}

TEST_F(ShellScreens, APackOpensInTheLevelFlowAndTheHeaderShowsIt) {
    OpenPack("animals");
    EXPECT_EQ(GameNode().GetComponent<GameScreenPreview>()->CurrentPack(), "animals");
    EXPECT_EQ(h.TextAt("Game/Header/BackAndPack/PackName"), "Animals");
    EXPECT_EQ(h.TextAt("Game/Header/Level/Text"), "Level 1");
    EXPECT_NE(h.Find("Game/Picture/Card/Image"), nullptr);
    // The header's back button leads back to the main screen.
    h.Tap("Game/Header/BackAndPack/Back");
    ASSERT_TRUE(h.RunUntil([&] { return Switcher().OpenScreen && Switcher().CurrentScreen() == Screens::Main; }, 3));
    EXPECT_EQ(GameNode().GetComponent<GameScreenPreview>()->CurrentPack(), "");
}

TEST_F(ShellScreens, AHiddenHeaderGroupTakesNoTaps) {
    OpenPack("food");
    // The settings button sits under the game header's back-and-pack group, invisible.
    engine::Node* settings = h.Find("Game/Header/TitleAndSetting/Settings");
    ASSERT_NE(settings, nullptr);
    auto* group = h.Find("Game/Header/TitleAndSetting")->GetComponent<engine::CanvasGroup>();
    EXPECT_LT(group->Alpha(), 0.01f);
    EXPECT_NE(h.TryTap("Game/Header/TitleAndSetting/Settings"), "");
    // A finger at its place reaches what is visible there (the back button below it),
    // never the settings.
    engine::Vec2 at = settings->CanvasPosition();
    h.runtime->Input().PointerDown(at);
    h.runtime->Input().PointerUp(at);
    h.Step(2);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
    ASSERT_TRUE(h.RunUntil([&] { return Switcher().OpenScreen && Switcher().CurrentScreen() == Screens::Main; }, 3));

    // On the main screen, where the title is shown, the settings open and their close
    // frees the header again.
    h.Tap("Main/Header/TitleAndSetting/Settings");
    h.Seconds(0.5);
    ASSERT_NE(h.Dialogs().GetTopDialog<SettingsDialog>(), nullptr);
    EXPECT_TRUE(h.Context().MainHeader->Lock().ButtonPressed());
    h.Tap("Dialogs/SettingDialog/Content/Close");
    ASSERT_TRUE(h.RunUntil([&] { return !h.Context().MainHeader->Lock().ButtonPressed(); }, 2));
}

TEST_F(ShellScreens, TheBackKeyClosesTheTopDialogThroughItsOwnCloseThenGoesBackAScreen) {
    OpenPack("animals");
    int closeActions = 0;
    h.Dialogs().ShowUniversalDialog("first", false, "exit_dialog_title", "exit_dialog_content", "exit_button_no", {},
                                    "", {}, [&] { closeActions += 1; }, {});
    h.Dialogs().ShowUniversalDialog("second", false, "error_dialog_title", "error_dialog_content", "exit_button_no",
                                    {}, "", {}, [&] { closeActions += 10; }, {});
    h.Seconds(0.5);
    ASSERT_EQ(h.Dialogs().OpenCount(), 2u);
    Dialog* first = h.Dialogs().Stack()[0];

    Back(); // the newer one closes, through its close action
    EXPECT_EQ(closeActions, 10);
    ASSERT_EQ(h.Dialogs().OpenCount(), 1u);
    EXPECT_EQ(h.Dialogs().TopDialog(), first);
    h.Seconds(0.5);
    Back();
    EXPECT_EQ(closeActions, 11);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
    h.Seconds(0.5);
    EXPECT_EQ(h.Find("Dialogs")->ChildCount(), 0u);
    EXPECT_EQ(Switcher().CurrentScreen(), Screens::Game);

    // With no dialog open the back key leaves the game screen.
    Back();
    ASSERT_TRUE(h.RunUntil([&] { return Switcher().OpenScreen && Switcher().CurrentScreen() == Screens::Main; }, 3));
}

TEST_F(ShellScreens, TheBackKeyIsIgnoredDuringASlideAndWhileInputIsOff) {
    OpenPack("animals");
    Switcher().ChangeState(Screens::Main);
    h.Step(2);
    Back(); // during the slide: nothing
    ASSERT_TRUE(h.RunUntil([&] { return Switcher().OpenScreen; }, 2));
    EXPECT_EQ(Switcher().CurrentScreen(), Screens::Main);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());

    h.runtime->Input().SetEnabled(false);
    Back();
    h.Context().HardwareButtons->Block = true;
    h.runtime->Input().SetEnabled(true);
    Back();
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
    h.Context().HardwareButtons->Block = false;

    // On the main screen the back key asks whether to quit; "stay" keeps the game running.
    Back();
    h.Seconds(0.5);
    ASSERT_NE(h.Find("Dialogs/UniversalDialog"), nullptr);
    h.Tap("Dialogs/UniversalDialog/Content/ButtonTwo");
    h.Seconds(0.5);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
    EXPECT_FALSE(h.runtime->QuitRequested());
}

TEST_F(ShellScreens, TheCoinCounterFollowsTheBalance) {
    const std::string start = std::to_string(h.Context().Money()->Money());
    EXPECT_EQ(h.TextAt("Main/Header/Coins/Amount"), start);
    EXPECT_EQ(h.TextAt("Game/Header/Coins/Amount"), start);
    // Both counters pulse: 1.1 times over 0.2 s, the new amount shown at the peak, back to 1
    // over another 0.2 s.
    engine::Node* pills[] = {h.Find("Main/Header/Coins/Amount"), h.Find("Game/Header/Coins/Amount")};
    h.Context().Money()->SetMoney(1234);
    EXPECT_EQ(h.TextAt("Main/Header/Coins/Amount"), start) << "the amount waits for the peak";
    int frames = 0;
    while (h.TextAt("Main/Header/Coins/Amount") != "1234" && frames < 45) {
        h.Step();
        ++frames;
    }
    EXPECT_NEAR(frames * AppHarness::Frame, 0.2, AppHarness::Frame + 1e-6);
    EXPECT_EQ(h.TextAt("Game/Header/Coins/Amount"), "1234");
    for (engine::Node* pill : pills) {
        EXPECT_NEAR(pill->LocalScale().x, 1.1f, 0.003f);
        EXPECT_NEAR(pill->LocalScale().y, 1.1f, 0.003f);
    }
    h.Seconds(0.1);
    EXPECT_GT(pills[0]->LocalScale().x, 1.01f);
    EXPECT_LT(pills[0]->LocalScale().x, 1.09f);
    h.Seconds(0.15);
    for (engine::Node* pill : pills) EXPECT_FLOAT_EQ(pill->LocalScale().x, 1.f);
    // Quick changes in a row: each starts a pulse, and the label ends on the latest balance.
    h.Context().Money()->SetMoney(5);
    h.Step(4);
    h.Context().Money()->SetMoney(7);
    h.Step(2);
    h.Context().Money()->SetMoneyNotSaveDate(9);
    h.Seconds(0.6);
    EXPECT_EQ(h.TextAt("Main/Header/Coins/Amount"), "9");
    EXPECT_EQ(h.TextAt("Game/Header/Coins/Amount"), "9");
    for (engine::Node* pill : pills) EXPECT_FLOAT_EQ(pill->LocalScale().x, 1.f);
    // The counter opens the coin store; closing it frees the header. Pressed in the middle of a
    // pulse and held past its end, it comes back to its own size and the amount to its own.
    engine::Node& pill = *h.Find("Main/Header/Coins");
    const engine::Vec2 centre = pill.LocalToCanvas().Apply(pill.LocalRect().Center());
    h.Context().Money()->SetMoney(11);
    h.Step(6);
    h.runtime->Input().PointerDown(centre);
    h.Seconds(0.6);
    h.runtime->Input().PointerUp(centre);
    h.Step();
    EXPECT_FLOAT_EQ(pill.LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(pills[0]->LocalScale().x, 1.f);
    EXPECT_EQ(h.TextAt("Main/Header/Coins/Amount"), "11");
    h.Seconds(0.4);
    ASSERT_NE(h.Find("Dialogs/BuyMoneyDialog"), nullptr);
    Back();
    ASSERT_TRUE(h.RunUntil([&] { return !h.Context().MainHeader->Lock().ButtonPressed(); }, 2));
}

TEST_F(ShellScreens, ACoinCounterShowsTheBalanceWhenItFirstShowsAndStopsWhenDestroyed) {
    MoneyManager& money = *h.Context().Money();
    const size_t listeners = money.OnMoneyUpdate.ListenerCount();
    engine::Node& counter = h.Find("Main")->AddChild("Counter");
    counter.SetActive(false);
    auto& label = counter.AddComponent<engine::Text>();
    auto& text = counter.AddComponent<MoneyAmountText>();
    text.Label = &label;
    text.MoneyAnimation = &counter.AddComponent<MoneyAnimationController>();
    money.SetMoney(321);
    text.SetMoney(&money);
    EXPECT_EQ(label.GetText(), "") << "an inactive counter waits until it shows";
    counter.SetActive(true);
    EXPECT_EQ(label.GetText(), "321") << "shown at once, without a pulse";
    EXPECT_FLOAT_EQ(counter.LocalScale().x, 1.f);
    // Destroyed in the middle of a pulse: the pulse stops and later changes no longer reach it.
    money.SetMoney(400);
    h.Step(3);
    counter.Destroy();
    h.Seconds(0.5);
    money.SetMoney(500);
    h.Seconds(0.5);
    EXPECT_EQ(money.OnMoneyUpdate.ListenerCount(), listeners);
    EXPECT_EQ(h.TextAt("Main/Header/Coins/Amount"), "500");
}
