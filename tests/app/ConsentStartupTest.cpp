// The privacy step on the headless game: the consent stand-in's drawn form holds the start-up
// for as long as the player reads it (past the services' wait), its answer reaches the ad
// SDK, and a form closed without an answer runs ads without consent.
#include <gtest/gtest.h>

#include "app/AppHarness.h"
#include "app/GameApp.h"
#include "app/GameParts.h"
#include "app/LoadSceneController.h"
#include "config/RemoteConfig.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"
#include "ui/ManagerSingletons.h"

using glimmo_test::AppHarness;

namespace {

TEST(ConsentStartup, TheDrawnFormWaitsForThePlayerAndItsAnswerReachesTheAdSdk) {
    struct Row { const char* button; bool consent; ConsentStatus status; };
    for (const Row row : {Row{"Accept", true, ConsentStatus::Obtained}, Row{"Refuse", false, ConsentStatus::Obtained},
                          Row{"Close", false, ConsentStatus::Required}}) {
        AppHarness h;
        h.Start([](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("consent", "ask"), ""); });
        ASSERT_TRUE(h.RunUntil([&] { return h.Find("Loading/ConsentForm/Card") != nullptr; }, 5));
        // Well past the start-up's wait for outside services: still asking.
        h.Seconds(h.options.Settings.ServiceWaitSeconds * 3);
        ASSERT_NE(h.Find("Loading/ConsentForm/Card"), nullptr) << row.button;
        EXPECT_FALSE(h.app->IsReady());
        auto& ads = *h.app->Services().LocalHandles.Ads;
        EXPECT_FALSE(ads.IsInitialized()) << "ads start only after the answer";
        EXPECT_FALSE(ads.HasUserConsent()) << "nothing consented before the player agreed";
        ASSERT_EQ(h.TryTap(std::string("Loading/ConsentForm/Card/") + row.button), "");
        ASSERT_TRUE(h.RunUntil([&] { return h.app->IsReady(); }, 10)) << row.button;
        EXPECT_EQ(ads.HasUserConsent(), row.consent) << row.button;
        EXPECT_EQ(ads.DoNotSell(), !row.consent) << row.button;
        EXPECT_EQ(h.app->Services().LocalHandles.Consent->Status(), row.status) << row.button;
        EXPECT_TRUE(ads.IsInitialized());
    }
}

} // namespace

namespace {

// A refusal is remembered when the remote values first arrive in a run (the cooldown's reset
// across days is in the privacy step's own tests).
TEST(ConsentStartup, ARefusalIsRememberedOncePerRunWhenTheRemoteValuesArrive) {
    AppHarness h;
    h.options.Parts = GameParts::Default();
    h.options.Settings.RemoteOverrides["glimmo_reject_consent_cooldown_days"] = "30";
    auto refuse = [](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("consent", "refuse"), ""); };
    h.StartReady(refuse);
    SaveManager& save = *h.app->Services().SaveManager;
    auto& consent = *h.app->Services().LocalHandles.Consent;
    RemoteConfig* remote = h.Context().remoteConfig();
    ASSERT_NE(remote, nullptr);
    // The first synchronisation of the run (also when none is reachable, the values in force).
    if (!h.RunUntil([&] { return save.LastRejectConsentTime().has_value(); }, 3)) remote->OnConfigUpdated.Invoke();
    ASSERT_TRUE(save.LastRejectConsentTime().has_value());
    EXPECT_EQ(consent.Resets(), 0);
    // Once per run: a later update in the same run changes nothing, even past the cooldown.
    const DateTime refused = *save.LastRejectConsentTime();
    save.SetLastRejectConsentTime(refused.AddDays(-30));
    remote->OnConfigUpdated.Invoke();
    EXPECT_EQ(consent.Resets(), 0);
    EXPECT_EQ(*save.LastRejectConsentTime(), refused.AddDays(-30));
}

} // namespace

namespace {

// The settings dialog offers the privacy options only after the player answered the form;
// changing the answer there reaches the ad SDK and starts the refusal cooldown afresh.
TEST(ConsentStartup, ThePrivacyOptionsAreOfferedAfterAnAnswerAndTheirAnswerCounts) {
    AppHarness h;
    h.options.Parts = GameParts::Default();
    h.StartReady([](GameApp& app) {
        ASSERT_EQ(app.Services().LocalHandles.Set("consent", "refuse"), "");
        app.Services().SaveManager->SetTutorialPackActivity(false);
    });
    auto& ads = *h.app->Services().LocalHandles.Ads;
    ASSERT_FALSE(ads.HasUserConsent());
    h.app->Services().SaveManager->SetLastRejectConsentTime(h.app->Services().SaveManager->Now());
    ASSERT_EQ(h.TryTap("Main/Header/TitleAndSetting/Settings"), "");
    h.Seconds(0.6);
    ASSERT_NE(h.Find("Dialogs/SettingDialog/Content/Privacy"), nullptr);
    ASSERT_EQ(h.app->Services().LocalHandles.Set("consent", "accept"), "");
    ASSERT_EQ(h.TryTap("Dialogs/SettingDialog/Content/Privacy"), "");
    h.Seconds(0.3);
    EXPECT_TRUE(ads.HasUserConsent());
    EXPECT_FALSE(ads.DoNotSell());
    EXPECT_FALSE(h.app->Services().SaveManager->LastRejectConsentTime().has_value());

    // Without an answer (the SDK failed), no privacy options.
    h.Stop();
    h.StartReady([](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("consent", "error"), ""); });
    ASSERT_EQ(h.TryTap("Main/Header/TitleAndSetting/Settings"), "");
    h.Seconds(0.6);
    ASSERT_NE(h.Find("Dialogs/SettingDialog"), nullptr);
    EXPECT_EQ(h.Find("Dialogs/SettingDialog/Content/Privacy"), nullptr);
}

} // namespace
