// The privacy step: the lookup body's country, where each country leads, the run against the
// consent stand-in for every lookup outcome and SDK answer (what the ad SDK is told), the
// lookup over loopback HTTP, and the refusal's cooldown with the clock moved.
#include "config/DataPrivacyManager.h"

#include <gtest/gtest.h>

#include "engine/MainThreadDispatcher.h"
#include "engine/WebClient.h"
#include "model/Setting.h"
#include "persistence/DataTestSupport.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"
#include "support/LocalHttpServer.h"
#include "support/WaitFor.h"

namespace {

using Route = DataPrivacyManager::Route;
using Outcome = DataPrivacyManager::Outcome;

// Types are not converted and an empty text is no country: the number 5 does not become "5", and
// {"country":""} ends like a body that is not JSON.
TEST(DataPrivacy, OnlyAnObjectWithATextCountryIsALookup) {
    struct Row { const char* body; std::optional<std::string> country; };
    const Row rows[] = {{R"({"country":"DE"})", "DE"}, {R"({"country":"BR","city":"x"})", "BR"},
                        {"not json", std::nullopt},    {R"(["DE"])", std::nullopt},
                        {R"({"country":5})", std::nullopt}, {R"({"country":""})", std::nullopt},
                        {"{}", std::nullopt},          {"", std::nullopt}};
    for (const Row& row : rows) EXPECT_EQ(DataPrivacyManager::ParseCountry(row.body), row.country) << row.body;
    // The list parser drops bad entries one by one and keeps the order of the rest: 3 and the
    // empty text go, DE and FR stay.
    EXPECT_EQ(DataPrivacyManager::ParseCountries(R"(["DE","FR",3,""])"), (std::vector<std::string>{"DE", "FR"}));
    EXPECT_TRUE(DataPrivacyManager::ParseCountries("nope").empty());
}

TEST(DataPrivacy, ListedCountriesGetTheNoticeOnceAndEveryOtherTheSdk) {
    const std::vector<std::string> listed{"DE", "FR"};
    EXPECT_EQ(DataPrivacyManager::Decide("DE", listed, false), Route::OwnNotice);
    EXPECT_EQ(DataPrivacyManager::Decide("DE", listed, true), Route::SkipNotice);
    EXPECT_EQ(DataPrivacyManager::Decide("US", listed, false), Route::ConsentSdk);
    // An unknown country is asked through the SDK, which knows the region itself.
    EXPECT_EQ(DataPrivacyManager::Decide(DataPrivacyManager::Unknown, listed, false), Route::ConsentSdk);
}

class PrivacyRun : public ::testing::Test {
protected:
    PrivacyRun() : zone("GLM-3") { Restart(); }
    void Restart() {
        // SaveManager is built on prefs.Get(), so it is dropped before the file is reopened and
        // then built anew. The clock lambda returns now as it stands when called, so assigning to
        // now moves time.
        save.reset();
        prefs.Reopen();
        save = std::make_unique<SaveManager>(prefs.Get(), GameClock([this] { return now; }), &setting);
    }
    // Runs the step without a lookup address (a failed lookup) or with one.
    std::optional<Outcome> Run(std::string url = {}, engine::WebClient* web = nullptr) {
        std::optional<Outcome> out;
        DataPrivacyManager::Wiring w{web, &consent, &ads, *save, {},
                                     [this](double, std::function<void()> a) { timers.push_back(std::move(a)); },
                                     [this](std::function<void(bool)> closed) { notice = std::move(closed); }};
        manager = std::make_unique<DataPrivacyManager>(std::move(w), std::move(url), std::vector<std::string>{"DE"});
        manager->Run([&out](const Outcome& o) { out = o; });
        // With a web client the answer comes through the dispatcher, so the loop pumps it until
        // the run has ended, the notice has opened or the SDK was asked.
        if (web) glimmo_test::WaitFor([&] { return out.has_value() || notice || consent.UpdateRequests() > 0; },
                                      [this] { dispatcher.RunPending(); });
        return out;
    }
    void FireTimers() {
        // The list is moved out first: an action that arms another timer appends to the member,
        // not to the vector being walked.
        auto pending = std::move(timers);
        for (auto& t : pending) t();
    }

    data_test::TimeZone zone;
    data_test::PrefsFile prefs;
    Setting setting;
    std::time_t now = data_test::LocalTime(2026, 12, 1, 10, 0, 0);
    std::unique_ptr<SaveManager> save;
    LocalConsentService consent;
    LocalAdsService ads;
    std::vector<std::function<void()>> timers;
    std::function<void(bool)> notice;
    engine::MainThreadDispatcher dispatcher;
    std::unique_ptr<DataPrivacyManager> manager;
};

TEST_F(PrivacyRun, TheSdksFormDecidesAndOnlyAnAcceptanceIsConsent) {
    struct Row { LocalConsentService::Answer answer; bool consented; };
    for (const Row row : {Row{LocalConsentService::Answer::Accept, true}, Row{LocalConsentService::Answer::Refuse, false},
                          Row{LocalConsentService::Answer::Error, false}}) {
        consent.ResetConsentInformation();
        consent.SetAnswer(row.answer);
        // Seeded with the opposite of what the Refuse and Error rows expect, so a step that left
        // the flag alone would fail there. The refusal time is seeded to show whether the run
        // clears it.
        ads.SetHasUserConsent(true);
        save->SetLastRejectConsentTime(save->Now());
        auto out = Run();
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->LookupOk);
        EXPECT_EQ(out->Country, DataPrivacyManager::Unknown) << "no country was ever stored";
        EXPECT_EQ(out->HasConsent, row.consented);
        EXPECT_EQ(ads.HasUserConsent(), row.consented);
        EXPECT_EQ(ads.DoNotSell(), !row.consented);
        // A form the SDK found required clears an old refusal; an update error touches nothing.
        EXPECT_EQ(save->LastRejectConsentTime().has_value(), row.answer == LocalConsentService::Answer::Error);
    }
}

TEST_F(PrivacyRun, ASilentSdkEndsWithoutConsentAtItsTimeOut) {
    // With no answer delivered, the captured timer is what has to end this run, so FireTimers()
    // plays the time-out without real waiting.
    consent.Delivery().Never = true;
    ads.SetHasUserConsent(true);
    auto out = Run();
    EXPECT_FALSE(out);
    FireTimers();
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->HasConsent);
    EXPECT_FALSE(ads.HasUserConsent());
    EXPECT_TRUE(ads.DoNotSell());
}

TEST_F(PrivacyRun, AListedCountryGetsTheNoticeWhichIsAgreedOnceAndSkippedLater) {
    save->SetLastCountryCode("DE"); // the lookup fails: the last country decides
    ads.SetHasUserConsent(false);
    auto out = Run();
    EXPECT_FALSE(out) << "waits for the player";
    ASSERT_TRUE(notice);
    EXPECT_TRUE(manager->IsAskingPlayer());
    FireTimers(); // no time-out while the notice is on screen
    EXPECT_TRUE(manager->IsAskingPlayer());
    EXPECT_FALSE(ads.HasUserConsent()) << "nothing consented before the player agreed";
    notice(true);
    EXPECT_FALSE(manager->IsAskingPlayer());
    EXPECT_TRUE(ads.HasUserConsent());
    EXPECT_TRUE(save->IsShownConsent());
    EXPECT_EQ(consent.UpdateRequests(), 0);
    // The callback belongs to the first manager, which the next Run() replaces. The second run
    // finds DE and the shown flag in save, so Decide gives SkipNotice and the consent stands
    // without asking.
    notice = {};
    out = Run();
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->NoticeShown);
    EXPECT_TRUE(out->HasConsent);
}

TEST_F(PrivacyRun, TheLookupOverHttpStoresTheCountryAndABadBodyIsAFailedLookup) {
    LocalHttpServer server;
    engine::WebClient web{dispatcher};
    server.Serve("/api/v1/user-lookup", R"({"country":"DE"})");
    Run(server.Url("/api/v1/user-lookup"), &web);
    EXPECT_TRUE(notice) << "DE is listed";
    EXPECT_EQ(save->LastCountryCode(), "DE");

    // Cleared because Run() stops waiting as soon as notice is set: a leftover callback would end
    // the wait at once and satisfy the check below.
    notice = {};
    save->SetIsShownConsent(false);
    server.Serve("/bad", "<html>oops</html>");
    Run(server.Url("/bad"), &web);
    EXPECT_TRUE(notice) << "the stored country decides after a bad body";
    EXPECT_EQ(save->LastCountryCode(), "DE");
}

TEST_F(PrivacyRun, ARefusalIsResetAfterTheCooldownAndNeverWithANegativeOne) {
    consent.SetAnswer(LocalConsentService::Answer::Refuse);
    Run();
    ASSERT_EQ(consent.Status(), ConsentStatus::Obtained);
    struct Row { int days; int afterDays; bool reset; };
    // The limit is inclusive: with a cooldown of 30, day 29 keeps the refusal and day 30 resets
    // it. A cooldown of 0 resets at the next check, and -1 does not reset even after 400 days.
    for (const Row row : {Row{30, 29, false}, Row{30, 30, true}, Row{0, 0, true}, Row{-1, 400, false}}) {
        save->SetLastRejectConsentTime(std::nullopt);
        const int resetsBefore = consent.Resets();
        // The first call finds a refusal without a time and stamps it with now; the second, after
        // the clock has moved, compares against that stamp.
        DataPrivacyManager::TrackConsentStatus(row.days, *save, consent, ads);
        ASSERT_TRUE(save->LastRejectConsentTime()) << "the refusal is remembered";
        const std::time_t rejected = now;
        now += static_cast<std::time_t>(row.afterDays) * 86400;
        DataPrivacyManager::TrackConsentStatus(row.days, *save, consent, ads);
        EXPECT_EQ(consent.Resets() > resetsBefore, row.reset) << row.days << " days, after " << row.afterDays;
        now = rejected;
        // A reset wipes the SDK's answer, so the step must run again to bring back the refused
        // status that the next row starts from.
        if (row.reset) Run(); // asked again at the next start, refused again
    }
    // An accepted consent is no refusal.
    ads.SetHasUserConsent(true);
    // The SDK status is still Obtained here, so it is the ads flag that tells an acceptance from a
    // refusal.
    save->SetLastRejectConsentTime(std::nullopt);
    DataPrivacyManager::TrackConsentStatus(30, *save, consent, ads);
    EXPECT_FALSE(save->LastRejectConsentTime());
}

} // namespace
