/*
 * Builds small node trees and checks layout, lookup, activity, ordering and teardown through the
 * results they give. The tests share a pattern: a root gets a rectangle when geometry matters,
 * children are added by reference, and Destroy only marks a node until CollectDestroyed runs on
 * the root. Small components count or log the calls they receive, which makes callback and
 * destruction order visible. The scene test drives loading by hand, one Update at a time.
 */
#include <gtest/gtest.h>

#include "engine/Node.h"

using namespace engine;

namespace {


void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.w, w, 1e-3);
    EXPECT_NEAR(r.h, h, 1e-3);
}

} // namespace

// The expected rectangles show the rules: x and y name the lower-left corner, y grows upwards, and
// sizeDelta is added to the span between the anchors. In the stretched fourth case the anchors
// span 720 by 1280, so a delta of (-20, -40) gives 700 by 1240, centred at (10, 20). In the second
// case the pivot is the top edge, so y is 1280 - 20 - 50 = 1210.
TEST(Node, AnchorsPivotAndPositionPlaceTheRectangle) {
    Node root("Root");
    root.SetRootRect({720, 1280});
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected; // canvas bounds
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615, 100, 50}},
        {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 1210, 100, 50}},
        {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 40}, {675, 5, 40, 40}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 700, 1240}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 80}, {0, 100, 720, 80}},
    };
    for (const auto& c : cases) {
        Node& n = root.AddChild("N");
        n.SetAnchors(c.anchorMin, c.anchorMax);
        n.SetPivot(c.pivot);
        n.SetSizeDelta(c.sizeDelta);
        n.SetAnchoredPosition(c.position);
        Rect b = n.CanvasBounds();
        ExpectRect(b, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
        // Destroy alone leaves the node among the children, so the collection is what empties the
        // root before the next case.
        n.Destroy();
        root.CollectDestroyed();
    }
}

TEST(Node, ScaleRotationAndNestingComposeIntoCanvasSpace) {
    Node root("Root");
    root.SetRootRect({720, 1280});
    Node& parent = root.AddChild("Parent");
    parent.Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    parent.SetLocalScale(2);
    Node& child = parent.AddChild("Child");
    child.Place({1, 1}, {0, 0}, {10, 10}); // at the parent's upper-right corner
    Vec2 p = child.CanvasPosition();
    // The parent's centre is (360, 640). Its corner lies 100 units away on each axis, and scale 2
    // makes that 200.
    EXPECT_NEAR(p.x, 360 + 200, 1e-3);
    EXPECT_NEAR(p.y, 640 + 200, 1e-3);
    parent.SetRotation(90);
    p = child.CanvasPosition();
    // A positive angle turns counter-clockwise, taking the corner offset (200, 200) to (-200,
    // 200).
    EXPECT_NEAR(p.x, 360 - 200, 1e-2);
    EXPECT_NEAR(p.y, 640 + 200, 1e-2);
    // Canvas to local undoes it.
    Vec2 back = child.CanvasToLocal(p);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST(Node, FindPathsSiblingOrderReparentAndDeferredDestroy) {
    Node root("Root");
    root.SetRootRect({100, 100});
    Node& a = root.AddChild("A");
    Node& b = a.AddChild("B");
    Node& c = root.AddChild("C");
    // Paths start below the node that is asked, so "Root" appears neither in the lookup nor in
    // Path().
    EXPECT_EQ(root.Find("A/B"), &b);
    EXPECT_EQ(b.Path(), "A/B");
    EXPECT_EQ(root.Find("A/X"), nullptr);

    c.SetSiblingIndex(0);
    EXPECT_EQ(root.Child(0), &c);
    b.SetParent(c);
    EXPECT_EQ(root.Find("C/B"), &b);
    EXPECT_EQ(a.ChildCount(), 0u);

    // A weak pointer observes the lifetime without extending it; holding a shared one here would
    // keep it from expiring.
    std::weak_ptr<void> life = b.Lifetime();
    b.Destroy();
    EXPECT_TRUE(life.expired());            // bound tweens stop at once
    EXPECT_EQ(root.Find("C/B"), nullptr);   // and the name is free again
    EXPECT_EQ(c.ChildCount(), 1u);          // the node itself goes at the end of the frame
    root.CollectDestroyed();
    EXPECT_EQ(c.ChildCount(), 0u);
}

namespace {
// Counts callbacks, so a repeated or missing notice shows up as a wrong number.
struct Probe : Component {
    int enabled = 0, disabled = 0, updates = 0;
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
    void Update(const FrameTime&) override { ++updates; }
};
} // namespace

TEST(Node, ActivityReachesComponentsThroughTheHierarchy) {
    Node root("Root");
    Node& parent = root.AddChild("P");
    Node& child = parent.AddChild("C");
    auto& probe = child.AddComponent<Probe>();
    // Adding a component to an active node enables it at once, with no update in between.
    EXPECT_EQ(probe.enabled, 1);
    parent.SetActive(false);
    EXPECT_EQ(probe.disabled, 1);
    EXPECT_FALSE(child.ActiveInHierarchy());
    child.SetActive(false); // already off in the tree: no second notice
    parent.SetActive(true);
    // The child's own flag is now off, so switching the parent back on must not enable the probe.
    EXPECT_EQ(probe.enabled, 1);
    child.SetActive(true);
    EXPECT_EQ(probe.enabled, 2);
    FrameTime t;
    root.RunUpdate(t);
    parent.SetActive(false);
    root.RunUpdate(t);
    // Only the first RunUpdate counts: the second runs with the parent inactive, which shuts out
    // the whole subtree.
    EXPECT_EQ(probe.updates, 1);
}

#include "engine/SceneManager.h"

TEST(SceneManager, PathsReachTheSceneOnScreenWhileTheNextOneIsBuilt) {
    Node canvas("Canvas");
    canvas.SetRootRect({720, 1280});
    SceneManager scenes(canvas);
    // A scene is a list of build steps that receive its root. Load has run them by the time it
    // returns, while LoadAsync leaves them to Update, one step per call here.
    scenes.Load("first", {[](Node& root) { root.AddChild("Title"); }});
    Node* firstTitle = canvas.Find("Scene/Title");
    ASSERT_NE(firstTitle, nullptr);
    scenes.LoadAsync("second", {[](Node& root) { root.AddChild("Title"); }, [](Node&) {}});
    scenes.Update(); // first step built, one to go
    EXPECT_TRUE(scenes.IsLoading());
    EXPECT_NEAR(scenes.LoadProgress(), 0.5f, 1e-6);
    // By now the second scene's first step has added its own "Title", yet the path still has to
    // give the old pointer.
    EXPECT_EQ(canvas.Find("Scene/Title"), firstTitle);
    scenes.Update();
    EXPECT_FALSE(scenes.IsLoading());
    canvas.CollectDestroyed();
    Node* secondTitle = canvas.Find("Scene/Title");
    ASSERT_NE(secondTitle, nullptr);
    EXPECT_TRUE(secondTitle->ActiveInHierarchy());
    EXPECT_EQ(scenes.CurrentName(), "second");
}

namespace {
// Logs its name on destruction. The log is held by reference, so it must outlive every node
// carrying a Recorder.
struct Recorder : Component {
    Recorder(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    ~Recorder() override { _log.push_back(_name); }
    std::vector<std::string>& _log;
    std::string _name;
};
} // namespace

TEST(Node, SiblingsGoLastFirstSoLaterOnesMayUseEarlierOnesToTheEnd) {
    std::vector<std::string> log;
    {
        Node root("Root");
        root.AddChild("Services").AddComponent<Recorder>(log, "services");
        root.AddChild("Screen").AddComponent<Recorder>(log, "screen");
        Node& parent = root.AddChild("Parent");
        parent.AddChild("A").AddComponent<Recorder>(log, "a");
        parent.AddChild("B").AddComponent<Recorder>(log, "b");
        // A is marked before B, yet B is destroyed first: the order follows sibling position, not
        // the order of the Destroy calls. Child(1) is still B because marking A does not shift the
        // indices.
        parent.Child(0)->Destroy();
        parent.Child(1)->Destroy();
        root.CollectDestroyed();
        EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
        log.clear();
    }
    // Leaving the block destroys the root, and its children go last to first without any Destroy
    // call.
    EXPECT_EQ(log, (std::vector<std::string>{"screen", "services"}));
}

// One pass puts the listed children first in their order and keeps the rest in theirs; a node
// listed twice, a null or another parent's child changes nothing more.
TEST(NodeOrder, ListedChildrenComeFirstAndTheRestKeepTheirOrder) {
    Node root("Root");
    Node& other = root.AddChild("Other");
    Node& parent = root.AddChild("Parent");
    const char* const childNames[5] = {"C0", "C1", "C2", "C3", "C4"};
    Node* c[5];
    for (int i = 0; i < 5; ++i) c[i] = &parent.AddChild(childNames[i]);
    // Writes the current order as names, each followed by a space, which is why the expected
    // strings end in one.
    auto names = [&] {
        std::string s;
        for (auto& child : parent.Children()) {
            s.append(child->Name());
            s.push_back(' ');
        }
        return s;
    };
    struct Case {
        std::vector<Node*> First;
        const char* Expected;
    } cases[] = {
        {{c[3], c[1]}, "C3 C1 C0 C2 C4 "},
        {{c[0], c[0], nullptr, &other}, "C0 C3 C1 C2 C4 "},
        {{c[4], c[3], c[2], c[1], c[0]}, "C4 C3 C2 C1 C0 "},
        {{}, "C4 C3 C2 C1 C0 "},
    };
    // The cases share one parent, so each starts from the order the previous one left. The second
    // starts at C3 C1 C0 C2 C4 and moves only C0 to the front; the empty list keeps the third
    // result.
    for (const Case& t : cases) {
        parent.OrderChildren(t.First);
        EXPECT_EQ(names(), t.Expected);
    }
    EXPECT_EQ(c[2]->SiblingIndex(), 2);
    // Listing Other did not move it under Parent.
    EXPECT_EQ(root.Children().size(), 2u);
}
