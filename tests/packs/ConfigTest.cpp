// The catalogue in force: the start-up check against the built-in catalogue and the refresh
// from the content server (over a real HTTP server on 127.0.0.1).
#include <gtest/gtest.h>

#include "packs/Config.h"
#include "packs/DataFolder.h"
#include "packs/LoadPackJson.h"
#include "packs/Pack.h"
#include "packs/PacksManager.h"
#include "PackTestSupport.h"
#include "support/LocalHttpServer.h"

namespace {

using engine::Files;
using pack_test::Catalogue;

// Gives each test a built-in catalogue, a tutorial catalogue, a local server and a web client.
// Config is not made in SetUp: its constructor already compares the stored and built-in files, so
// a test first writes the files it wants and then calls Make.
class ConfigTest : public pack_test::PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        Web = std::make_unique<engine::WebClient>(F.Dispatcher);
        SetBuiltIn(BuiltIn);
        Files::WriteFileAtomic(Dir.Path("res/configTutorial"), Catalogue("1.0", {{"tutorialPack"}}));
    }
    void TearDown() override {
        // The client was built on the dispatcher in F, so it is dropped while that still exists.
        Web.reset();
        PackFixture::TearDown();
    }
    void SetBuiltIn(const std::string& text) { Files::WriteFileAtomic(Dir.Path("res/config"), text); }
    void SetStored(const std::string& text) { Files::WriteFileAtomic(DataFolder::ConfigPath(), text); }
    std::string Stored() const { return Files::ReadFile(DataFolder::ConfigPath()).value_or("<none>"); }

    // An empty url stands for the local server's catalogue, so a test that wants a bad address
    // must pass some other text. The callbacks capture this fixture, so the Config must not
    // outlive it.
    std::unique_ptr<Config> Make(std::string url = {}) {
        ConfigOptions o;
        o.Web = Web.get();
        o.CatalogueUrl = [this, url] { return url.empty() ? Server.Url("/config.json") : url; };
        // Short enough to give up on the 3 second stall below, yet well above the 0.1 second delay
        // of the test that must succeed.
        o.TimeoutSeconds = 0.4;
        o.FilesTransfer = [this] { ++Transfers; };
        o.OnStartupVersionChange = [this](const std::string& from, const std::string& to) {
            VersionChanges.push_back(from + ">" + to);
        };
        return std::make_unique<Config>(std::move(o));
    }

    // Version 1.10 is above 1.5 and 1.9.9 only when compared number by number, which the start-up
    // cases rely on.
    const std::string BuiltIn = Catalogue("1.10", {{"animals", 1, 0, 0, false, "file/animals"}, {"nature", 1, 150, 2}});
    pack_test::Frames F;
    std::unique_ptr<engine::WebClient> Web;
    LocalHttpServer Server;
    int Transfers = 0;
    std::vector<std::string> VersionChanges;
};

TEST_F(ConfigTest, StartupPutsTheBuiltInCatalogueInPlaceWhenTheStoredOneIsOlder) {
    struct Case {
        const char* Name;
        std::optional<std::string> Stored;
        bool BuiltInWins;
        // The old version reported with the change, empty when the stored text has no readable
        // version. It is null in rows where the built-in catalogue loses, and must not be made
        // into a string there.
        const char* From;
    };
    const Case cases[] = {
        {"1.5 is below 1.10", Catalogue("1.5", {{"old"}}), true, "1.5"},
        {"1.9.9 is below 1.10", Catalogue("1.9.9", {{"old"}}), true, "1.9.9"},
        {"missing", std::nullopt, true, ""},
        {"not JSON", std::string("{garbage"), true, ""},
        {"version not dotted", std::string(R"({"version":"one","packs":[]})"), true, ""},
        {"same version", Catalogue("1.10", {{"server"}}), false, nullptr},
        {"newer, from the server", Catalogue("1.11", {{"server"}}), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Transfers = 0;
        VersionChanges.clear();
        // The previous round left a catalogue behind, so without this the "missing" row would find
        // a file.
        Files::RemoveAll(DataFolder::ConfigPath());
        if (c.Stored) SetStored(*c.Stored);
        // The whole start-up check happens in the constructor, so its effects can be tested right
        // after this line.
        auto config = Make();
        if (c.BuiltInWins) {
            EXPECT_EQ(Transfers, 1);
            EXPECT_EQ(config->ConfigString(), BuiltIn);
            EXPECT_EQ(Stored(), BuiltIn);
            // The change is reported exactly once, for example as "1.5>1.10", or ">1.10" when
            // nothing usable was stored.
            EXPECT_EQ(VersionChanges, std::vector<std::string>{std::string(c.From) + ">1.10"});
        } else {
            // An equal version also keeps the stored text, so a server catalogue with the same
            // number survives a restart.
            EXPECT_EQ(Transfers, 0);
            EXPECT_EQ(config->ConfigString(), *c.Stored);
            EXPECT_EQ(Stored(), *c.Stored);
            EXPECT_TRUE(VersionChanges.empty());
        }
    }
}

TEST_F(ConfigTest, UnreadableBuiltInCatalogueKeepsTheStoredOne) {
    SetBuiltIn("{broken");
    // Version 1.0 is below the usual built-in 1.10, so it stays only because the built-in text
    // cannot be read.
    const std::string stored = Catalogue("1.0", {{"animals"}});
    SetStored(stored);
    auto config = Make();
    EXPECT_EQ(Transfers, 0);
    EXPECT_EQ(config->ConfigString(), stored);
}

TEST_F(ConfigTest, TutorialCatalogueFallsBackToTheBuiltInText) {
    auto config = Make();
    EXPECT_EQ(config->TutorialConfigString(), Catalogue("1.0", {{"tutorialPack"}}));
    const std::string stored = Catalogue("1.1", {{"tutorialPack", 2}});
    Files::WriteFileAtomic(DataFolder::TutorialConfigPath(), stored);
    // A readable stored tutorial catalogue of a higher version is preferred; once it is damaged,
    // the built-in text returns.
    EXPECT_EQ(Make()->TutorialConfigString(), stored);
    Files::WriteFileAtomic(DataFolder::TutorialConfigPath(), "{nope");
    EXPECT_EQ(Make()->TutorialConfigString(), Catalogue("1.0", {{"tutorialPack"}}));
}

TEST_F(ConfigTest, ServerRefreshUpdatesThePackListAndTheStoredFile) {
    auto config = Make();
    // Made before the refresh, so the later change from 1.10 to 1.11 shows that the manager
    // follows the Config by itself.
    PacksManager packs(*config, *Save, nullptr, {1, 2, 3, 0, 4});
    ASSERT_EQ(packs.PacksVersion(), "1.10");
    const std::string fresh = Catalogue("1.11", {{"animals", 1, 0, 0, false, "file/animals"}, {"nature", 1, 150, 2},
                                                 {"sport", 1, 200, 1}});
    Server.Serve("/config.json", fresh);
    int updates = 0;
    auto sub = config->OnPacksUpdate.Subscribe([&](const LoadPackJson& json) {
        ++updates;
        EXPECT_EQ(json.VersionConfig(), "1.11");
    });
    std::optional<bool> done;
    config->LoadConfigServer([&](bool updated) { done = updated; });
    // The call returns while the request is still running; the answer comes only while F.Until
    // keeps the frames going.
    EXPECT_TRUE(config->IsLoading());
    ASSERT_TRUE(F.Until([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(config->ConfigString(), fresh);
    // The fresh text is also written to disk, so the next start finds 1.11 and keeps it over the
    // built-in 1.10.
    EXPECT_EQ(Stored(), fresh);
    EXPECT_EQ(packs.PacksVersion(), "1.11");
    EXPECT_TRUE(packs.FindPack("sport"));
    EXPECT_FALSE(config->IsLoading());
}

// Whatever goes wrong, the callback still answers, with false, and neither the text in force, the
// stored file nor the subscribers notice. The 404 row carries a valid catalogue with version 9.0,
// so the status alone must be enough to refuse it. The "cut short" and "stalled" rows also offer
// 9.0, so accepting one of them would show at once.
TEST_F(ConfigTest, FailedRefreshKeepsTheCatalogueInForce) {
    struct Case {
        const char* Name;
        std::function<void()> Serve;
        std::string Url;
    };
    const Case cases[] = {
        {"404", [&] { Server.ServeStatus("/config.json", 404, Catalogue("9.0", {})); }, ""},
        {"500", [&] { Server.ServeStatus("/config.json", 500); }, ""},
        {"not JSON", [&] { Server.Serve("/config.json", "<html>"); }, ""},
        {"version not dotted", [&] { Server.Serve("/config.json", R"({"version":"new","packs":[]})"); }, ""},
        {"empty body", [&] { Server.Serve("/config.json", ""); }, ""},
        {"cut short", [&] { Server.ServeTruncated("/config.json", Catalogue("9.0", {{"x"}}), 10); }, ""},
        {"stalled", [&] { Server.ServeDelayed("/config.json", Catalogue("9.0", {{"x"}}), 3.0); }, ""},
        {"not http", [] {}, "file:///etc/passwd"},
        {"no address", [] {}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes the previous row's answer, since the rows share one server and one path.
        Server.Clear();
        c.Serve();
        auto config = Make(c.Url);
        const std::string before = config->ConfigString();
        int updates = 0;
        auto sub = config->OnPacksUpdate.Subscribe([&](const LoadPackJson&) { ++updates; });
        // An optional keeps "answered false" apart from "not answered yet", which the wait depends
        // on.
        std::optional<bool> done;
        config->LoadConfigServer([&](bool updated) { done = updated; });
        ASSERT_TRUE(F.Until([&] { return done.has_value(); }));
        EXPECT_FALSE(*done);
        EXPECT_EQ(updates, 0);
        EXPECT_EQ(config->ConfigString(), before);
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(ConfigTest, OneRefreshAtATime) {
    Server.ServeDelayed("/config.json", Catalogue("1.11", {}), 0.1);
    auto config = Make();
    std::vector<bool> answers;
    config->LoadConfigServer([&](bool u) { answers.push_back(u); });
    config->LoadConfigServer([&](bool u) { answers.push_back(u); });
    // The second call is turned away with false before it returns, while the first is still
    // waiting for the delayed reply. That is why the refusal is the first answer in the list and
    // the true that follows belongs to the first call.
    EXPECT_EQ(answers, std::vector<bool>{false});
    ASSERT_TRUE(F.Until([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1]);
    EXPECT_EQ(Server.RequestCount("/config.json"), 1);
}

TEST_F(ConfigTest, ShippedCatalogueReadsCompletely) {
    // Leaves the small catalogues from SetUp and reads the real content folder. It has to come
    // before Make, because the constructor reads the files.
    Files::SetResourcesDir(GLIMMO_CONTENT_DIR);
    auto config = Make();
    LoadPackJson json(config->ConfigString());
    ASSERT_TRUE(json.IsValid()) << json.Error();
    EXPECT_GE(json.Infos().size(), 2u);
    EXPECT_EQ(json.Infos()[0].Id, "animals");
    // The first pack must come from a file address, not from the web.
    EXPECT_TRUE(DataFolder::IsFileUrl(json.Infos()[0].UrlZip));
    LoadPackJson tutorial(config->TutorialConfigString());
    ASSERT_TRUE(tutorial.IsValid());
    EXPECT_EQ(tutorial.Infos()[0].Id, DataFolder::TutorialPackId);
}

} // namespace
