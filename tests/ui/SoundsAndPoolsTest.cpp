// Sounds over the content's recordings and pooled players; the pool pattern itself.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/TempDir.h"
#include "ui/BasePool.h"
#include "ui/PoolController.h"
#include "ui/PoolItem.h"
#include "ui/Sound.h"
#include "ui/Sounds.h"

namespace {

// A headless runtime with Sounds and a player pool under a scene node.
class SoundsFixture : public ::testing::Test {
protected:
    // The order matters: the pool needs its parent node, Fill needs the pool, and Sounds is handed
    // the raw pool pointer, so the pool must exist by then and outlive its use.
    void SetUp() override {
        engine::RuntimeOptions ro;
        std::string error;
        runtime = engine::Runtime::Create(ro, &error);
        ASSERT_TRUE(runtime) << error;
        root = &runtime->Canvas().AddChild("Test");
        pools = &root->AddChild("Pools");
        pool = std::make_unique<BasePool<Sound>>(
            [this](engine::Node& parent) -> Sound& {
                Sound& s = parent.AddChild("Sound").AddComponent<Sound>();
                s.Delay = 0.2f;
                // The lambda reads the pool member when a player comes back, not now, because the
                // member is assigned only after the constructor of BasePool has finished.
                s.ReturnToPool = [this](Sound& back) { pool->Push(back); };
                return s;
            },
            *pools, 2);
        // Makes the two idle players that the IdleCount checks start from: 2 means all are home, 1
        // means one is out.
        pool->Fill();
        sounds = &root->AddComponent<Sounds>();
        sounds->Setup(nullptr, pool.get(), &runtime->GetAudio());
    }
    // Runs whole ticks of 1/45 second, so the time is rounded up: Step(0.1) makes five ticks,
    // about 0.111 seconds.
    void Step(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 45) runtime->Step(1.0 / 45);
    }
    std::vector<std::string> LoadContent() {
        return sounds->Load(engine::Files::JoinPath(GLIMMO_CONTENT_DIR, "sounds"));
    }

    std::unique_ptr<engine::Runtime> runtime;
    engine::Node* root = nullptr;
    engine::Node* pools = nullptr;
    // Declared after runtime, so it is destroyed before the runtime that owns the nodes of its
    // players.
    std::unique_ptr<BasePool<Sound>> pool;
    Sounds* sounds = nullptr;
};

} // namespace

TEST_F(SoundsFixture, EveryCueAndEveryModeHasRecordingsThatLoad) {
    std::vector<std::string> problems = LoadContent();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const std::string& cue : Sounds::CueNames()) EXPECT_FALSE(sounds->CueByName(cue)->empty()) << cue;
    for (auto mode : GameModeController::AllModes()) EXPECT_FALSE(sounds->modeSounds[mode].empty());
    EXPECT_GE(sounds->TabChars.size(), 2u); // random variants
}

TEST_F(SoundsFixture, AOneShotPlaysARandomVariantAndItsPlayerReturnsAfterTheDelay) {
    LoadContent();
    size_t asked = 0;
    // Replaces the random pick with the last variant and notes how many were on offer, which makes
    // the recorded name predictable.
    sounds->RandomIndex = [&](size_t count) {
        asked = count;
        return count - 1;
    };
    Sound* player = sounds->TabCharOnClick();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(asked, sounds->TabChars.size());
    ASSERT_FALSE(runtime->GetAudio().Recorded().empty());
    EXPECT_EQ(runtime->GetAudio().Recorded().back().Name, sounds->TabChars.back()->Name());
    EXPECT_EQ(pool->IdleCount(), 1u);
    Step(0.1);
    EXPECT_EQ(pool->IdleCount(), 1u); // the delay has not passed
    // Together with the step before, more than 0.3 seconds have run, past the 0.2 second Delay set
    // in SetUp, so both players are idle again.
    Step(0.2);
    EXPECT_EQ(pool->IdleCount(), 2u);
    // A pick outside the range is kept inside it.
    sounds->RandomIndex = [](size_t count) { return count + 5; };
    EXPECT_NE(sounds->RemoveOnClick(), nullptr);
}

TEST_F(SoundsFixture, WithSoundOffNoPlayerLeavesThePool) {
    LoadContent();
    int events = 0;
    auto sub = sounds->OnActivityChanged.Subscribe([&](bool) { ++events; });
    // Sound is on from the start, so only a real change may reach the subscriber; the count goes
    // from 0 to 1 at the switch below.
    sounds->SetActivity(true); // same value: nothing
    EXPECT_EQ(events, 0);
    sounds->SetActivity(false);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(sounds->OkOnClick(), nullptr);
    EXPECT_EQ(sounds->PictureClick(GameModeController::GameMode::Clicks), nullptr);
    EXPECT_EQ(sounds->GetClip(GameModeController::GameMode::LimitedErasure), nullptr);
    EXPECT_EQ(pool->IdleCount(), 2u);
    EXPECT_TRUE(runtime->GetAudio().Recorded().empty());
}

TEST_F(SoundsFixture, ALoopingPlayerRunsSilentlyUntilDeleted) {
    LoadContent();
    Sound* loop = sounds->GetClip(GameModeController::GameMode::LimitedErasure);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->Loop());
    EXPECT_FLOAT_EQ(loop->Volume(), 0);
    EXPECT_TRUE(loop->IsPlaying());
    // Volume is held to the range up to 1, so 3 is stored as 1.
    loop->SetVolume(3);
    EXPECT_FLOAT_EQ(loop->Volume(), 1);
    // A full second is five times the Delay, yet the player stays out: a looping player goes back
    // only through Delete.
    Step(1);
    EXPECT_EQ(pool->IdleCount(), 1u);
    loop->Delete();
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(pool->IdleCount(), 2u);
}

TEST_F(SoundsFixture, MissingOrBadRecordingsLeaveTheirCuesSilent) {
    glimmo_test::TempDir dir;
    // Each entry is bad in its own way: a file that is not there, a path that leaves the folder,
    // an empty list, and a number where modeSounds needs a structure. Load must report problems
    // and still leave the cues usable as silent ones.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(
        dir.Path("sounds.json"), R"({"Ok": ["missing.wav", "../../etc/passwd"], "Back": [], "modeSounds": 7})"));
    std::vector<std::string> problems = sounds->Load(dir.Path());
    EXPECT_FALSE(problems.empty());
    EXPECT_TRUE(sounds->Ok.empty());
    EXPECT_EQ(sounds->OkOnClick(), nullptr);
    EXPECT_EQ(sounds->BackOnClick(), nullptr);
    EXPECT_EQ(sounds->PictureClick(GameModeController::GameMode::Puck), nullptr);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("sounds.json"), "not json"));
    EXPECT_FALSE(sounds->Load(dir.Path()).empty());
    // A cue without recordings returns null before it takes a player, so none of the calls above
    // drained the pool.
    EXPECT_EQ(pool->IdleCount(), 2u);
}

TEST(BasePool, FillsPopsAndPushesAndRefusesAMissingTemplate) {
    engine::Node root("Root");
    engine::Node& parent = root.AddChild("Idle");
    // Counts the factory's calls, which tells a reused item from a new one: two come from Fill,
    // and the third Pop makes it 3.
    int made = 0;
    BasePool<PoolItem> pool(
        [&](engine::Node& p) -> PoolItem& { return p.AddChild("Item" + std::to_string(made++)).AddComponent<PoolItem>(); },
        parent, 2);
    pool.Fill();
    EXPECT_EQ(pool.IdleCount(), 2u);
    PoolItem& a = pool.Pop();
    PoolItem& b = pool.Pop();
    PoolItem& c = pool.Pop(); // the stack is empty: a new one
    EXPECT_EQ(made, 3);
    EXPECT_NE(&a, &b);
    EXPECT_TRUE(c.GetNode().ActiveSelf());
    // The item is moved away first, so the parent check below proves that Push brings it back
    // under the pool's own node.
    engine::Node& elsewhere = root.AddChild("Row");
    a.GetNode().SetParent(elsewhere);
    pool.Push(a);
    pool.Push(a); // twice: kept once
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_FALSE(a.GetNode().ActiveSelf());
    EXPECT_EQ(a.GetNode().Parent(), &parent);
    // It was the only idle item, so Pop must hand back the same object and not call the factory.
    EXPECT_EQ(&pool.Pop(), &a);

    try {
        // An empty std::function stands for the missing template; the constructor must throw at
        // once instead of failing at the first Pop.
        BasePool<PoolItem> broken({}, parent, 1);
        FAIL() << "a pool without a template was made";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "gamePrefab");
    }
}
