// Start-up end to end on the headless game: the first run's built-in files, ownership,
// bonus date and start count; later runs; repairs after a lost catalogue and after a first
// run that was cut short; the loading progress; waits for outside services that never end.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "app/LoadSceneController.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "model/TimeForms.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"
#include "platform/local/LocalNotificationService.h"
#include "support/PackButtonsScreen.h"
#include "tests/app/AppHarness.h"
#include "ui/AppServices.h"

using glimmo_test::AppHarness;

namespace {

// Seconds between the stored next-bonus time and now + one day.
double BonusOffsetFromTomorrow(engine::Prefs& prefs) {
    auto date = TimeForms::ParseDate(prefs.GetString("_bonusActivity"));
    // A missing or unreadable date counts as a billion seconds off, which fails the callers' limit
    // of 120.
    if (!date) return 1e9;
    DateTime tomorrow = DateTime::FromTimeT(std::time(nullptr)).AddDays(1);
    // A tick is 100 ns, so 1e7 make a second: a date 30 seconds off differs by 300,000,000 ticks
    // and gives 30, whichever side it lies on.
    return std::abs(static_cast<double>((*date - tomorrow).Ticks) / 1e7);
}

// levels.json stands for the pack, so a folder with only some pictures counts as missing.
bool HasPackFiles(AppHarness& h, const std::string& pack) {
    return engine::Files::Exists(h.Data(pack + "/levels.json"));
}

} // namespace

TEST(Startup, FirstRunPutsFilesInPlaceOwnsTheBuiltInPacksAndLaterRunsOnlyCount) {
    AppHarness h;
    h.StartReady();
    SaveManager& save = *h.app->Services().SaveManager;
    for (const char* file : {"config.json", "configTutorial.json"}) EXPECT_TRUE(engine::Files::Exists(h.Data(file))) << file;
    for (const char* pack : {"animals", "food", "tutorialPack"}) EXPECT_TRUE(HasPackFiles(h, pack)) << pack;
    EXPECT_FALSE(engine::Files::ListDir(h.Data("LocalCache")).empty());
    EXPECT_FALSE(engine::Files::Exists(h.Data("temp.zip")));
    EXPECT_TRUE(save.GetPurchasedPack("animals"));
    EXPECT_TRUE(save.GetPurchasedPack("food"));
    // Two minutes of slack, as the helper reads the clock later than the start that stored the
    // date.
    EXPECT_LT(BonusOffsetFromTomorrow(h.Prefs()), 120);
    EXPECT_EQ(save.CountStartGame(), 1);
    EXPECT_EQ(h.Prefs().GetInt(LoadSceneController::FirstRunDoneKey), 1);
    std::string bonus = h.Prefs().GetString("_bonusActivity");

    // A later run changes neither ownership nor the bonus; it only counts.
    h.app->Services().SaveManager->SetPurchasedPack("food", false);
    // Ownership taken away is the probe: were the first-run step repeated, food would be owned
    // again.
    h.Restart();
    SaveManager& again = *h.app->Services().SaveManager;
    EXPECT_EQ(again.CountStartGame(), 2);
    EXPECT_FALSE(again.GetPurchasedPack("food"));
    EXPECT_EQ(h.Prefs().GetString("_bonusActivity"), bonus);
}

TEST(Startup, ALostCatalogueIsPutBackWithoutTouchingOwnershipOrBonus) {
    AppHarness h;
    h.StartReady();
    h.app->Services().SaveManager->SetPurchasedPack("food", false);
    std::string bonus = h.Prefs().GetString("_bonusActivity");
    h.Stop();
    ASSERT_TRUE(engine::Files::RemoveAll(h.Data("config.json")));
    // Only animals loses its files; its ownership is saved apart from them, so it must still be
    // owned below.
    ASSERT_TRUE(engine::Files::RemoveAll(h.Data("animals")));

    h.StartReady();
    SaveManager& save = *h.app->Services().SaveManager;
    EXPECT_TRUE(engine::Files::Exists(h.Data("config.json")));
    EXPECT_TRUE(HasPackFiles(h, "animals"));
    EXPECT_FALSE(save.GetPurchasedPack("food"));
    EXPECT_TRUE(save.GetPurchasedPack("animals"));
    EXPECT_EQ(h.Prefs().GetString("_bonusActivity"), bonus);
    // The repair counts as an ordinary later start.
    EXPECT_EQ(save.CountStartGame(), 2);
}

TEST(Startup, AFirstRunCutShortIsRepairedOnTheNextStart) {
    // The first run was killed after it had read (and so cleared) the first-run marker and
    // had begun unpacking: one pack half there, nothing owned, no bonus date.
    AppHarness h;
    {
        // The preferences are written directly, with no game started; the block closes them before
        // StartReady opens the same file.
        std::string error;
        auto prefs = engine::Prefs::Open(h.Data(GameApp::PrefsFileName), &error);
        ASSERT_TRUE(prefs) << error;
        SaveManager save(*prefs, GameClock());
        // Not only a check: the call itself uses up the marker, so the next start cannot rely on
        // it to notice the unfinished work.
        ASSERT_TRUE(save.FirstOne());
        save.SetCountStartGame(1);
        ASSERT_TRUE(engine::Files::MakeDirs(h.Data("animals")));
        // The stub is four bytes and there is no levels.json, so HasPackFiles is false for
        // animals; the size check below shows that unpacking replaced the stub.
        ASSERT_TRUE(engine::Files::WriteFileAtomic(h.Data("animals/donkey.jpg"), "half"));
        ASSERT_TRUE(engine::Files::WriteFileAtomic(h.Data("temp.zip"), "PK"));
    }
    h.StartReady();
    SaveManager& save = *h.app->Services().SaveManager;
    for (const char* pack : {"animals", "food"}) {
        EXPECT_TRUE(HasPackFiles(h, pack)) << pack;
        EXPECT_TRUE(save.GetPurchasedPack(pack)) << pack;
    }
    EXPECT_GT(engine::Files::ReadFile(h.Data("animals/donkey.jpg")).value_or("").size(), 1000u);
    EXPECT_TRUE(engine::Files::Exists(h.Data("config.json")));
    EXPECT_FALSE(engine::Files::Exists(h.Data("temp.zip")));
    EXPECT_LT(BonusOffsetFromTomorrow(h.Prefs()), 120);
    EXPECT_EQ(h.Prefs().GetInt(LoadSceneController::FirstRunDoneKey), 1);
    EXPECT_EQ(save.CountStartGame(), 2);

    // Once done, it is not done again.
    std::string bonus = h.Prefs().GetString("_bonusActivity");
    // The repair has set the done mark, so ownership removed now has to stay removed.
    h.app->Services().SaveManager->SetPurchasedPack("animals", false);
    h.Restart();
    EXPECT_FALSE(h.app->Services().SaveManager->GetPurchasedPack("animals"));
    EXPECT_EQ(h.Prefs().GetString("_bonusActivity"), bonus);
}

TEST(Startup, TheTutorialPackIsRefreshedWhileActiveAndOnlyItsCatalogueAfterwards) {
    AppHarness h;
    h.StartReady();
    // While the tutorial is active every start copies the tutorial pack afresh.
    ASSERT_TRUE(engine::Files::RemoveAll(h.Data("tutorialPack")));
    h.Restart();
    EXPECT_TRUE(HasPackFiles(h, "tutorialPack"));

    // Once it is over, only a missing tutorial catalogue comes back.
    h.app->Services().SaveManager->SetTutorialPackActivity(false);
    h.Stop();
    // Both go, so the next start shows the difference: the catalogue returns and the pack folder
    // does not.
    ASSERT_TRUE(engine::Files::RemoveAll(h.Data("tutorialPack")));
    ASSERT_TRUE(engine::Files::RemoveAll(h.Data("configTutorial.json")));
    h.StartReady();
    EXPECT_TRUE(engine::Files::Exists(h.Data("configTutorial.json")));
    EXPECT_FALSE(engine::Files::Exists(h.Data("tutorialPack")));
}

TEST(Startup, ProgressReadsTwelvePercentThenCountsUpAndNeverShowsMoreThan101) {
    AppHarness h;
    // Enough scene steps that the raw count would pass 101.
    for (int i = 0; i < 14; ++i) h.options.Parts.push_back({"Empty" + std::to_string(i), {}});
    // Start instead of StartReady, because the texts have to be gathered frame by frame while
    // loading runs.
    h.Start();
    std::vector<std::string> shown, onScreen;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            // Copied in each frame that has a loader, since there may be none once the main scene
            // has taken over; the last copy is what the checks read.
            if (LoadSceneController* loader = h.app->Loader()) shown = loader->ShownTexts();
            // (While the main scene builds, the loading scene is still the current one.)
            if (engine::Node* label = h.runtime->Scenes().Current().Find("Loading/Progress")) {
                std::string text = label->GetComponent<engine::Text>()->GetText();
                // Only a change is recorded: a label that reads "12 %" for three frames adds one
                // entry.
                if (!text.empty() && (onScreen.empty() || onScreen.back() != text)) onScreen.push_back(text);
            }
            return h.app->IsReady();
        },
        20));
    ASSERT_GE(shown.size(), 3u);
    // The first text has no space before the sign and the later ones do, so the loop below starts
    // at index 1.
    EXPECT_EQ(shown.front(), "12%");
    EXPECT_EQ(shown[1], "12 %");
    int last = 12;
    for (size_t i = 1; i < shown.size(); ++i) {
        const std::string& t = shown[i];
        // The shortest valid text is a digit and " %"; checking first keeps size() - 2 from
        // wrapping.
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(t.substr(t.size() - 2), " %") << t;
        // stoi stops at the space, so "37 %" gives 37.
        int value = std::stoi(t);
        EXPECT_GE(value, last) << t;
        EXPECT_LE(value, 101) << t;
        last = value;
    }
    EXPECT_GE(last, 95);
    // The label showed the same values, one a frame.
    for (const std::string& t : onScreen) EXPECT_NE(std::find(shown.begin(), shown.end(), t), shown.end()) << t;
    // Up to two texts may go by unseen, so 20 shown need 18 on screen; the check for at least 3
    // above keeps the unsigned subtraction from wrapping.
    EXPECT_GE(onScreen.size(), shown.size() - 2);
}

TEST(Startup, NoOutsideServiceCanHoldUpTheStart) {
    struct Case {
        const char* setting;
        const char* value;
        const char* timedOut;
    } cases[] = {
        {"consent", "never", "consent"},
        {"notifications", "never", "notification permission"},
        {"ads_init", "never", "advertising"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // A fresh harness for each service, so only one is stuck at a time.
        AppHarness h;
        // Half a second against the limit of 5 given to RunUntil below, so a start that waits
        // without end fails here.
        h.options.Settings.ServiceWaitSeconds = 0.5;
        // An ASSERT inside a lambda leaves only the lambda; the failure still marks the test as
        // failed.
        h.Start([&](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set(c.setting, c.value), ""); });
        std::vector<std::string> timedOut;
        bool ready = h.RunUntil(
            [&] {
                if (LoadSceneController* loader = h.app->Loader()) timedOut = loader->TimedOut();
                return h.app->IsReady();
            },
            5);
        EXPECT_TRUE(ready);
        // Exactly one entry: the two other services have to answer in time.
        EXPECT_EQ(timedOut, std::vector<std::string>{c.timedOut});
    }
}

TEST(Startup, AnswersFromWorkerThreadsReachTheStartUp) {
    // Every stand-in answers late and from another thread, as real SDKs do.
    AppHarness h;
    h.Paced = true;
    // Fifty times the 0.1 delay, so a timeout means an answer that never crossed over from its
    // thread, not a slow one.
    h.options.Settings.ServiceWaitSeconds = 5;
    h.Start([](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("service_delay", "0.1"), ""); });
    std::vector<std::string> timedOut;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            if (LoadSceneController* loader = h.app->Loader()) timedOut = loader->TimedOut();
            return h.app->IsReady();
        },
        10));
    // The list would also be empty had no loader been seen, so the states below confirm that the
    // answers arrived.
    EXPECT_TRUE(timedOut.empty());
    auto* consent = h.app->Services().LocalHandles.Consent;
    EXPECT_EQ(consent->Status(), ConsentStatus::Obtained);
    EXPECT_TRUE(h.app->Services().LocalHandles.Ads->HasUserConsent());
    EXPECT_TRUE(h.app->Services().LocalHandles.Ads->IsInitialized());
}

TEST(Startup, ARefusedConsentReachesTheAdSdkAndAnEarlierPermissionAnswersAtOnce) {
    AppHarness h;
    h.StartReady([](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("consent", "refuse"), ""); });
    EXPECT_FALSE(h.app->Services().LocalHandles.Ads->HasUserConsent());
    EXPECT_EQ(h.app->Services().LocalHandles.Notifications->StoredPermission(), NotificationPermission::Allowed);

    // The permission decided in the first run is kept; the next run reads it and goes on at
    // once without asking again, even though a new request would never be answered.
    h.Stop();
    // Set up so that a new request hangs: asking again and waiting would put an entry in the
    // timed-out list.
    h.Start([](GameApp& app) { ASSERT_EQ(app.Services().LocalHandles.Set("notifications", "never"), ""); });
    std::vector<std::string> timedOut;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            if (LoadSceneController* loader = h.app->Loader()) timedOut = loader->TimedOut();
            return h.app->IsReady();
        },
        10));
    EXPECT_TRUE(timedOut.empty());
    // Rules out a request that was made without being waited for.
    EXPECT_EQ(h.app->Services().LocalHandles.Notifications->PermissionRequests(), 0);
}

TEST(Startup, TheMainSceneWalksItsComponentsWithTheContextFirst) {
    AppHarness h;
    std::vector<std::string> order;
    // Acts as a part that needs the context. Order and Context have no default, so the build
    // function below fills them before registering the probe.
    struct Probe : engine::Component, IInitialized {
        std::vector<std::string>* Order;
        ManagerSingletons* Context;
        void Initialized() override {
            // The text records what was in place at the moment of the call; the flag alone would
            // not show that remoteConfig() and Money() return something.
            Order->push_back(Context->IsInitialized() && Context->remoteConfig() && Context->Money() ? "part after context"
                                                                                                  : "part before context");
        }
    };
    h.options.Parts.push_back({"Probe", [&order](GamePartScene& scene) {
                                   auto& probe = scene.GameScreen.AddComponent<Probe>();
                                   probe.Order = &order;
                                   probe.Context = &scene.Context;
                                   scene.AddInitialized(probe);
                               }});
    h.StartReady();
    // One entry also proves a single call.
    EXPECT_EQ(order, std::vector<std::string>{"part after context"});
    EXPECT_EQ(h.runtime->Scenes().CurrentName(), "glimmo");
    for (const char* path : {"Systems", "Main/Header", "Game/Header", "Game/Picture", "Game/Answer", "Game/Chars",
                             "Game/Buttons", "Dialogs", "Pools"})
        EXPECT_NE(h.Find(path), nullptr) << path;
    // The stand-in main screen lists the owned packs.
    auto* main = h.Find("Main")->GetComponent<PackButtonsScreen>();
    ASSERT_NE(main, nullptr);
    // Order counts in this comparison; the outer parentheses keep the macro from splitting the
    // list at its commas.
    EXPECT_EQ(main->PackIds(), (std::vector<std::string>{"tutorialPack", "animals", "food"}));
}
