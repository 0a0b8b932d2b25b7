// The rate prompt on the headless game: fifteen quickly solved levels bring the rate dialog
// at the next level's start; three stars open the feedback mail, which the address opener's
// stand-in records; closed, it stays away for four hours of the game's clock; the settings
// dialog's Rate button opens it too.
#include "e2e/FlowHarness.h"
#include "economy/BeggarDialogSlider.h"
#include "economy/BeggarService.h"
#include "economy/RatePrompt.h"
#include "economy/SliderViewController.h"
#include "engine/Button.h"
#include "platform/local/LocalUrlOpener.h"
#include "support/LocalHttpServer.h"

namespace {
using namespace flow_test;

class RatePromptFlow : public FlowHarness {
protected:
    void SetUp() override {
        server.Serve("/probe", "ok");
        h.options.Settings.ConnectivityProbeUrl = server.Url("/probe");
        FlowHarness::SetUp();
        Script("set ads.fill nofill\n");
    }
    engine::Node* RateDialog() { return h.Find("Dialogs/BeggarDialog"); }
    // Any promotion that opened at a level's start is closed; the rate dialog stays.
    void ClosePromotions() {
        h.Seconds(0.4);
        for (Dialog* d : std::vector<Dialog*>(h.Dialogs().Stack()))
            if (!dynamic_cast<BeggarDialogSlider*>(d)) d->Close(false);
        h.Seconds(0.6);
    }
    // Solves the level in hand and continues; true when the rate dialog is up at the next level.
    bool SolveAndContinue() {
        Script("solve\nwait 1.6\n");
        h.Tap("Game/Continue");

        if (!h.RunUntil([this] { return F().IsLevelBuilt(); }, 10)) return false;
        // When the prompt may ask, it asks the probe first; the answer comes from the network
        // thread in real time.
        if (Service().CanShowBeggar()) {
            h.Paced = true;
            h.RunUntil([this] { return RateDialog() != nullptr; }, 5);
            h.Paced = false;
        }
        ClosePromotions();
        return RateDialog() != nullptr;
    }
    // Levels solved until the dialog shows (at most limit); -1 when it never did.
    int SolveUntilPrompt(int limit) {
        for (int i = 1; i <= limit; ++i)
            if (SolveAndContinue()) return i;
        return -1;
    }
    std::vector<LocalUrlOpener::Opened> Opened() { return LocalUrlOpener::ReadFile(h.Data(LocalUrlOpener::FileName)); }

    BeggarService& Service() { return *h.Find("RatePrompt")->GetComponent<RatePrompt>()->Service(); }

    LocalHttpServer server;
};

TEST_F(RatePromptFlow, FifteenQuickLevelsAskThreeStarsWriteTheMailAndTheAnswerHoldsFourHours) {
    Script("set clock 2026-12-21T10:00\n");
    OpenPack("animals");
    ClosePromotions();
    EXPECT_EQ(SolveUntilPrompt(16), 15) << "the dialog shows at the level after the fifteenth solve";
    ASSERT_NE(RateDialog(), nullptr);
    Shot("rate-dialog-0.png");
    EXPECT_FALSE(h.Find("Dialogs/BeggarDialog/Content/Apply")->GetComponent<engine::Button>()->Interactable());
    h.Tap("Dialogs/BeggarDialog/Content/Stars/Star2");
    h.Seconds(0.3);
    EXPECT_EQ(h.TextAt("Dialogs/BeggarDialog/Content/Body"), h.Context().LocaleString("beggar_tell"));
    Shot("rate-dialog.png");
    h.Tap("Dialogs/BeggarDialog/Content/Apply");
    h.Seconds(0.8);
    EXPECT_EQ(RateDialog(), nullptr);
    auto opened = Opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Kind, "url");
    EXPECT_EQ(opened[0].Address.rfind(std::string("mailto:") + RatePrompt::DefaultSupportAddress +
                                          "?subject=glimmo%20Feedback%20%E2%98%85%E2%98%85%E2%98%85%E2%98%86%E2%98%86&body=",
                                      0),
              0u)
        << opened[0].Address;
    EXPECT_NE(opened[0].Address.find("Player%20Id%3A%20" + Saves().PlayerUniqueGuid()), std::string::npos);
    EXPECT_FALSE(Saves().BeggarActivityDialog());
    // The game plays on.
    EXPECT_TRUE(F().activityGame);
    // Rated: never again, even fifteen levels and a day later.
    Script("set clock +1d\n");
    EXPECT_EQ(SolveUntilPrompt(16), -1);
}

TEST_F(RatePromptFlow, ClosedItStaysAwayForFourHoursOfTheGamesClock) {
    Script("set clock 2026-12-21T10:00\n");
    OpenPack("animals");
    ClosePromotions();
    ASSERT_EQ(SolveUntilPrompt(16), 15);
    h.Tap("Dialogs/BeggarDialog/Content/Close");
    h.Seconds(0.8);
    EXPECT_EQ(RateDialog(), nullptr);
    EXPECT_TRUE(Saves().BeggarActivityDialog());
    EXPECT_TRUE(Opened().empty());
    Script("set clock +3h\n");
    EXPECT_EQ(SolveUntilPrompt(16), -1) << "three hours later: not yet";
    Script("set clock +2h\n");
    EXPECT_EQ(SolveUntilPrompt(2), 1) << "past four hours, with fifteen recent levels, it asks again";
}

TEST_F(RatePromptFlow, TheSettingsRateButtonOpensItAndFiveStarsOpenTheStoreReview) {
    ASSERT_TRUE(h.RunUntil([this] { return h.TryTap("Main/Header/TitleAndSetting/Settings").empty(); }, 3));
    h.Seconds(0.6);
    h.Tap("Dialogs/SettingDialog/Content/Rate");
    ASSERT_TRUE(h.RunUntil([this] { return RateDialog() != nullptr; }, 2));
    h.Seconds(0.6);
    auto* slider = h.Find("Dialogs/BeggarDialog/Content/Stars")->GetComponent<SliderViewController>();
    // A slide over the stars: the last star under the finger counts.
    Script("drag Dialogs/BeggarDialog/Content/Stars 50 58 450 58 0.4\nwait 0.6\n");
    EXPECT_EQ(slider->SelectedCount(), 5);
    EXPECT_EQ(h.TextAt("Dialogs/BeggarDialog/Content/Body"), h.Context().LocaleString("beggar_thanks"));
    h.Tap("Dialogs/BeggarDialog/Content/Apply");
    h.Seconds(0.8);
    auto opened = Opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Kind, "review");
    EXPECT_EQ(opened[0].Address, h.app->Services().Setting.urlPlayMarket);
}

} // namespace
