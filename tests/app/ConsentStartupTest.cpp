// The privacy step on the headless game: the consent stand-in's drawn form holds the start-up
// for as long as the player reads it (past the services' wait), its answer reaches the ad
// SDK, and a form closed without an answer runs ads without consent.
#include <gtest/gtest.h>

#include "app/AppHarness.h"
#include "app/GameApp.h"
#include "app/LoadSceneController.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"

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
