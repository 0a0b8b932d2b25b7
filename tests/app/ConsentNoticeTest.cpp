// The game's own privacy notice on the headless game, for a country of consent_countries
// found by the lookup over loopback HTTP: it cannot be closed before agreeing, the agreement
// reaches the ad SDK, later starts skip it; a stalled lookup still reaches the main screen.
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppHarness.h"
#include "app/GameApp.h"
#include "config/AppSettings.h"
#include "engine/Device.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalAdsService.h"
#include "support/LocalHttpServer.h"
#include "support/WaitFor.h"

using glimmo_test::AppHarness;

namespace {

class ConsentNotice : public ::testing::Test {
protected:
    void SetUp() override {
        h.options.Settings.Extra["consent_countries"] = R"(["DE","FR"])";
        // The settings file keeps the member as JSON text.
        std::ostringstream quoted;
        quoted << '"' << server.Url("/api/v1/user-lookup") << '"';
        h.options.Settings.Extra["privacy_lookup_url"] = quoted.str();
    }
    // Frames until the condition holds; the lookup runs in real time.
    bool Until(const std::function<bool()>& done) {
        return glimmo_test::WaitFor(done, [this] { h.Step(); });
    }
    LocalHttpServer server;
    AppHarness h;
};

TEST_F(ConsentNotice, AListedCountryAgreesOnceAndTheAgreementReachesTheAdSdk) {
    server.Serve("/api/v1/user-lookup", R"({"country":"DE"})");
    h.Start();
    ASSERT_TRUE(Until([&] { return h.Find("Loading/ConsentNotice/Content/Close") != nullptr; }));
    h.Seconds(0.5); // slid in
    // The switch off: the close button does nothing.
    ASSERT_EQ(h.TryTap("Loading/ConsentNotice/Content/Agree"), "");
    h.TryTap("Loading/ConsentNotice/Content/Close");
    h.Seconds(h.options.Settings.ServiceWaitSeconds * 3);
    ASSERT_NE(h.Find("Loading/ConsentNotice"), nullptr);
    EXPECT_FALSE(h.app->IsReady());
    EXPECT_FALSE(h.app->Services().LocalHandles.Ads->HasUserConsent());
    // On again: it closes and the game goes on.
    ASSERT_EQ(h.TryTap("Loading/ConsentNotice/Content/Agree"), "");
    ASSERT_EQ(h.TryTap("Loading/ConsentNotice/Content/Close"), "");
    ASSERT_TRUE(Until([&] { return h.app->IsReady(); }));
    EXPECT_TRUE(h.app->Services().LocalHandles.Ads->HasUserConsent());
    EXPECT_TRUE(h.app->Services().SaveManager->IsShownConsent());
    EXPECT_EQ(h.app->Services().SaveManager->LastCountryCode(), "DE");

    h.Stop();
    h.Start();
    ASSERT_TRUE(Until([&] { return h.app->IsReady(); }));
    EXPECT_EQ(h.Find("Loading/ConsentNotice"), nullptr) << "shown once";
    EXPECT_TRUE(h.app->Services().LocalHandles.Ads->HasUserConsent());
}

// The notice's links open the privacy texts the settings file names.
TEST_F(ConsentNotice, TheLinksOpenTheSettingsFilesAddresses) {
    AppSettings defaults;
    EXPECT_EQ(defaults.PrivacyPolicyUrl, "https://glimmo.example/privacy");
    EXPECT_EQ(defaults.TermsUrl, "https://glimmo.example/terms");
    std::string error;
    ASSERT_TRUE(h.options.Settings.LoadText(
        R"({"privacy_policy_url": "https://texts.example/privacy.html", "terms_url": "https://texts.example/terms.html"})",
        &error))
        << error;
    server.Serve("/api/v1/user-lookup", R"({"country":"FR"})");
    h.Start();
    ASSERT_TRUE(Until([&] { return h.Find("Loading/ConsentNotice/Content/Privacy") != nullptr; }));
    h.Seconds(0.5);
    const size_t before = engine::Device::OpenedUrls().size();
    ASSERT_EQ(h.TryTap("Loading/ConsentNotice/Content/Privacy"), "");
    ASSERT_EQ(h.TryTap("Loading/ConsentNotice/Content/Terms"), "");
    const auto& opened = engine::Device::OpenedUrls();
    ASSERT_EQ(opened.size(), before + 2);
    EXPECT_EQ(opened[before], "https://texts.example/privacy.html");
    EXPECT_EQ(opened[before + 1], "https://texts.example/terms.html");
    ASSERT_EQ(h.TryTap("Loading/ConsentNotice/Content/Close"), "");
    ASSERT_TRUE(Until([&] { return h.app->IsReady(); }));
}

TEST_F(ConsentNotice, AStalledLookupStillReachesTheMainScreenWithTheSdksAnswer) {
    server.ServeDelayed("/api/v1/user-lookup", R"({"country":"DE"})", 30);
    h.Start([](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("consent", "refuse"), ""); });
    ASSERT_TRUE(Until([&] { return h.app->IsReady(); }));
    EXPECT_EQ(h.Find("Loading/ConsentNotice"), nullptr);
    EXPECT_FALSE(h.app->Services().LocalHandles.Ads->HasUserConsent()) << "a refused consent reaches the ad SDK";
    EXPECT_TRUE(h.app->Services().LocalHandles.Ads->DoNotSell());
}

} // namespace
