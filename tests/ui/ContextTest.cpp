// The singleton bases, the main-thread queue, the pools of the running game and the
// built-in file transfer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/Singleton.h"
#include "engine/Files.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "persistence/SaveManager.h"
#include "tests/app/AppHarness.h"
#include "ui/LoadPackSpriteController.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/PoolController.h"
#include "ui/SafeAreaController.h"
#include "ui/SceneSingleton.h"
#include "ui/Sounds.h"

namespace {

class Counter : public SceneSingleton<Counter> {
public:
    int Value = 0;
};

class Table : public Singleton<Table> {
    friend class Singleton<Table>;
    Table() { ++Made; }

public:
    static inline int Made = 0;
    int Value = 0;
};

std::unique_ptr<engine::Runtime> MakeRuntime() {
    engine::RuntimeOptions ro;
    std::string error;
    auto runtime = engine::Runtime::Create(ro, &error);
    EXPECT_TRUE(runtime) << error;
    return runtime;
}

} // namespace

TEST(Singletons, ASceneSingletonIsFoundOrMadeUnderThePersistentRootAndForgottenWhenDestroyed) {
    auto runtime = MakeRuntime();
    // Made on demand, on a node that survives scene changes.
    Counter& made = Counter::Instance();
    EXPECT_EQ(made.GetNode().Parent(), &runtime->Scenes().Persistent());
    EXPECT_EQ(made.GetNode().Name().rfind("(singleton) ", 0), 0u);
    EXPECT_NE(made.GetNode().Name().find("Counter"), std::string::npos);
    EXPECT_EQ(&Counter::Instance(), &made);
    made.GetNode().Destroy();
    runtime->Canvas().CollectDestroyed();
    EXPECT_EQ(Counter::InstanceOrNull(), nullptr);

    // One placed in a scene is the instance.
    Counter& placed = runtime->Scenes().Current().AddChild("Holder").AddComponent<Counter>();
    EXPECT_EQ(&Counter::Instance(), &placed);
}

TEST(Singletons, PlainSingletonsAreMadeOnceAndGoneAfterDestroyAll) {
    Table::Instance().Value = 5;
    EXPECT_EQ(Table::Instance().Value, 5);
    EXPECT_EQ(Table::Made, 1);
    Singletons::DestroyAll();
    EXPECT_FALSE(Table::HasInstance());
    EXPECT_EQ(Table::Instance().Value, 0);
    EXPECT_EQ(Table::Made, 2);
    Singletons::DestroyAll();
}

TEST(Singletons, TheDispatcherRunsWorkFromOtherThreadsOnTheMainThreadInOrder) {
    auto runtime = MakeRuntime();
    MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance();
    EXPECT_EQ(MainThreadDispatcher::Current(), &dispatcher);
    std::vector<int> ran;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThreadDispatcher::Current()->Enqueue([&, i] {
                if (std::this_thread::get_id() != mainThread) offMain = true;
                ran.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    runtime->Step(1.0 / 45);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(offMain);

    // A poster kept past the dispatcher's end drops what it is given.
    auto post = dispatcher.Poster();
    dispatcher.GetNode().Destroy();
    runtime->Canvas().CollectDestroyed();
    EXPECT_EQ(MainThreadDispatcher::Current(), nullptr);
    post([&] { ran.push_back(99); });
    runtime->Step(1.0 / 45);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(Pools, TheGamesPoolsAreReadyOnceAndTakeTheTemplatesOfTheirScreens) {
    glimmo_test::AppHarness h;
    h.StartReady();
    PoolController& pools = *h.Context().PoolController;
    EXPECT_TRUE(pools.IsLoaded());
    EXPECT_EQ(pools.Tiles().IdleCount(), static_cast<size_t>(pools.TileCount));
    EXPECT_EQ(pools.SoundPlayers().IdleCount(), static_cast<size_t>(pools.SoundCount));
    EXPECT_FALSE(pools.PoolsElement()->ActiveSelf());
    int made = 0;
    pools.SetTemplate(
        PoolController::Kind::Tiles,
        [&made](engine::Node& parent) -> PoolItem& {
            ++made;
            return parent.AddChild("Tile").AddComponent<PoolItem>();
        },
        3);
    h.Step();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pools.Tiles().IdleCount(), 3u);
    EXPECT_EQ(h.Find("Pools/Tiles")->ChildCount(), 3u);
    // A tap sound borrows a player and gives it back.
    h.Context().Sounds->OkOnClick();
    EXPECT_EQ(pools.SoundPlayers().IdleCount(), static_cast<size_t>(pools.SoundCount - 1));
    h.Seconds(0.5);
    EXPECT_EQ(pools.SoundPlayers().IdleCount(), static_cast<size_t>(pools.SoundCount));
}

TEST(BuiltInFiles, ArchivesUnpackIntoTheirFoldersAndAMissingOneIsSkipped) {
    glimmo_test::TempDir dir;
    std::string data = dir.Path("data"), resources = dir.Path("res");
    ASSERT_TRUE(engine::Files::MakeDirs(resources));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("res/config"), R"({"version":"1.0.0","packs":[]})"));
    auto animals = engine::Files::ReadFile(engine::Files::JoinPath(GLIMMO_CONTENT_DIR, "animals"));
    ASSERT_TRUE(animals);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("res/animals"), *animals));
    LoadPackSpriteController files(data, resources);
    // No LocalCache and no food ship here: skipped, not failures.
    EXPECT_TRUE(files.InitFilesTransfer());
    EXPECT_TRUE(files.IsConfigFileExists());
    EXPECT_TRUE(engine::Files::Exists(dir.Path("data/animals/levels.json")));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/food")));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/temp.zip")));

    // The tutorial catalogue must ship; a damaged archive is a failure.
    EXPECT_FALSE(files.TransferenceConfigTutorial());
    EXPECT_FALSE(files.IsConfigTutorialFileExists());
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("res/food"), "PK\x03\x04 not really"));
    EXPECT_FALSE(files.TransferArchive("food"));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/temp.zip")));
}

// Unpacking goes to a staging folder synced once as a whole: a good archive replaces the
// whole old copy, a damaged one leaves the old copy as it was and no staging folder behind.
TEST(BuiltInFiles, AnArchiveReplacesTheOldCopyWholeWithAFewSyncsOrLeavesItAlone) {
    glimmo_test::TempDir dir;
    std::string data = dir.Path("data"), resources = dir.Path("res");
    ASSERT_TRUE(engine::Files::MakeDirs(resources));
    ASSERT_TRUE(engine::Files::MakeDirs(dir.Path("data/animals")));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("data/animals/stale.txt"), "old"));
    LoadPackSpriteController files(data, resources);

    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("res/animals"), "PK\x03\x04 not really"));
    EXPECT_FALSE(files.TransferArchive("animals"));
    EXPECT_EQ(engine::Files::ReadFile(dir.Path("data/animals/stale.txt")).value_or(""), "old");
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/animals.unpacking")));

    auto animals = engine::Files::ReadFile(engine::Files::JoinPath(GLIMMO_CONTENT_DIR, "animals"));
    ASSERT_TRUE(animals);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("res/animals"), *animals));
    const uint64_t syncs = engine::Files::SyncCalls();
    EXPECT_TRUE(files.TransferArchive("animals"));
    EXPECT_LE(engine::Files::SyncCalls() - syncs, 4u);
    EXPECT_TRUE(engine::Files::Exists(dir.Path("data/animals/levels.json")));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/animals/stale.txt")));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/animals.unpacking")));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/animals.old")));
}

// The first run's batch puts every built-in in place and syncs the data folder once at its
// end (the texts are synced as files, each folder as a tree), not once per transfer.
TEST(BuiltInFiles, TheFirstRunBatchSyncsTheDataFolderOnce) {
    glimmo_test::TempDir dir;
    const std::string data = dir.Path("data"), resources = dir.Path("res");
    ASSERT_TRUE(engine::Files::MakeDirs(resources));
    for (const char* name : {"LocalCache", "config", "animals", "food"}) {
        auto bytes = engine::Files::ReadFile(engine::Files::JoinPath(GLIMMO_CONTENT_DIR, name));
        ASSERT_TRUE(bytes) << name;
        ASSERT_TRUE(engine::Files::WriteFileAtomic(engine::Files::JoinPath(resources, name), *bytes));
    }
    LoadPackSpriteController files(data, resources);
    const uint64_t syncs = engine::Files::SyncCalls();
    EXPECT_TRUE(files.InitFilesTransfer());
#if defined(__linux__)
    // The catalogue file, one filesystem sync per folder, the data folder.
    EXPECT_EQ(engine::Files::SyncCalls() - syncs, 5u);
#endif
    EXPECT_TRUE(files.IsConfigFileExists());
    for (const char* path : {"animals/levels.json", "food/levels.json"})
        EXPECT_TRUE(engine::Files::Exists(engine::Files::JoinPath(data, path))) << path;
    EXPECT_FALSE(engine::Files::ListDir(engine::Files::JoinPath(data, "LocalCache")).empty());
    // Again over the copies now in place: each old folder goes only after the new one is
    // durable (its own sync of the data folder), and the result is the same.
    const uint64_t again = engine::Files::SyncCalls();
    EXPECT_TRUE(files.InitFilesTransfer());
#if defined(__linux__)
    EXPECT_EQ(engine::Files::SyncCalls() - again, 8u);
#endif
    EXPECT_TRUE(engine::Files::Exists(engine::Files::JoinPath(data, "animals/levels.json")));
    EXPECT_FALSE(engine::Files::Exists(engine::Files::JoinPath(data, "animals.old")));
}

TEST(SafeArea, PanelsMoveInsideTheUnsafeEdgesAndBackgroundsStillFillTheScreen) {
    engine::Node root("Root");
    root.SetRootRect({720, 1280});
    engine::Node& header = root.AddChild("Header");
    header.SetAnchors({0, 1}, {1, 1});
    header.SetPivot({0.5f, 1});
    header.SetSizeDelta({0, 136});
    engine::Node& footer = root.AddChild("Footer");
    footer.Place({0.5f, 0}, {0, 20}, {680, 100}, {0.5f, 0});
    engine::Node& background = root.AddChild("Background");
    background.Stretch();
    engine::Node& body = root.AddChild("Body");
    body.Stretch();
    SafeAreaController& safe = root.AddComponent<SafeAreaController>();
    safe.Panels = {&header, &footer, &body};
    safe.Backgrounds = {&background};
    safe.Apply(60, 30);
    EXPECT_FLOAT_EQ(header.CanvasBounds().Max().y, 1280 - 60);
    EXPECT_FLOAT_EQ(footer.CanvasBounds().y, 20 + 30);
    EXPECT_FLOAT_EQ(body.CanvasBounds().Max().y, 1280 - 60);
    EXPECT_FLOAT_EQ(body.CanvasBounds().y, 30);
    EXPECT_FLOAT_EQ(background.CanvasBounds().Max().y, 1280 + 60);
    EXPECT_FLOAT_EQ(background.CanvasBounds().y, -30);
    // Applying again with other insets moves by the difference only.
    safe.Apply(0, 0);
    EXPECT_FLOAT_EQ(header.CanvasBounds().Max().y, 1280);
    EXPECT_FLOAT_EQ(body.CanvasBounds().h, 1280);
}

TEST(ContextStart, ReportsTheAnalyticsDeviceIdOnceSoTheRemoteFetchNeedNotWait) {
    glimmo_test::AppHarness h;
    h.StartReady();
    EXPECT_TRUE(h.Context().SaveManager()->IsSendDeviceId());
    h.Seconds(0.5); // the analytics pump sends one record a frame
    auto lines = engine::Files::ReadFile(engine::Files::JoinPath(engine::Files::DataDir(), "analytics_metrica.jsonl"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_NE(lines->find("am_device_id"), std::string::npos);
}
