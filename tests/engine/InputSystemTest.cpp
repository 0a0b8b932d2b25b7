/*
 * Drives an InputSystem over a small node tree with simulated pointer and back events, then checks
 * which node receives them. The fixture puts a button in the middle of a 720x1280 root and counts
 * its clicks, and each test presses that spot under different conditions. A click needs a press
 * and a release over the button, with input on and no drag in between.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/Node.h"

using namespace engine;

namespace {

struct DragProbe : Component, PointerHandler {
    int begins = 0, drags = 0, ends = 0;
    unsigned PointerKinds() const override { return BeginDrag | Drag | EndDrag; }
    void OnBeginDrag(const PointerEvent&) override { ++begins; }
    void OnDrag(const PointerEvent&) override { ++drags; }
    void OnEndDrag(const PointerEvent&) override { ++ends; }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() : input(root) {
        root.SetRootRect({720, 1280});
        Node& b = root.AddChild("Button");
        b.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
        b.AddComponent<Image>(Color::White());
        button = &b.AddComponent<Button>();
        // The handler writes to the fixture, so the Subscription is kept as a fixture member
        // beside the counter.
        clicks = button->OnClick.Subscribe([this] { ++clicked; });
        Node& label = b.AddChild("Label"); // a child without its own handler
        label.Place({0.5f, 0.5f}, {0, 0}, {50, 20});
        label.AddComponent<Image>(Color::Black());
    }
    // Must stay declared before `input`, whose initialiser takes the root.
    Node root{"Root"};
    InputSystem input;
    Button* button = nullptr;
    Subscription clicks;
    int clicked = 0;
    Vec2 centre{360, 640};
};

} // namespace

TEST_F(InputTest, ReleaseOverTheButtonClicksAndAPressInsideAChildReachesIt) {
    input.PointerDown(centre);
    EXPECT_LT(button->GetNode().LocalScale().x, 1.f); // pressed look
    input.PointerUp(centre);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(button->GetNode().LocalScale().x, 1.f);
    EXPECT_EQ(input.PressReceiver(centre), &button->GetNode());
    EXPECT_EQ(input.HitTest(centre)->Name(), "Label");
}

TEST_F(InputTest, ReleaseElsewhereOrInputOffDoesNotClick) {
    input.PointerDown(centre);
    // The button covers x 260 to 460 and y 590 to 690, so this release is well outside it.
    input.PointerUp({10, 10});
    input.SetEnabled(false);
    input.PointerDown(centre);
    input.PointerUp(centre);
    int backs = 0;
    auto s = input.OnBack.Subscribe([&] { ++backs; });
    input.Back();
    EXPECT_EQ(backs, 0);
    input.SetEnabled(true);
    input.Back();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(clicked, 0);
}

TEST_F(InputTest, TopMostElementTakesThePressAndGroupsSwitchInput) {
    Node& overlay = root.AddChild("Overlay");
    overlay.Stretch();
    // Added after the button, so it lies on top. It has no handler, yet it still swallows the
    // press.
    overlay.AddComponent<Image>(Color(0, 0, 0, 0.5f));
    input.PointerDown(centre);
    input.PointerUp(centre);
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(input.HitTest(centre), &overlay);

    auto& group = overlay.AddComponent<CanvasGroup>();
    group.SetBlocksInput(false); // a see-through overlay lets presses pass
    input.PointerDown(centre);
    input.PointerUp(centre);
    EXPECT_EQ(clicked, 1);

    // Takes the overlay out, so only the button's own group can stop the next click.
    overlay.SetActive(false);
    auto& buttonGroup = button->GetNode().AddComponent<CanvasGroup>();
    buttonGroup.SetInteractable(false);
    input.PointerDown(centre);
    input.PointerUp(centre);
    EXPECT_EQ(clicked, 1);
}

TEST_F(InputTest, DragGoesToTheNearestDragHandlerAndCancelsTheClick) {
    auto& drag = root.AddComponent<DragProbe>();
    root.AddComponent<Image>(Color::White());
    input.PointerDown(centre);
    input.PointerMove(centre + Vec2{3, 0}); // under the threshold: still a tap
    EXPECT_EQ(drag.begins, 0);
    // The move that crosses the threshold delivers both a begin and a drag, hence one begin but
    // two drags.
    input.PointerMove(centre + Vec2{60, 0});
    input.PointerMove(centre + Vec2{80, 0});
    // x is 440 here, still over the button, so only the drag can have cancelled the click.
    input.PointerUp(centre + Vec2{80, 0});
    EXPECT_EQ(drag.begins, 1);
    EXPECT_EQ(drag.drags, 2);
    EXPECT_EQ(drag.ends, 1);
    EXPECT_EQ(clicked, 0);
}

TEST_F(InputTest, DestroyingThePressedNodeDuringThePressIsSafe) {
    input.PointerDown(centre);
    button->GetNode().Destroy();
    // Collects the node while the pointer is still down; `button` must not be used from here on.
    root.CollectDestroyed();
    input.PointerMove(centre + Vec2{50, 0});
    input.PointerUp(centre);
    EXPECT_EQ(clicked, 0);
}
