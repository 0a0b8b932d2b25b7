// The dialog service on the running game: its stack, closing the right dialog, the deferred
// close event, the banner, and the dialog events for analytics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "platform/local/LocalAdsService.h"
#include "tests/app/AppHarness.h"
#include "ui/Dialog.h"
#include "ui/ErrorDialogController.h"
#include "ui/PlainDialog.h"
#include "ui/UniversalDialog.h"

using glimmo_test::AppHarness;

namespace {

// Drives the dialog service on a started headless game. SetUp subscribes to the dialog event
// before a test opens anything, so log holds every show and close from the first dialog on, in the
// order they were reported. The tests open dialogs through h.Dialogs() and then advance the clock,
// because slides, deferred callbacks and the removal of closed nodes need frames to run.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        h.StartReady();
        // The pack is added after a space only when there is one, giving "show packEnd animals"
        // but "close settings". The expected lists below compare these strings exactly.
        events = h.Dialogs().OnDialogEvent.Subscribe([this](const DialogEvent& e) {
            log.push_back(std::string(e.Shown ? "show " : "close ") + e.Name + (e.Pack.empty() ? "" : " " + e.Pack));
        });
    }
    // Both button actions stay empty, so a test sees only the two callbacks it passes: close and
    // eventClose, the last two arguments of the service call.
    UniversalDialog& Universal(const std::string& title, std::function<void()> close = {},
                               std::function<void()> eventClose = {}) {
        return h.Dialogs().ShowUniversalDialog("test", true, title, "error_dialog_content", "exit_button_yes", {},
                                               "exit_button_no", {}, std::move(close), std::move(eventClose));
    }
    AppHarness h;
    std::vector<std::string> log;
    // Kept as the last member: members are destroyed in reverse order, so this handle goes before
    // the log its callback writes to and before the game.
    engine::Subscription events;
};

} // namespace

TEST_F(Dialogs, ClosingADialogRemovesThatDialogNotTheTopOne) {
    Dialog& lower = Universal("exit_dialog_title");
    Dialog& upper = Universal("error_dialog_title");
    h.Seconds(0.4);
    ASSERT_EQ(h.Dialogs().OpenCount(), 2u);
    // The lower dialog closes itself on a timer while the upper one is open.
    engine::TweenManager::Current()->DelayedCall(0.2f, [&lower] { lower.CloseAndAction(nullptr); });
    // Covers the 0.2 s timer and leaves 0.6 s for the slide out, so the closed dialog's node is
    // gone when the children are counted.
    h.Seconds(0.8);
    ASSERT_EQ(h.Dialogs().OpenCount(), 1u);
    // The count alone would also be 1 if the top dialog had been removed by mistake; the address
    // tells which one stayed.
    EXPECT_EQ(h.Dialogs().TopDialog(), &upper);
    EXPECT_TRUE(upper.GetNode().ActiveInHierarchy());
    EXPECT_EQ(h.Find("Dialogs")->ChildCount(), 1u);
    // Closing twice does nothing more.
    upper.CloseAndAction(nullptr);
    // No frame runs between the two calls, so the reference is still valid here. After the wait
    // below the node is gone and upper must not be used.
    upper.CloseAndAction(nullptr);
    h.Seconds(0.5);
    EXPECT_EQ(h.Find("Dialogs")->ChildCount(), 0u);
}

TEST_F(Dialogs, TwoDialogsOfOneKindGetTheirOwnNamesAndCloseNewestFirst) {
    Universal("exit_dialog_title");
    Universal("error_dialog_title");
    h.Seconds(0.4);
    ASSERT_NE(h.Find("Dialogs/UniversalDialog"), nullptr);
    // The second dialog gets a number after its name, so each can be found by its own path while
    // both are open.
    ASSERT_NE(h.Find("Dialogs/UniversalDialog2"), nullptr);
    h.Dialogs().CloseInPop();
    h.Seconds(0.5);
    EXPECT_NE(h.Find("Dialogs/UniversalDialog"), nullptr);
    EXPECT_EQ(h.Find("Dialogs/UniversalDialog2"), nullptr);
    // The title proves that the older dialog is the one left, since the newer was opened with the
    // error title.
    EXPECT_EQ(h.TextAt("Dialogs/UniversalDialog/Content/Title"), "Leaving already?");
}

TEST_F(Dialogs, TheCloseEventRunsAfterTheClosingCallAndTheActionAfterTheSlide) {
    std::vector<std::string> order;
    Dialog& dialog = Universal("exit_dialog_title", {}, [&] { order.push_back("close event"); });
    h.Seconds(0.4);
    dialog.CloseAndAction([&] { order.push_back("action"); });
    order.push_back("returned");
    // Only "returned" is there: neither callback may run inside CloseAndAction itself.
    EXPECT_EQ(order, std::vector<std::string>{"returned"});
    // One frame is enough for the close event but not for the slide, which separates it from the
    // action.
    h.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"returned", "close event"}));
    h.Seconds(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"returned", "close event", "action"}));
}

TEST_F(Dialogs, UniversalButtonsGoThroughTheLockSoOnlyTheFirstTapCounts) {
    int one = 0, two = 0;
    h.Dialogs().ShowUniversalDialog("exit", true, "exit_dialog_title", "exit_dialog_content", "exit_button_yes",
                                    [&] { ++one; }, "exit_button_no", [&] { ++two; }, {}, {});
    h.Seconds(0.4);
    h.Tap("Dialogs/UniversalDialog/Content/ButtonOne");
    // The second tap lands while the dialog slides out: dropped.
    if (h.Find("Dialogs/UniversalDialog/Content/ButtonTwo")->ActiveInHierarchy())
        h.TryTap("Dialogs/UniversalDialog/Content/ButtonTwo");
    h.Seconds(0.5);
    EXPECT_EQ(one, 1);
    // Holds on both paths: either the second button was already inactive and no tap was tried, or
    // the tap was tried and had to be dropped.
    EXPECT_EQ(two, 0);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
}

TEST_F(Dialogs, TheErrorDialogShowsItsTitleUpperCasedAndItsBody) {
    bool closed = false;
    h.Dialogs().ShowErrorDialogController("error_dialog_title", "disk_full", [&] { closed = true; });
    h.Seconds(0.4);
    EXPECT_EQ(h.TextAt("Dialogs/ErrorDialog/Content/Title"), "ERROR");
    EXPECT_EQ(h.TextAt("Dialogs/ErrorDialog/Content/Body"), h.Context().LocaleString("disk_full"));
    // The comparison above would also pass if the lookup merely handed back its key, so this makes
    // sure a real text was found.
    EXPECT_NE(h.TextAt("Dialogs/ErrorDialog/Content/Body"), "disk_full");
    h.Tap("Dialogs/ErrorDialog/Content/Close");
    EXPECT_TRUE(closed);
    // The event carries the body's key, not the title's, so different errors can be told apart in
    // the log.
    EXPECT_EQ(log, std::vector<std::string>{"show disk_full"});
}

TEST_F(Dialogs, EachOperationRecordsItsDialogEvent) {
    auto& d = h.Dialogs();
    d.ShowSettingDialog({});
    d.ShowPurchasedDialog("Transport", "Cars and trains", "promo_transport", "transport", 300, {}, {}, {});
    d.ShowBuyMoneyDialog(0, {}, {}, {});
    d.ShowMoneyDialogController(50, "dayli_bonus_title", "dayli_bonus_body", {}, {}, true);
    d.ShowHintDialogController({}, {}, {}, {}, {});
    d.ShowPromoDialog("promo_dialog_title", "", {}, {});
    d.ShowBeggarSlider({});
    d.ShowVideAdClickDialog({});
    d.ShowPackEndDialog({}, "Animals", "animals");
    d.ShowLanguageSettingsTextDialog({});
    d.ReturnProgressLoadPackDialog("food", {}, {});
    // Checked before any frame runs, so each show is recorded within the call that opens the
    // dialog. The money and promotion dialogs are recorded under their title keys, the others
    // under fixed names.
    EXPECT_EQ(log, (std::vector<std::string>{"show settings", "show buyPack transport", "show shop",
                                             "show dayli_bonus_title", "show stuckDialog", "show promo_dialog_title",
                                             "show rateUs", "show offerRewardedNotEnoughCoins", "show packEnd animals",
                                             "show changeLanguage", "show packLoad food"}));
    h.Seconds(0.4);
    // Eleven calls, eleven dialogs: the download dialog counts as open although it is still
    // hidden.
    EXPECT_EQ(d.OpenCount(), 11u);
    // The download dialog is made but not shown.
    EXPECT_FALSE(d.TopDialog()->GetNode().ActiveSelf());
    log.clear();
    // Closes from the top down, so the closes are logged in the reverse order of the shows. The
    // loop ends only because Close takes the dialog off the stack.
    while (d.IsDialogOpened()) {
        d.TopDialog()->Close(false);
        h.Step();
    }
    h.Seconds(0.5);
    // Closed: those whose close is recorded by the service (the shop's close is the header's,
    // the video offer's the picture's, the promotion's its own), the pack dialogs with the pack.
    EXPECT_EQ(log, (std::vector<std::string>{"close packLoad food", "close changeLanguage", "close packEnd animals",
                                             "close rateUs", "close stuckDialog", "close dayli_bonus_title",
                                             "close buyPack transport", "close settings"}));
    EXPECT_EQ(h.Find("Dialogs")->ChildCount(), 0u);
}

TEST_F(Dialogs, DialogEventsReachTheAnalyticsServices) {
    h.Dialogs().ShowPackEndDialog({}, "Animals", "animals");
    h.Dialogs().TopDialog()->Close(false);
    h.Seconds(0.5);
    h.Dialogs().ShowSettingDialog({});
    h.Dialogs().TopDialog()->Close(false);
    h.Seconds(0.5);
    // A missing file becomes an empty string, so the searches below fail with a message instead of
    // reading an empty optional.
    std::string lines = engine::Files::ReadFile(h.Data("analytics_metrica.jsonl")).value_or("");
    EXPECT_NE(lines.find(R"("name":"show_dialog","parameters":{"action":"show","name":"packEnd","pack":"animals"})"),
              std::string::npos)
        << lines;
    // The braces right after the name show that an event without a pack has no pack field at all.
    EXPECT_NE(lines.find(R"("parameters":{"action":"close","name":"settings"})"), std::string::npos) << lines;
}

TEST_F(Dialogs, ABannerHiddenByADialogComesBackAndOneThatWasNotShowingStaysHidden) {
    LocalAdsService& ads = *h.app->Services().LocalHandles.Ads;
    ads.CreateBanner("", AdBannerPosition::BottomCenter);
    ads.ShowBanner("");
    ASSERT_TRUE(ads.IsBannerShowing());
    h.Dialogs().ShowHintDialogController({}, {}, {}, {}, {});
    // No frame has run since the dialog was opened: the banner is hidden within the call itself.
    EXPECT_FALSE(ads.IsBannerShowing());
    h.Dialogs().TopDialog()->Close(false);
    h.Seconds(0.5);
    EXPECT_TRUE(ads.IsBannerShowing());

    // Now the banner is hidden before the dialog opens, so a close that showed it regardless would
    // fail the last check.
    ads.HideBanner("");
    h.Dialogs().ShowBuyMoneyDialog(0, {}, {}, {});
    h.Dialogs().TopDialog()->Close(false);
    h.Seconds(0.5);
    EXPECT_FALSE(ads.IsBannerShowing());
}

TEST_F(Dialogs, TheDownloadDialogShowsTruncatedPercent) {
    PlainDialog& d = h.Dialogs().ReturnProgressLoadPackDialog("food", {}, {});
    // The service only makes this dialog and leaves it inactive; showing it is up to the caller.
    d.Show();
    // 0.999 is 99.9 percent. Rounding would give 100 before the download is complete, while
    // cutting the fraction gives 99.
    d.SetProgress(0.999f);
    EXPECT_EQ(h.TextAt("Dialogs/ProgressLoadPackDialog/Content/Percent"), "99 %");
    // A lower value after a higher one is shown as it is; the label does not hold on to the
    // highest percent.
    d.SetProgress(0.37f);
    EXPECT_EQ(h.TextAt("Dialogs/ProgressLoadPackDialog/Content/Percent"), "37 %");
}

TEST_F(Dialogs, MoneyDialogPutsTheAmountWhereTheTextNamesIt) {
    h.Dialogs().ShowMoneyDialogController(25, "dayli_bonus_title", "dayli_bonus_body", {}, {}, false);
    h.Seconds(0.4);
    engine::Node* body = h.Find("Dialogs/MoneyDialog/Content/Body");
    ASSERT_NE(body, nullptr);
    std::string text = body->GetComponent<engine::Text>()->GetText();
    // Both checks are needed: a text that merely lost its placeholder would pass this one, and one
    // with the amount added elsewhere would pass the next.
    EXPECT_EQ(text.find("{0}"), std::string::npos) << text;
    EXPECT_NE(text.find("25"), std::string::npos) << text;
}
