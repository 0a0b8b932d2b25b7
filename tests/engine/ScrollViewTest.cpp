#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ContentSizeFitter.h"
#include "engine/InputSystem.h"
#include "engine/LayoutElement.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// Takes presses and clicks, as a button does.
class Tappable : public Component, public PointerHandler {
public:
    bool IsRaycastTarget() const override { return true; }
    unsigned PointerKinds() const override { return Down | Up | Click; }
    void OnPointerClick(const PointerEvent&) override { ++Clicks; }
    int Clicks = 0;
};

// A 200 x 300 viewport in the middle of the canvas (x 400..600, y 350..650) showing the top of
// a 200 x 1000 vertical list.
class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        root.SetRootRect({1000, 1000});
        viewport.Place({0.5f, 0.5f}, {0, 0}, {200, 300});
        content.Place({0, 1}, {0, 0}, {200, 1000}, {0, 1});
        scroll.SetHorizontal(false);
        Frame();
    }

    void Frame(double dt = 1.0 / 45) {
        clock.Advance(dt);
        root.RunLateUpdate(clock.Time());
    }
    static PointerEvent At(Vec2 p) { return PointerEvent{p, {0, 0}, p, nullptr}; }
    float Y() const { return content.AnchoredPosition().y; }

    Node root{"Root"};
    Clock clock;
    Node& viewport = root.AddChild("Viewport");
    Node& content = viewport.AddChild("Content");
    ScrollView& scroll = viewport.AddComponent<ScrollView>(&content);
};

TEST_F(ScrollViewTest, DragMovesContentAlongAllowedAxesOnly) {
    scroll.OnPointerDown(At({500, 500}));
    scroll.OnBeginDrag(At({500, 500}));
    scroll.OnDrag(At({530, 550}));
    EXPECT_EQ(content.AnchoredPosition(), (Vec2{0, 50}));
    scroll.OnEndDrag(At({530, 550}));
    EXPECT_NEAR(scroll.NormalizedPosition().y, 1 - 50.f / 700, 1e-4f);

    scroll.SetHorizontal(true);
    content.SetSize({500, 1000});
    scroll.OnBeginDrag(At({500, 500}));
    scroll.OnDrag(At({440, 500}));
    EXPECT_EQ(content.AnchoredPosition(), (Vec2{-60, 50}));
    EXPECT_NEAR(scroll.NormalizedPosition().x, 60.f / 300, 1e-4f);
}

TEST_F(ScrollViewTest, ElasticPullPastTheEndResistsAndSpringsBack) {
    scroll.OnBeginDrag(At({500, 500}));
    scroll.OnDrag(At({500, 400})); // pull the list's top 100 units down
    float first = Y();
    EXPECT_LT(first, -20);
    EXPECT_GT(first, -50); // well short of the finger
    scroll.OnDrag(At({500, 300}));
    EXPECT_LT(Y(), first);
    EXPECT_GT(Y() - first, first); // the second 100 units give less than the first
    scroll.OnEndDrag(At({500, 300}));

    float previous = Y();
    for (int i = 0; i < 45; ++i) {
        Frame();
        EXPECT_GE(Y(), previous) << "frame " << i; // straight back, no wobble
        EXPECT_LE(Y(), 0) << "frame " << i;         // and no overshoot
        previous = Y();
    }
    EXPECT_NEAR(Y(), 0, 0.01f);
    EXPECT_EQ(scroll.Velocity(), (Vec2{0, 0}));

    // The same from past the bottom end.
    scroll.SetNormalizedPosition(1, -0.2f);
    EXPECT_NEAR(Y(), 840, 0.01f);
    for (int i = 0; i < 45; ++i) Frame();
    EXPECT_NEAR(Y(), 700, 0.01f);
}

TEST_F(ScrollViewTest, ClampedContentNeverPassesItsEnds) {
    scroll.SetMovementType(ScrollView::Movement::Clamped);
    scroll.OnBeginDrag(At({500, 500}));
    scroll.OnDrag(At({500, 400}));
    EXPECT_EQ(Y(), 0);
    scroll.OnDrag(At({500, 1500}));
    EXPECT_EQ(Y(), 700);
    scroll.OnEndDrag(At({500, 1500}));

    scroll.SetNormalizedPosition(1, 0.5f);
    scroll.SetVelocity({0, 5000});
    for (int i = 0; i < 30; ++i) {
        Frame();
        EXPECT_LE(Y(), 700);
    }
    EXPECT_EQ(Y(), 700);
}

TEST_F(ScrollViewTest, ReleasedDragGlidesAndSlowsDownOnRealTimeWhilePaused) {
    content.SetSize({200, 5000});
    clock.SetTimeScale(0); // game paused
    scroll.OnBeginDrag(At({500, 400}));
    for (int i = 1; i <= 10; ++i) {
        scroll.OnDrag(At({500, 400 + 20.f * i}));
        Frame();
    }
    scroll.OnEndDrag(At({500, 600}));
    float releasedAt = Y();
    float speed = scroll.Velocity().y;
    EXPECT_EQ(releasedAt, 200);
    EXPECT_GT(speed, 700); // the drag ran at 900 units a second

    for (int i = 0; i < 45; ++i) Frame();
    EXPECT_GT(Y(), releasedAt + 200);
    EXPECT_NEAR(scroll.Velocity().y, speed * 0.135f, speed * 0.01f); // one second of slowing down

    for (int i = 0; i < 45 * 5; ++i) Frame();
    EXPECT_EQ(scroll.Velocity().y, 0);
    float rest = Y();
    Frame();
    EXPECT_EQ(Y(), rest);

    // A press stops a glide; without inertia a release stops at once.
    scroll.SetVelocity({0, 500});
    scroll.OnPointerDown(At({500, 500}));
    EXPECT_EQ(scroll.Velocity().y, 0);
    scroll.SetInertia(false);
    scroll.OnBeginDrag(At({500, 400}));
    scroll.OnDrag(At({500, 420}));
    Frame();
    scroll.OnEndDrag(At({500, 420}));
    float stopped = Y();
    Frame();
    EXPECT_EQ(Y(), stopped);
}

TEST_F(ScrollViewTest, NormalizedPositionAndValueChanged) {
    std::vector<Vec2> seen;
    Subscription sub = scroll.OnValueChanged.Subscribe([&](Vec2 v) { seen.push_back(v); });

    EXPECT_EQ(scroll.NormalizedPosition().y, 1); // a list starts at its top
    scroll.SetNormalizedPosition({0, 0});
    EXPECT_NEAR(Y(), 700, 0.01f);
    scroll.SetNormalizedPosition(1, 0.5f);
    EXPECT_NEAR(Y(), 350, 0.01f);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.5f, 1e-5f);
    EXPECT_TRUE(seen.empty()); // reported in the late update

    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].y, 0.5f, 1e-5f);
    Frame();
    EXPECT_EQ(seen.size(), 1u); // nothing moved
    EXPECT_NEAR(Y(), 350, 0.01f);

    content.SetSize({200, 1700}); // longer list, same place: the position reads differently
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].y, 1 - 350.f / 1400, 1e-5f);
}

TEST_F(ScrollViewTest, ScrollToBringsAChildIntoViewByTheShortestMove) {
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    content.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    (void)list;
    std::vector<Node*> items;
    for (int i = 0; i < 20; ++i) {
        Node& item = content.AddChild("Item" + std::to_string(i));
        item.SetSize({200, 100});
        items.push_back(&item);
    }
    // Right after building: the list's layout is brought up to date first.
    scroll.ScrollTo(*items[5]);
    EXPECT_NEAR(content.Size().y, 2000, 0.01f);
    EXPECT_NEAR(Y(), 300, 0.01f); // item 5's bottom edge at the view's bottom
    scroll.ScrollTo(*items[2]);
    EXPECT_NEAR(Y(), 200, 0.01f); // its top edge at the view's top
    scroll.ScrollTo(*items[3]);
    EXPECT_NEAR(Y(), 200, 0.01f); // already in view: no move
    scroll.ScrollTo(*items[19]);
    EXPECT_NEAR(Y(), 1700, 0.01f);

    items[7]->SetSize({200, 400}); // taller than the view: its top edge shows
    scroll.ScrollTo(*items[7]);
    EXPECT_NEAR(Y(), 700, 0.01f);

    // Something hanging below the list's end is not scrolled to beyond that end.
    Node& badge = content.AddChild("Badge");
    badge.AddComponent<LayoutElement>().SetIgnoreLayout(true);
    badge.Place({0, 0}, {0, -250}, {50, 50}, {0, 0});
    scroll.ScrollTo(badge);
    EXPECT_NEAR(Y(), 2000, 0.01f);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(Y(), 2000, 0.01f);
}

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsInsteadOfClicking) {
    Node& buttonNode = content.AddChild("Button");
    buttonNode.Place({0.5f, 1}, {0, -150}, {200, 100});
    auto& button = buttonNode.AddComponent<Tappable>();
    InputSystem input(root);

    input.PointerDown({500, 500});
    input.PointerMove({500, 505});
    input.PointerMove({500, 515}); // past the drag threshold: the scroll view takes over here
    input.PointerMove({500, 560});
    input.PointerUp({500, 560});
    EXPECT_EQ(button.Clicks, 0);
    EXPECT_NEAR(Y(), 45, 0.01f);

    input.PointerDown({500, 560});
    input.PointerUp({500, 562});
    EXPECT_EQ(button.Clicks, 1);
    EXPECT_NEAR(Y(), 45, 0.01f);
}

TEST_F(ScrollViewTest, TheWheelScrollsWhereThePointerIsAndStopsAtTheEnds) {
    Node& buttonNode = content.AddChild("Button");
    buttonNode.Place({0.5f, 1}, {0, -150}, {200, 100});
    buttonNode.AddComponent<Tappable>();
    InputSystem input(root);
    // Turned towards the player over an item, and over the gap below it: the list moves up.
    input.Wheel({500, 500}, {0, -60});
    EXPECT_NEAR(Y(), 60, 0.01f);
    input.Wheel({500, 380}, {0, -60});
    EXPECT_NEAR(Y(), 120, 0.01f);
    // Never past an end, and no spring to settle afterwards.
    input.Wheel({500, 500}, {0, -5000});
    EXPECT_NEAR(Y(), 700, 0.01f);
    input.Wheel({500, 500}, {0, 5000});
    EXPECT_NEAR(Y(), 0, 0.01f);
    Frame();
    EXPECT_NEAR(Y(), 0, 0.01f);
    // Outside the view, or across the axis it does not scroll, nothing moves.
    input.Wheel({100, 100}, {0, -60});
    input.Wheel({500, 500}, {-60, 0});
    EXPECT_NEAR(Y(), 0, 0.01f);
    EXPECT_NEAR(content.AnchoredPosition().x, 0, 0.01f);
}

} // namespace
