// The owned packs' row on the headless main screen: its arrow buttons and the completion
// badge of a finished pack.
#include "e2e/FlowHarness.h"
#include "engine/CanvasGroup.h"
#include "engine/InputSystem.h"
#include "packs/CompletedPackView.h"
#include "packs/ScrollButtonController.h"
#include "packs/ScrollPackController.h"

namespace {
using namespace flow_test;

class PackRow : public FlowHarness {
protected:
    MainController& Main() { return *dynamic_cast<MainController*>(h.Context().MainController); }
    engine::Node& Content() { return *h.Find("Main/Row/Content"); }
    engine::Node& Viewport() { return *h.Find("Main/Row"); }
    ScrollButtonController& Arrow(const char* side) {
        return *h.Find(std::string("Main/Row/") + side)->GetComponent<ScrollButtonController>();
    }
    float Alpha(const char* side) { return Arrow(side).Group->Alpha(); }
    float X() { return Content().AnchoredPosition().x; }
    // Owns every pack on sale, so that the row is wider than the screen.
    void OwnThePacksOnSale() {
        for (const auto& pack : Main().PacksManager()->Packs()) {
            if (pack->Purchased() || pack->Hidden() || !pack->View()) continue;
            pack->SetPurchased(true);
            Main().Lists()->PlaceCard(*pack);
        }
        h.Step(2);
    }
    engine::Vec2 CentreOf(const char* side) {
        engine::Node& node = *h.Find(std::string("Main/Row/") + side);
        return node.LocalToCanvas().Apply(node.LocalRect().Center());
    }
    void Press(const char* side) { h.runtime->Input().PointerDown(CentreOf(side)); }
    void Release() { h.runtime->Input().PointerUp(h.runtime->Input().PointerPosition()); }
};

TEST_F(PackRow, TheArrowsStepTheRowAndHideAtItsEnds) {
    // At the start the row shows its left end: the left arrow is hidden and lets taps through
    // to the cards; the right one shows only when the row is wider than the screen (the weekly
    // event's card makes three owned cards on a first start).
    WaitForMainScreen();
    h.Step(2);
    EXPECT_EQ(Alpha("Left"), 0.f);
    EXPECT_NE(h.runtime->Input().PressReceiver(CentreOf("Left")), h.Find("Main/Row/Left"));
    EXPECT_EQ(Alpha("Right"), Content().Size().x > Viewport().Size().x ? 1.f : 0.f);

    OwnThePacksOnSale();
    ASSERT_GT(Content().Size().x, Viewport().Size().x + 100);
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(Alpha("Left"), 0.f) << "the row shows its left end";
    EXPECT_EQ(Alpha("Right"), 1.f);
    Shot("main_row_arrows.png");

    // One frame held: one step.
    const float step = Arrow("Right").Step;
    Press("Right");
    h.Step();
    Release();
    h.Step(3);
    EXPECT_FLOAT_EQ(X(), -step);
    EXPECT_EQ(Alpha("Left"), 1.f);
    EXPECT_EQ(Alpha("Right"), 1.f);

    // Held on: the row goes on to its right end, and no further.
    Press("Right");
    ASSERT_TRUE(h.RunUntil([this] { return Arrow("Right").AtEnd(); }, 10));
    h.Step(5);
    EXPECT_FLOAT_EQ(X() + Content().Size().x, Viewport().Size().x);
    Release();
    h.Step();
    EXPECT_EQ(Alpha("Right"), 0.f);
    EXPECT_EQ(Alpha("Left"), 1.f);
    EXPECT_NE(h.runtime->Input().PressReceiver(CentreOf("Right")),
              h.Find("Main/Row/Right"))
        << "a hidden arrow takes no press";
    Shot("main_row_end.png");

    // And back to the left end.
    const float far = X();
    Press("Left");
    h.Step();
    EXPECT_FLOAT_EQ(X(), far + step);
    ASSERT_TRUE(h.RunUntil([this] { return Arrow("Left").AtEnd(); }, 10));
    Release();
    h.Step();
    EXPECT_FLOAT_EQ(X(), 0.f);
    EXPECT_EQ(Alpha("Left"), 0.f);
    EXPECT_EQ(Alpha("Right"), 1.f);
}

TEST_F(PackRow, TheCompletionBadgeFadesInWhenThePackIsFinished) {
    WaitForMainScreen();
    std::shared_ptr<Pack> animals = Main().PacksManager()->FindPack("animals");
    ASSERT_TRUE(animals && animals->View());
    PackView& card = *animals->View();
    CompletedPackView& badge = *card.Completed;
    EXPECT_FALSE(card.Done->ActiveSelf());

    Saves().SetCurrentLevelPack("animals", 101);
    Main().Lists()->RefreshProgress(*animals);
    EXPECT_EQ(h.TextAt("Main/Row/Content/" + card.GetNode().Name() + "/Face/Progress"), "100%");
    ASSERT_TRUE(card.Done->ActiveSelf());
    EXPECT_EQ(badge.Group->Alpha(), 0.f);
    h.Seconds(badge.Duration / 2);
    EXPECT_GT(badge.Group->Alpha(), 0.2f);
    EXPECT_LT(badge.Group->Alpha(), 0.95f);
    h.Seconds(badge.Duration / 2 + 0.05);
    EXPECT_EQ(badge.Group->Alpha(), 1.f);
    Shot("main_row_badge.png");
    // Shown again (a card coming back into view): the badge stays, it does not fade again.
    Main().Lists()->RefreshProgress(*animals);
    h.Step();
    EXPECT_EQ(badge.Group->Alpha(), 1.f);

    // Below 100% there is no badge: one level short of the pack's 75.
    Saves().SetCurrentLevelPack("animals", 74);
    Main().Lists()->RefreshProgress(*animals);
    EXPECT_EQ(h.TextAt("Main/Row/Content/" + card.GetNode().Name() + "/Face/Progress"), "98%");
    EXPECT_FALSE(card.Done->ActiveSelf());
}

} // namespace
