// The reused capsule blocks of the eraser and the puck: a dropped capsule's block is taken by
// the next one, the list keeps only so many and only blocks of the capsule's own size, and a
// whole puck shot makes its frames' capsules from the reused blocks.
#include <memory>
#include <vector>

#include "CoverTestSupport.h"
#include "picture/CapsuleDrawAnim.h"
#include "picture/modes/PanelPuckController.h"
#include "picture/modes/PuckController.h"
#include "picture/PrimitiveDrawer.h"
#include "PictureSceneSupport.h"

using namespace picture_test;

namespace {
// A capsule with more fields than the pool's blocks hold.
class TaggedCapsule final : public CapsuleDrawAnim {
public:
    using CapsuleDrawAnim::CapsuleDrawAnim;
    int Tag[16] = {};
};

std::unique_ptr<IDrawAnim> Capsule(PixelBuffer& b, engine::Vec2 a, engine::Vec2 c, float r = 5) {
    return std::make_unique<CapsuleDrawAnim>(b, a, c, r);
}
} // namespace

TEST(CapsulePool, ADroppedCapsulesBlockIsTakenByTheNextAndDrawsItsOwnCapsule) {
    PixelBuffer cover = cover_test::MakeBuffer(64, 48), expected = cover;
    Capsule(cover, {1, 1}, {2, 2}).reset(); // at least one block parked
    const size_t heap = CapsuleDrawAnim::HeapBlocks();

    auto first = Capsule(cover, {10, 10}, {40, 20});
    const void* block = first.get();
    first->Update(0.f);
    EXPECT_TRUE(first->IsComplete());
    first.reset();
    auto second = Capsule(cover, {30, 35}, {50, 30}, 7);
    EXPECT_EQ(second.get(), block);
    EXPECT_FALSE(second->IsComplete()); // a fresh capsule, not the old one's state
    second->Update(0.f);
    second.reset();

    PrimitiveDrawer::DrawCapsule(expected, {10, 10}, {40, 20}, 5);
    PrimitiveDrawer::DrawCapsule(expected, {30, 35}, {50, 30}, 7);
    EXPECT_EQ(cover_test::FirstDifference(cover, expected), -1);
    EXPECT_EQ(cover.OpenCount(), expected.OpenCount());
    EXPECT_EQ(CapsuleDrawAnim::HeapBlocks(), heap);
}

TEST(CapsulePool, KeepsAtMostItsLimitAndOnlyBlocksOfItsOwnSize) {
    PixelBuffer cover = cover_test::MakeBuffer(16, 16);
    // More pending at once than the list keeps: all are dropped, the list is full, and as
    // many again come without the heap.
    std::vector<std::unique_ptr<IDrawAnim>> pending;
    for (size_t i = 0; i < CapsuleDrawAnim::MaxFreeBlocks + 5; ++i) pending.push_back(Capsule(cover, {1, 1}, {3, 3}));
    pending.clear();
    EXPECT_EQ(CapsuleDrawAnim::FreeBlocks(), CapsuleDrawAnim::MaxFreeBlocks);
    const size_t heap = CapsuleDrawAnim::HeapBlocks();
    for (size_t i = 0; i < CapsuleDrawAnim::MaxFreeBlocks; ++i) pending.push_back(Capsule(cover, {1, 1}, {3, 3}));
    EXPECT_EQ(CapsuleDrawAnim::HeapBlocks(), heap);
    EXPECT_EQ(CapsuleDrawAnim::FreeBlocks(), 0u);
    pending.clear();

    // A larger derived capsule never takes a parked block, nor parks its own.
    const size_t parked = CapsuleDrawAnim::FreeBlocks();
    std::unique_ptr<IDrawAnim> tagged = std::make_unique<TaggedCapsule>(cover, engine::Vec2{2, 2}, engine::Vec2{9, 9}, 2.f);
    EXPECT_EQ(CapsuleDrawAnim::FreeBlocks(), parked);
    tagged->Update(0.f);
    EXPECT_TRUE(tagged->IsComplete());
    tagged.reset();
    EXPECT_EQ(CapsuleDrawAnim::FreeBlocks(), parked);
    EXPECT_EQ(CapsuleDrawAnim::HeapBlocks(), heap);
}

TEST_F(PictureScene, APuckShotMakesItsTrackFromReusedCapsules) {
    modes.SetMode(GameModeController::GameMode::Puck);
    StartLevel();
    auto* panel = dynamic_cast<PanelPuckController*>(Hidden().Panel());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->Puck());
    PuckController& puck = *panel->Puck();
    ImageClickInfo away;
    away.ClickPoint = {puck.Position().x - 40, puck.Position().y - 30};
    puck.StartMove(away);
    Frames(3); // the first frames of the shot fill the list
    const size_t heap = CapsuleDrawAnim::HeapBlocks();
    const int open = Cover().OpenCount();
    Frames(20);
    EXPECT_TRUE(puck.IsSliding());
    EXPECT_GT(Cover().OpenCount(), open); // still erasing its track
    EXPECT_EQ(CapsuleDrawAnim::HeapBlocks(), heap);
}
