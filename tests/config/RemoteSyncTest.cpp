// The synchronisation of remote values: the desktop remote-configuration stand-in fetches the
// content server's JSON document of remote values from a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "config/FirebaseRemoteConfigController.h"
#include "config/FirebaseService.h"
#include "config/RemoteConfig.h"
#include "config/RemoteConfigKeys.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "engine/WebClient.h"
#include "model/Setting.h"
#include "packs/Config.h"
#include "packs/PacksManager.h"
#include "packs/PackTestSupport.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalRemoteConfigService.h"
#include "support/LocalHttpServer.h"

namespace {

using GameMode = GameModeController::GameMode;
using K = RemoteConfigKeys;

class RemoteSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Dir.Path().empty());
        Setting.urlDefaultConfig = "http://127.0.0.1:1/builtin-config.json";
        std::string error;
        Prefs = engine::Prefs::Open(Dir.Path("prefs.db"), &error);
        ASSERT_TRUE(Prefs) << error;
        Save = std::make_unique<SaveManager>(*Prefs, GameClock());
        // The controller holds back its first fetch until this flag is set or the maximum wait has
        // passed; setting it here lets a test fetch without that wait.
        Save->SetIsSendDeviceId(true);
        Remote = std::make_unique<RemoteConfig>(*Prefs, Setting);
        Remote->Init(nullptr);
        Updates = Remote->OnConfigUpdated.Subscribe([this] {
            ++UpdateCount;
            UpdateThread = std::this_thread::get_id();
        });
        Web = std::make_unique<engine::WebClient>(F.Dispatcher);
        Sdk = std::make_unique<LocalRemoteConfigService>(Web.get(), Server.Url("/remote.json"), 0.4);
        Service = std::make_unique<FirebaseService>(*Sdk, F.Dispatcher);
    }
    void TearDown() override {
        // The controller was given the address of OnPause, which is declared after it and would
        // otherwise be destroyed first. The rest goes in reverse order of construction, each user
        // before what it uses.
        Controller.reset();
        Service.reset();
        Sdk.reset();
        Web.reset();
    }
    void Start(double maxWait = 5.0) {
        // Built before Init(), so it is in place when the service becomes ready.
        Controller = std::make_unique<FirebaseRemoteConfigController>(*Service, *Remote, Save.get(), F.Scheduler,
                                                                      maxWait, &OnPause);
        Service->Init();
    }
    void ServeValues(const engine::Json& values) { Server.Serve("/remote.json", engine::DumpJson(values)); }
    // Steps frames until the count of remote-document requests reaches n.
    bool UntilFetched(int n) { return F.Until([&] { return Server.RequestCount("/remote.json") >= n && !Web->ActiveCount(); }); }
    // A few more frames let queued work run, and give an unwanted second event the chance to show.
    void Settle() {
        for (int i = 0; i < 5; ++i) F.Step();
    }

    glimmo_test::TempDir Dir;
    ::Setting Setting;
    std::unique_ptr<engine::Prefs> Prefs;
    std::unique_ptr<SaveManager> Save;
    std::unique_ptr<RemoteConfig> Remote;
    engine::Subscription Updates;
    int UpdateCount = 0;
    std::thread::id UpdateThread;
    pack_test::Frames F;
    LocalHttpServer Server;
    std::unique_ptr<engine::WebClient> Web;
    std::unique_ptr<LocalRemoteConfigService> Sdk;
    std::unique_ptr<FirebaseService> Service;
    std::unique_ptr<FirebaseRemoteConfigController> Controller;
    engine::Event<bool> OnPause;
};

TEST_F(RemoteSyncTest, FirstSyncUpdatesValuesAndRaisesOnceLaterSyncsOnlyChangeValues) {
    ServeValues({{K::DefaultGameMode, 3},
                 {K::BeggarMailRate, "7"},
                 {K::MailGameSupport, "help@example.org"},
                 {K::NoRewardedStitial, false},
                 {K::LetterSet, R"({"2":"12","3":"14"})"},
                 {K::UrlEventConfig, R"([{"name":"event_wild","url":"http://h/e.zip","version":1}])"}});
    Start();
    ASSERT_TRUE(UntilFetched(1));
    Settle();
    EXPECT_EQ(UpdateCount, 1);
    EXPECT_EQ(UpdateThread, std::this_thread::get_id());
    // The first accepted document ends the wait for a sync; the failed fetches in the next test
    // leave it on.
    EXPECT_FALSE(Controller->IsWaitForSync());
    EXPECT_TRUE(Sdk->CrashCollectionEnabled());
    EXPECT_EQ(Remote->DefaultGameMode(), GameMode::Cars);
    EXPECT_EQ(Remote->BeggarMailRate(), 7);
    EXPECT_EQ(Remote->MailSupport(), "help@example.org");
    EXPECT_FALSE(Remote->NoRewardedStitial());
    EXPECT_EQ(*engine::ParseJson(Remote->LetterSet()), *engine::ParseJson(R"({"2":"12","3":"14"})"));
    EXPECT_NE(Remote->EventConfig().find("event_wild"), std::string::npos);
    // Keys the document lacks keep the registered defaults.
    EXPECT_EQ(Remote->UrlConfig(), Setting.urlDefaultConfig);
    EXPECT_EQ(Remote->BeggarLevelCount(), 15);
    // Stored for the next run.
    EXPECT_EQ(Prefs->GetInt("_ztrRemoteConfig" + std::string(K::DefaultGameMode), -1), 3);

    // Going to the background fetches again: new values, no second event.
    ServeValues({{K::DefaultGameMode, 5}});
    OnPause.Invoke(true);
    ASSERT_TRUE(UntilFetched(2));
    Settle();
    EXPECT_EQ(Remote->DefaultGameMode(), GameMode::Cleaner);
    EXPECT_EQ(Remote->EventConfig(), ""); // absent from this document
    EXPECT_EQ(UpdateCount, 1);
    OnPause.Invoke(false); // coming back fetches nothing
    Settle();
    EXPECT_EQ(Server.RequestCount("/remote.json"), 2);
}

TEST_F(RemoteSyncTest, BadDocumentKeepsTheValuesInForceUntilAGoodOne) {
    const auto before = Remote->DefaultGameMode();
    struct Case {
        const char* Name;
        std::function<void()> Serve;
    };
    // The server error and the stalled answer carry a well-formed body with mode 3, so taking it
    // in spite of the failure would show as Cars instead of the mode held in before.
    const Case cases[] = {
        {"not JSON", [&] { Server.Serve("/remote.json", "{oops"); }},
        {"an array", [&] { Server.Serve("/remote.json", "[1,2]"); }},
        {"server error", [&] { Server.ServeStatus("/remote.json", 500, R"({"glimmo_default_game_mode":3})"); }},
        {"stalled", [&] { Server.ServeDelayed("/remote.json", R"({"glimmo_default_game_mode":3})", 3.0); }},
        {"cut short", [&] { Server.ServeTruncated("/remote.json", R"({"glimmo_default_game_mode":3})", 8); }},
    };
    int fetches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Serve();
        // The first case fetches through the start and the others through a move to the
        // background, so fetches goes up by one per case and stays in step with the server's
        // running count.
        if (!Controller) Start();
        else OnPause.Invoke(true);
        ASSERT_TRUE(UntilFetched(++fetches));
        Settle();
        EXPECT_EQ(UpdateCount, 0);
        // A failed fetch leaves the sync pending, which is why the good document at the end still
        // raises the event.
        EXPECT_TRUE(Controller->IsWaitForSync());
        EXPECT_EQ(Remote->DefaultGameMode(), before);
        EXPECT_FALSE(Remote->IsSynced());
    }
    // The next move to the background brings a good document: the first sync of the run.
    ServeValues({{K::DefaultGameMode, 6}});
    OnPause.Invoke(true);
    ASSERT_TRUE(UntilFetched(++fetches));
    Settle();
    EXPECT_EQ(UpdateCount, 1);
    EXPECT_EQ(Remote->DefaultGameMode(), GameMode::Puzzle);
}

TEST_F(RemoteSyncTest, BadValueIsRejectedAndTheRestApplied) {
    // The mode 99, the text "x" and the broken modes text leave the built-in values in force,
    // while the mail rate becomes 3. The document still counts as the sync, so the event is raised
    // once.
    ServeValues({{K::DefaultGameMode, 99}, {K::CurrentHintMode, "x"}, {K::ModesConfig, "{broken"},
                 {K::BeggarMailRate, 3}});
    Start();
    ASSERT_TRUE(UntilFetched(1));
    Settle();
    EXPECT_EQ(UpdateCount, 1);
    EXPECT_EQ(Remote->DefaultGameMode(), GameMode::LimitedErasure);
    EXPECT_EQ(Remote->HintMode(), 0);
    EXPECT_EQ(Remote->ModesConfig(), Setting.gameSettings.modesConfig);
    EXPECT_EQ(Remote->BeggarMailRate(), 3);
}

TEST_F(RemoteSyncTest, UnavailableServiceNeverFetches) {
    ServeValues({{K::DefaultGameMode, 3}});
    Sdk->SetAvailable(false);
    Start();
    // Initialisation ends even when the service is not available, so IsInited() alone does not
    // mean that a fetch will follow.
    ASSERT_TRUE(F.Until([&] { return Service->IsInited(); }));
    EXPECT_FALSE(Service->IsAvailable());
    OnPause.Invoke(true);
    for (int i = 0; i < 30; ++i) F.Step();
    EXPECT_EQ(Server.RequestCount(), 0);
    EXPECT_EQ(UpdateCount, 0);
    EXPECT_TRUE(Sdk->GetAll().empty()); // no defaults registered
}

TEST_F(RemoteSyncTest, WaitsForTheDeviceIdAtMostTheMaximumWait) {
    ServeValues({{K::DefaultGameMode, 3}});
    Save->SetIsSendDeviceId(false);
    Start(0.3);
    ASSERT_TRUE(F.Until([&] { return Service->IsInited(); }));
    // The wait runs on the frame clock: 0.2 s of frames is not enough, 0.3 s more is.
    const double ready = F.Clock.Time().RealTime;
    for (int i = 0; i < 9; ++i) F.Step();
    EXPECT_EQ(Server.RequestCount(), 0); // still waiting for the device id
    ASSERT_TRUE(UntilFetched(1));
    // The device id flag stays false throughout, so the fetch came from the expired wait. The 1e-9
    // absorbs rounding in the frame times.
    EXPECT_GE(F.Clock.Time().RealTime - ready, 0.3 - 1e-9);
    Settle();
    EXPECT_EQ(UpdateCount, 1);
}

TEST_F(RemoteSyncTest, AnswersFromAnotherThreadAreAppliedOnTheMainThread) {
    Sdk->Delivery().OnWorkerThread = true;
    Sdk->Delivery().DelaySeconds = 0.01;
    ServeValues({{K::DefaultGameMode, 4}});
    Start();
    // Waits for the event and not for the request count, since the worker delivers the answer some
    // time after the HTTP exchange has ended.
    ASSERT_TRUE(F.Until([&] { return UpdateCount > 0; }));
    EXPECT_EQ(UpdateThread, std::this_thread::get_id());
    EXPECT_EQ(Remote->DefaultGameMode(), GameMode::Grid);
}

TEST_F(RemoteSyncTest, ConfigUpdatedRefreshesTheCatalogueFromTheAddressItCarries) {
    glimmo_test::TempDir data;
    engine::Files::SetDataDir(data.Path());
    engine::Files::SetResourcesDir(GLIMMO_CONTENT_DIR);
    ConfigOptions options;
    options.Web = Web.get();
    // A function, not a fixed text: the address is read when the catalogue is loaded, so the
    // refresh gets the one the document has just brought. A copy taken here would still be the
    // built-in address.
    options.CatalogueUrl = [this] { return Remote->UrlConfig(); };
    options.TimeoutSeconds = 0.4;
    Config config(std::move(options));
    PacksManager packs(config, *Save, nullptr, Setting.SortirovkaPack);
    const std::string builtInVersion = packs.PacksVersion();
    // As the main screen does: the refresh runs on OnConfigUpdated.
    auto refresh = Remote->OnConfigUpdated.Subscribe([&] { config.LoadConfigServer(); });
    Server.Serve("/catalogue.json", pack_test::Catalogue("9.0", {{"animals", 1, 0, 0, false, "file/animals"},
                                                                  {"space", 1, 300, 1}}));
    ServeValues({{K::UrlMainConfig, Server.Url("/catalogue.json")}});
    Start();
    ASSERT_TRUE(F.Until([&] { return packs.PacksVersion() == "9.0"; }));
    EXPECT_NE(builtInVersion, "9.0");
    EXPECT_TRUE(packs.FindPack("space"));
    EXPECT_EQ(Server.RequestCount("/catalogue.json"), 1);
    // These directories are set for the whole process, and this test's data directory goes away
    // with its TempDir, so its path must not stay in use.
    engine::Files::SetDataDir("");
    engine::Files::SetResourcesDir("");
}

} // namespace
