// A pack download shown through the game's dialog service, on the headless game.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/AppHarness.h"
#include "packs/PackLoadDialog.h"
#include "packs/PackManager.h"
#include "PackTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/WaitFor.h"

namespace {

// Runs loads through PackLoadDialog on a whole headless game, using that game's own web client and
// routines. The tests compare the number of open dialogs with Before and count the two callbacks,
// so they see what the player would see as well as what the caller is told.
class PackLoadDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: the manager below is built from parts of H.runtime.
        H.StartReady();
        PackManagerSettings settings;
        settings.TimeoutSeconds = 30; // only closing the dialog ends the slow transfer in time
        settings.SuccessDelaySeconds = 0.2;
        Manager = std::make_unique<PackManager>(H.runtime->Web(), H.runtime->Routines(), settings);
        // The started game may have dialogs open already, so the tests compare with this number
        // and not with zero.
        Before = H.Dialogs().OpenCount();
    }
    // The manager uses the web client and routines of H, so it goes while the game still exists.
    void TearDown() override { Manager.reset(); }

    // Frames at the game's rate, in real time too (the transfer runs on a worker thread).
    bool Until(const std::function<bool()>& done, double seconds = glimmo_test::SafetyLimitSeconds) {
        // The condition is tried first, so one that already holds costs no frame.
        return done() || glimmo_test::WaitFor(done, [this] { H.Step(); }, seconds);
    }
    PackLoadHandle Load(const std::string& id, const std::string& url) {
        // The callbacks write into the fixture, so it must outlive the load. An error is stored as
        // whether the disk was full: false stands for every other kind of failure.
        return PackLoadDialog::LoadPackZip(
            H.Dialogs(), *Manager, id, url, [this] { ++Successes; }, [this](PackLoadError error) { Failures.push_back(PackLoadErrorKeys::IsDiskFull(error)); });
    }

    glimmo_test::AppHarness H;
    LocalHttpServer Server;
    std::unique_ptr<PackManager> Manager;
    size_t Before = 0;
    int Successes = 0;
    std::vector<bool> Failures;
};

TEST_F(PackLoadDialogTest, ProgressDialogOpensAndClosesOnSuccess) {
    Server.Serve("/p.zip", pack_test::PackArchive());
    Load("nature", Server.Url("/p.zip"));
    // No frame has run since the call, so the dialog has to open inside it.
    EXPECT_EQ(H.Dialogs().OpenCount(), Before + 1);
    ASSERT_TRUE(Until([&] { return Successes > 0; }));
    EXPECT_TRUE(Failures.empty());
    // No extra frame runs after the success was seen, so the dialog is closed by the time the
    // caller hears of it.
    EXPECT_EQ(H.Dialogs().OpenCount(), Before);
    EXPECT_TRUE(PackManager::Exists("nature"));
}

TEST_F(PackLoadDialogTest, FailureClosesTheDialogAndReportsIt) {
    Server.ServeStatus("/p.zip", 404);
    Load("nature", Server.Url("/p.zip"));
    ASSERT_TRUE(Until([&] { return !Failures.empty(); }));
    // Exactly one report, and not the full-disk kind, since a 404 is a network failure.
    EXPECT_EQ(Failures, std::vector<bool>{false});
    EXPECT_EQ(Successes, 0);
    EXPECT_EQ(H.Dialogs().OpenCount(), Before);
    EXPECT_FALSE(PackManager::Exists("nature"));
}

TEST_F(PackLoadDialogTest, ClosingTheDialogAbandonsTheDownloadSilently) {
    Server.ServeSlowly("/slow.zip", LocalHttpServer::MakeBody(64 * 1024), 64, 0.05);
    // The handle is kept here to see when closing the dialog has ended the load.
    auto handle = Load("nature", Server.Url("/slow.zip"));
    // Closing before the request went out would test a load that had not begun.
    ASSERT_TRUE(Until([&] { return Server.RequestCount("/slow.zip") > 0; }));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(H.Dialogs().TopDialog(), nullptr);
    H.Dialogs().CloseDialog(*H.Dialogs().TopDialog());
    ASSERT_TRUE(Until([&] { return !handle.IsRunning(); }));
    // Further frames give a late callback the chance to show itself before the counts are checked.
    for (int i = 0; i < 60; ++i) H.Step();
    EXPECT_EQ(Successes, 0);
    EXPECT_TRUE(Failures.empty());
    EXPECT_EQ(H.Dialogs().OpenCount(), Before);
    EXPECT_FALSE(PackManager::Exists("nature"));
}

TEST_F(PackLoadDialogTest, BuiltInPackShowsNoDialog) {
    Load("animals", "file/animals");
    // Checked before any frame runs and so before the 0.2 s wait ends: a built-in pack opens no
    // progress dialog even while its success is pending.
    EXPECT_EQ(H.Dialogs().OpenCount(), Before);
    ASSERT_TRUE(Until([&] { return Successes > 0; }));
    EXPECT_EQ(Server.RequestCount(), 0);
}

} // namespace
