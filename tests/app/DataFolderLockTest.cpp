// One run per data folder, and a start that clears what an interrupted run left behind: a
// second glimmo process on a folder in use is refused and changes nothing; a run killed with
// -9 leaves no lock; temporary files and staging folders are gone after the next start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "engine/Files.h"
#include "engine/FolderLock.h"
#include "engine/TempDir.h"
#include "persistence/SaveManager.h"
#include "support/RunCommand.h"
#include "support/WaitFor.h"
#include "tests/app/AppHarness.h"

namespace {

namespace fs = std::filesystem;
using glimmo_test::AppHarness;

// Every file below the folder: its bytes and its modification time.
std::map<std::string, std::pair<std::string, long long>> Snapshot(const std::string& folder) {
    std::map<std::string, std::pair<std::string, long long>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        files[entry.path().string()] = {engine::Files::ReadFile(entry.path().string()).value_or(""), mtime};
    }
    return files;
}

std::string Glimmo(const std::string& data, const std::string& script) {
    return std::string("SDL_AUDIODRIVER=dummy ") + GLIMMO_BINARY + " --headless --data-dir " + data + " --script " +
           script;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(FolderLock, OneHolderAtATimeAndFreeAgainOnceItIsGone) {
    glimmo_test::TempDir dir;
    engine::FolderLock::Failure failure = engine::FolderLock::Failure::None;
    std::string error;
    auto first = engine::FolderLock::Acquire(dir.Path(), &error, &failure);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(engine::FolderLock::Acquire(dir.Path(), &error, &failure));
    EXPECT_EQ(failure, engine::FolderLock::Failure::Held);
    first.reset();
    EXPECT_TRUE(engine::FolderLock::Acquire(dir.Path(), &error, &failure)) << error;
    EXPECT_FALSE(engine::FolderLock::Acquire(dir.Path("missing"), &error, &failure));
    EXPECT_EQ(failure, engine::FolderLock::Failure::Unusable);
}

TEST(DataFolderLock, ASecondProcessOnAFolderInUseIsRefusedAndTouchesNothing) {
    AppHarness h;
    h.StartReady();
    h.app->Services().SaveManager->SetCountStartGame(7);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(h.dir.Path("walk.txt"), "ready\nquit\n"));
    const auto before = Snapshot(h.dir.Path("data"));

    std::string out;
    const int code = glimmo_test::RunCommand(Glimmo(h.dir.Path("data"), h.dir.Path("walk.txt")) + " 2>&1", &out);
    EXPECT_EQ(code, 1) << out;
    EXPECT_EQ(Count(out, "the game is already running with the data folder"), 1) << out;
    EXPECT_EQ(Snapshot(h.dir.Path("data")), before) << out;
    EXPECT_EQ(h.app->Services().SaveManager->CountStartGame(), 7);

    // Once the first run has ended, the folder is free.
    h.Stop();
    out.clear();
    EXPECT_EQ(glimmo_test::RunCommand(Glimmo(h.dir.Path("data"), h.dir.Path("walk.txt")) + " 2>&1", &out), 0) << out;
}

TEST(DataFolderLock, ARunKilledWithSignalNineLeavesNoLockBehind) {
    AppHarness h;
    // A run that is up (its screenshot says so) and then waits a long while.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(h.dir.Path("long.txt"), "ready\nshot up.png\nwait-real 600\n"));
    std::string pidText;
    ASSERT_EQ(glimmo_test::RunCommand(Glimmo(h.dir.Path("data"), h.dir.Path("long.txt")) + " --screenshot-dir " +
                                          h.dir.Path("shots") + " > /dev/null 2>&1 & echo $!",
                                      &pidText),
              0);
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    ASSERT_GT(pid, 0);
    const bool up = glimmo_test::WaitFor([&] { return engine::Files::Exists(h.dir.Path("shots/up.png")); },
                                         [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    if (!up) ::kill(pid, SIGKILL);
    ASSERT_TRUE(up) << "the first run did not come up";
    engine::FolderLock::Failure failure = engine::FolderLock::Failure::None;
    EXPECT_FALSE(engine::FolderLock::Acquire(h.dir.Path("data"), nullptr, &failure));
    EXPECT_EQ(failure, engine::FolderLock::Failure::Held);

    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // The process is gone once its lock is (the system drops it as the process ends).
    EXPECT_TRUE(glimmo_test::WaitFor(
        [&] { return engine::FolderLock::Acquire(h.dir.Path("data"), nullptr, &failure) != nullptr; },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }));
    h.StartReady();
    EXPECT_EQ(h.app->Services().SaveManager->CountStartGame(), 2);
}

TEST(DataFolderLock, TheStartClearsWhatAnInterruptedRunLeftAndNothingElse) {
    AppHarness h;
    h.StartReady();
    const std::string levels = engine::Files::ReadFile(h.Data("animals/levels.json")).value_or("");
    ASSERT_FALSE(levels.empty());
    h.Stop();
    auto write = [&](const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(engine::Files::MakeDirs(fs::path(h.Data(name)).parent_path().string()));
        ASSERT_TRUE(engine::Files::WriteFileAtomic(h.Data(name), bytes));
    };
    // Left by writes, unpacks and downloads that a kill cut short.
    write("preferences.db.tmp-123456-1", "");
    write("GameState/animals.tmp-77-2", "");
    write("animals/cat.jpg.tmp-1-9", "half");
    write(".unpack-garden/levels.json", levels);
    write("LocalCache.unpacking/a.png", "x");
    write("cache/garden.zip.part", "PK");
    // A pack stepped aside for its new copy, which never moved in: it goes back.
    write(".old-orchard/levels.json", levels);
    // An old copy whose new one did move in: no longer needed.
    write(".old-animals/levels.json", "old");
    // Names that only look alike stay.
    write("notes.tmp-x", "mine");
    write("GameState/keep.tmp-1-", "mine");

    h.StartReady();
    for (const char* gone : {"preferences.db.tmp-123456-1", "GameState/animals.tmp-77-2", "animals/cat.jpg.tmp-1-9",
                             ".unpack-garden", "LocalCache.unpacking", "cache/garden.zip.part", ".old-orchard",
                             ".old-animals"})
        EXPECT_FALSE(engine::Files::Exists(h.Data(gone))) << gone;
    EXPECT_EQ(engine::Files::ReadFile(h.Data("orchard/levels.json")).value_or(""), levels);
    EXPECT_EQ(engine::Files::ReadFile(h.Data("animals/levels.json")).value_or(""), levels);
    EXPECT_EQ(engine::Files::ReadFile(h.Data("notes.tmp-x")).value_or(""), "mine");
    EXPECT_EQ(engine::Files::ReadFile(h.Data("GameState/keep.tmp-1-")).value_or(""), "mine");
}
