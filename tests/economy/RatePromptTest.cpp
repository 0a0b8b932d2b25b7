// The rate prompt's rules: when it may ask (over lists of completion times), what a rating
// opens (the feedback mail, percent-encoded, or the store's review), how long it stays away
// after an answer, and what a clock moved backwards or forwards does to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/PlatformConfigAndroid.h"
#include "economy/BeggarService.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "model/PercentEncoding.h"
#include "model/Setting.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"
#include "platform/IUrlOpener.h"

namespace {

struct RecordingOpener : IUrlOpener {
    std::vector<std::string> Urls, Reviews;
    bool OpenUrl(const std::string& url) override {
        Urls.push_back(url);
        return true;
    }
    bool OpenReview(const std::string& page) override {
        Reviews.push_back(page);
        return true;
    }
};

class RatePrompt : public ::testing::Test {
protected:
    void SetUp() override {
        // Called again for each case of a table: a fresh store and fresh records each time.
        save.reset();
        prefs = engine::Prefs::Open(dir.Path("prefs" + std::to_string(++runs) + ".db"));
        opener = RecordingOpener{};
        steady = 1000;
        ASSERT_TRUE(prefs);
        save = std::make_unique<SaveManager>(*prefs, GameClock([] { return std::time_t{0}; }));
        config = std::make_unique<PlatformConfigAndroid>(setting, &opener);
        BeggarService::Deps deps;
        deps.State.Save = save.get();
        deps.State.Rules = [this] { return rules; };
        deps.State.Now = [this] { return now; };
        deps.State.SteadySeconds = [this] { return steady; };
        deps.Facts = [this] { return facts; };
        deps.SupportAddress = [this] { return support; };
        deps.PlatformConfig = config.get();
        deps.Urls = &opener;
        service = std::make_unique<BeggarService>(std::move(deps));
    }
    // Solves a level at the steady-clock moment (seconds).
    void SolveAt(double seconds) {
        steady = seconds;
        service->OnCompleteLevel();
    }
    void SolveEvery(int count, double step) {
        for (int i = 0; i < count; ++i) SolveAt(steady + step);
    }

    glimmo_test::TempDir dir;
    int runs = 0;
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<SaveManager> save;
    Setting setting;
    RecordingOpener opener;
    std::unique_ptr<PlatformConfigAndroid> config;
    BeggarRules rules;
    DateTime now = *DateTime::FromCivil(2026, 12, 21, 12, 0);
    double steady = 1000;
    MailFacts facts;
    std::string support = "help@glimmo.example";
    std::unique_ptr<BeggarService> service;
};

// count levels evenly from first to last minutes before the check, oldest first.
std::vector<double> Spread(int count, double first, double last) {
    std::vector<double> minutes;
    for (int i = 0; i < count; ++i) minutes.push_back(first + (last - first) * i / (count > 1 ? count - 1 : 1));
    return minutes;
}

TEST_F(RatePrompt, TheRuleOverListsOfCompletionTimes) {
    struct Case {
        const char* Why;
        std::vector<double> MinutesAgo; // oldest first
        bool InterstitialAfterLast;
        bool Shows;
    };
    std::vector<double> sixteen = Spread(15, 59, 1);
    sixteen.insert(sixteen.begin(), 70);
    const Case cases[] = {
        {"14 levels in an hour are one too few", Spread(14, 59, 1), false, false},
        {"15 levels in an hour ask", Spread(15, 59, 1), false, true},
        {"15 levels over 61 minutes: the oldest is past the hour", Spread(15, 61, 0), false, false},
        {"15 levels in an hour, then an interstitial", Spread(15, 59, 1), true, false},
        {"16 levels, the first 70 minutes ago: only the latest 15 are kept", sixteen, false, true},
        {"15 levels, one in the middle past the hour: the count stops there", {90, 59, 58, 57, 56, 55, 54, 53, 52,
                                                                               51, 50, 49, 48, 47, 46}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        SetUp();
        const double check = 100000;
        for (double ago : c.MinutesAgo) SolveAt(check - ago * 60);
        steady = check;
        if (c.InterstitialAfterLast) service->OnShowInterstitial();
        EXPECT_EQ(service->CanShowBeggar(), c.Shows);
        EXPECT_LE(service->State().LevelStats().size(), 15u);
    }
}

TEST_F(RatePrompt, AnInterstitialHoldsThePromptUntilTheNextSolvedLevel) {
    SolveEvery(15, 60);
    service->OnShowInterstitial();
    EXPECT_FALSE(service->CanShowBeggar());
    SolveAt(steady + 60);
    EXPECT_TRUE(service->CanShowBeggar());
}

TEST_F(RatePrompt, ALowRatingOpensTheFeedbackMailAndEndsThePromptForGood) {
    facts.OperatingSystem = "Linux 6.1";
    facts.Model = "Desktop";
    facts.ScreenWidth = 1080;
    facts.ScreenHeight = 1920;
    facts.LevelLanguage = "ru";
    facts.PackId = "animals";
    facts.PackLevelIndex = 4;
    facts.AppVersion = "0.1.0";
    facts.PlayerId = "R8ZW-XLCC-8KSG";
    facts.Scode = "s&c=1";
    SolveEvery(15, 60);
    ASSERT_TRUE(service->CanShowBeggar());
    service->ApplyBeggar(3);
    ASSERT_EQ(opener.Urls.size(), 1u);
    EXPECT_TRUE(opener.Reviews.empty());
    const std::string subject = PercentEncoding::Encode("glimmo Feedback \u2605\u2605\u2605\u2606\u2606");
    const std::string body = PercentEncoding::Encode(
        "\n\n\n\n\n\n\n\n---------------------------------\nDo not delete the important information below.\n"
        "Platform Version: Linux 6.1\nModel: Desktop\nScreen: 1080x1920\nLevel Language: ru\nPack: animals\n"
        "Level: 5\nApp Version: 0.1.0\nPlayer Id: R8ZW-XLCC-8KSG\nScode: s&c=1\n");
    EXPECT_EQ(opener.Urls[0], "mailto:help@glimmo.example?subject=" + subject + "&body=" + body);
    // The session code's "&" and "=" cannot end the body early.
    EXPECT_NE(opener.Urls[0].find("Scode%3A%20s%26c%3D1%0A"), std::string::npos);
    EXPECT_FALSE(save->BeggarActivityDialog());
    SolveEvery(15, 60);
    now = now + TimeSpan::FromDays(30);
    EXPECT_FALSE(service->CanShowBeggar());
}

TEST_F(RatePrompt, FiveStarsOpenTheStoreReview) {
    service->ApplyBeggar(5);
    EXPECT_TRUE(opener.Urls.empty());
    EXPECT_EQ(opener.Reviews, std::vector<std::string>{setting.urlPlayMarket});
    EXPECT_FALSE(save->BeggarActivityDialog());
    // A lower mail threshold sends four stars to the store as well.
    rules.MailRate = 4;
    EXPECT_FALSE(service->IsMailBeggar(4));
    EXPECT_TRUE(service->IsMailBeggar(3));
}

TEST_F(RatePrompt, ClosingAtNoonKeepsThePromptAwayUntilFour) {
    SolveEvery(15, 60);
    service->RejectBeggar();
    EXPECT_TRUE(save->BeggarActivityDialog());
    EXPECT_EQ(save->DateStartBeggar(), *DateTime::FromCivil(2026, 12, 21, 16, 0));
    now = *DateTime::FromCivil(2026, 12, 21, 15, 59);
    SolveAt(steady + 60);
    EXPECT_FALSE(service->CanShowBeggar());
    now = *DateTime::FromCivil(2026, 12, 21, 16, 1);
    EXPECT_TRUE(service->CanShowBeggar());
}

TEST_F(RatePrompt, MovedClocksNeitherBunchLevelsNorLockThePromptOut) {
    // Levels are timed on the steady clock: a wall clock put back two hours cannot make
    // levels solved over two hours look like one hour's.
    for (int i = 0; i < 15; ++i) {
        SolveAt(steady + 8 * 60);
        now = now - TimeSpan::FromMinutes(8);
    }
    EXPECT_FALSE(service->CanShowBeggar());
    // Closed while the clock ran a year ahead: back at the true time, the prompt waits one
    // delay from now, not a year.
    SetUp();
    now = *DateTime::FromCivil(2027, 12, 21, 12, 0);
    service->RejectBeggar();
    now = *DateTime::FromCivil(2026, 12, 21, 12, 0);
    SolveEvery(15, 60);
    EXPECT_FALSE(service->CanShowBeggar());
    EXPECT_EQ(save->DateStartBeggar(), *DateTime::FromCivil(2026, 12, 21, 16, 0));
    now = *DateTime::FromCivil(2026, 12, 21, 16, 1);
    EXPECT_TRUE(service->CanShowBeggar());
}

TEST_F(RatePrompt, AnUnusableSupportAddressOpensNoMail) {
    for (const char* bad : {"", "help@glimmo.example?body=hi", "a@b@c", "help at glimmo", "@glimmo.example"}) {
        SCOPED_TRACE(bad);
        SetUp();
        support = bad;
        service->ApplyBeggar(2);
        EXPECT_TRUE(opener.Urls.empty());
        EXPECT_FALSE(save->BeggarActivityDialog()); // the rating still counts
    }
}

TEST(PercentEncoding, KeepsLettersDigitsAndFourMarksOnly) {
    EXPECT_EQ(PercentEncoding::Encode("AZaz09*-._"), "AZaz09*-._");
    EXPECT_EQ(PercentEncoding::Encode("a b+c~d&e=f/g?h\n"), "a%20b%2Bc%7Ed%26e%3Df%2Fg%3Fh%0A");
    EXPECT_EQ(PercentEncoding::Encode("\u2605\u0416"), "%E2%98%85%D0%96");
    EXPECT_EQ(PercentEncoding::Encode("utm_source=ask_friends&utm_campaign=de"),
              "utm_source%3Dask_friends%26utm_campaign%3Dde");
}

TEST(MailRateFeedback, SubjectsForEveryRating) {
    const char* expected[] = {"\u2606\u2606\u2606\u2606\u2606", "\u2605\u2606\u2606\u2606\u2606",
                              "\u2605\u2605\u2606\u2606\u2606", "\u2605\u2605\u2605\u2606\u2606",
                              "\u2605\u2605\u2605\u2605\u2606", "\u2605\u2605\u2605\u2605\u2605"};
    for (int rate = 0; rate <= 5; ++rate)
        EXPECT_EQ(MailRateFeedbackBuilder::SubjectText(rate), std::string("glimmo Feedback ") + expected[rate]);
    // Out of range is clamped.
    EXPECT_EQ(MailRateFeedbackBuilder::SubjectText(9), MailRateFeedbackBuilder::SubjectText(5));
    // Without a selected pack the body names none.
    MailFacts facts;
    facts.LevelLanguage = "de";
    const std::string body = MailRateFeedbackBuilder::BodyText(facts);
    EXPECT_EQ(body.find("Pack: "), std::string::npos);
    EXPECT_NE(body.find("Level Language: de\nApp Version: "), std::string::npos);
}

} // namespace

namespace {

TEST_F(RatePrompt, RemoteThresholdsThatMakeNoSenseAreTakenAtTheirNearestSoundValue) {
    rules.LevelCount = 0; // would ask with no level solved at all
    rules.HoursDelay = -5; // would put the next ask in the past
    EXPECT_FALSE(service->CanShowBeggar()) << "at least one solved level";
    SolveAt(steady + 1);
    EXPECT_TRUE(service->CanShowBeggar());
    service->RejectBeggar();
    EXPECT_EQ(save->DateStartBeggar(), now) << "no negative delay";
}

} // namespace
