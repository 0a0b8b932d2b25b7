/*
 * Checks where row, column and grid layout groups put their children and what size they report for
 * themselves. Each test builds a node tree under a 1000x1000 root, lays it out through Rebuild,
 * ForceRebuild or a simulated frame, and compares child boxes measured from the group's upper-left
 * corner. Pivots and anchors are varied on purpose, so a result that depended on them would show
 * up. Later tests cover skipped children, groups that are switched off, change detection, and
 * nested groups whose sizes depend on each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ContentSizeFitter.h"
#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/LayoutElement.h"
#include "engine/Node.h"
#include "engine/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// A child's rectangle as the layout sees it: x from the group's left edge, y down from its
// top edge.
struct Box {
    float x, y, w, h;
};

// Maps two opposite corners of the child into the group's local space, where y grows upwards, and
// flips y by measuring down from the top edge. With the group's top at 20 and the child's at 15, y
// is 5. Two corners describe the box only while the child is not rotated against the group.
Box BoxIn(const Node& group, const Node& child) {
    Affine m = group.LocalToCanvas().Inverse() * child.LocalToCanvas();
    Rect r = child.LocalRect();
    Vec2 lo = m.Apply({r.x, r.y}), hi = m.Apply({r.x + r.w, r.y + r.h});
    Rect g = group.LocalRect();
    return {lo.x - g.x, (g.y + g.h) - hi.y, hi.x - lo.x, hi.y - lo.y};
}

// The do/while makes the checks one statement, and the name `b_` keeps the local apart from a `b`
// passed as an argument. The tolerance absorbs rounding in the matrix maths.
#define EXPECT_BOX(group, child, X, Y, W, H)            \
    do {                                                \
        Box b_ = BoxIn(group, child);                   \
        EXPECT_NEAR(b_.x, X, 0.01f) << "x of " << (child).Name(); \
        EXPECT_NEAR(b_.y, Y, 0.01f) << "y of " << (child).Name(); \
        EXPECT_NEAR(b_.w, W, 0.01f) << "w of " << (child).Name(); \
        EXPECT_NEAR(b_.h, H, 0.01f) << "h of " << (child).Name(); \
    } while (0)

// A component whose content wants a fixed size (as a text label would).
class FixedSource : public Component, public ILayoutSource {
public:
    explicit FixedSource(Vec2 size) : Size(size) {}
    Vec2 PreferredSize() override { return Size; }
    Vec2 Size;
};

// Wants a fixed area: the narrower it is, the taller (as wrapped text).
class WrappingSource : public Component, public ILayoutSource {
public:
    // Reads the node's current width, so the height is right only if the layout has already
    // written the final width: 300 wide gives 20 high. The lower bound of 1 avoids dividing by
    // zero.
    Vec2 PreferredSize() override {
        float w = std::max(1.f, GetNode().Size().x);
        return {600, 6000 / w};
    }
};

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() { root.SetRootRect({1000, 1000}); }

    // A group node of the given size with an off-centre pivot, so nothing depends on it.
    Node& MakeGroupNode(Vec2 size) {
        Node& n = root.AddChild("Group");
        n.Place({0.5f, 0.5f}, {13, -7}, size, {0.3f, 0.8f});
        return n;
    }

    // Children of different pivots and anchors; the layout must not care.
    Node& AddChild(Node& parent, const char* name, Vec2 size) {
        static const Vec2 pivots[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {0.2f, 0.9f}};
        Node& c = parent.AddChild(name);
        // The count already includes the new child, so the first child gets pivot {0, 0} and plain
        // anchors, the second {1, 1} and stretched anchors, and so on.
        c.SetPivot(pivots[parent.ChildCount() % 4]);
        if (parent.ChildCount() % 2 == 0) c.SetAnchors({0.1f, 0.2f}, {0.4f, 0.3f}); // stretched
        // Set after the anchors, because a size set earlier would change once the anchors are
        // stretched.
        c.SetSize(size);
        return c;
    }

    // Runs one frame's late update, in which groups lay themselves out if something has changed.
    void Frame() {
        clock.Advance(1.0 / 45);
        root.RunLateUpdate(clock.Time());
    }

    Node root{"Root"};
    Clock clock;
};

// --- rows and columns --------------------------------------------------------------------

TEST_F(LayoutTest, RowAppliesPaddingAndSpacingAndKeepsChildSizes) {
    Node& g = MakeGroupNode({400, 100});
    auto& row = g.AddComponent<HorizontalLayoutGroup>();
    row.SetPadding(10, 20, 5, 15);
    row.SetSpacing(8);
    Node& a = AddChild(g, "A", {50, 40});
    Node& b = AddChild(g, "B", {30, 20});
    Node& c = AddChild(g, "C", {70, 60});
    row.Rebuild();
    EXPECT_BOX(g, a, 10, 5, 50, 40);
    // Each child starts after the previous one's end plus spacing: 10 + 50 + 8 = 68, then 68 + 30
    // + 8 = 106.
    EXPECT_BOX(g, b, 68, 5, 30, 20);
    EXPECT_BOX(g, c, 106, 5, 70, 60);
    // The layout moves the children's anchors to the group's upper-left corner, whatever they were
    // before.
    EXPECT_EQ(a.AnchorMin(), (Vec2{0, 1}));
    EXPECT_EQ(b.AnchorMax(), (Vec2{0, 1}));
    // 10 + 50 + 8 + 30 + 8 + 70 + 20 wide, 5 + 60 + 15 high.
    EXPECT_NEAR(row.PreferredSize().x, 196, 0.01f);
    EXPECT_NEAR(row.PreferredSize().y, 80, 0.01f);
}

TEST_F(LayoutTest, ColumnRunsTopToBottom) {
    Node& g = MakeGroupNode({100, 400});
    auto& column = g.AddComponent<VerticalLayoutGroup>();
    column.SetPadding(5, 15, 10, 20);
    column.SetSpacing(8);
    Node& a = AddChild(g, "A", {40, 50});
    Node& b = AddChild(g, "B", {20, 30});
    column.Rebuild();
    EXPECT_BOX(g, a, 5, 10, 40, 50);
    EXPECT_BOX(g, b, 5, 68, 20, 30);
    // Across the column the widest child counts, 5 + 40 + 15 = 60; along it everything adds up, 10
    // + 50 + 8 + 30 + 20 = 118.
    EXPECT_NEAR(column.PreferredSize().x, 60, 0.01f);
    EXPECT_NEAR(column.PreferredSize().y, 118, 0.01f);
}

struct AlignCase {
    LayoutGroup::Alignment Align;
    // Row of A (50x40) and B (30x20) in 300x200: A.x, B.x, A.y, B.y.
    float RowAx, RowBx, RowAy, RowBy;
    // Column of the same children in 200x300: A.x, B.x, A.y, B.y.
    float ColAx, ColBx, ColAy, ColBy;
};

class AlignmentTest : public LayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// Along the axis the children move as one block; across it each is aligned alone. The row needs
// 110 of 300, so centring shifts A by 190 / 2 to 105 and B follows at 165. Across, 180 remain
// inside the padding, which puts A at 10 + 140 / 2 = 80 and B at 10 + 160 / 2 = 90.
TEST_P(AlignmentTest, PlacesChildrenBySpareSpace) {
    const AlignCase& p = GetParam();
    Node& rowNode = MakeGroupNode({300, 200});
    auto& row = rowNode.AddComponent<HorizontalLayoutGroup>();
    Node& colNode = root.AddChild("Column");
    colNode.Place({0, 0}, {100, 100}, {200, 300}, {1, 0});
    auto& col = colNode.AddComponent<VerticalLayoutGroup>();
    // The casts give both list elements one type, which the braced list needs for its type to be
    // deduced.
    for (LayoutGroup* g : {static_cast<LayoutGroup*>(&row), static_cast<LayoutGroup*>(&col)}) {
        g->SetPadding(10, 10, 10, 10);
        g->SetSpacing(10);
        g->SetChildAlignment(p.Align);
        AddChild(g->GetNode(), "A", {50, 40});
        AddChild(g->GetNode(), "B", {30, 20});
        g->Rebuild();
    }
    EXPECT_BOX(rowNode, *rowNode.Child(0), p.RowAx, p.RowAy, 50, 40);
    EXPECT_BOX(rowNode, *rowNode.Child(1), p.RowBx, p.RowBy, 30, 20);
    EXPECT_BOX(colNode, *colNode.Child(0), p.ColAx, p.ColAy, 50, 40);
    EXPECT_BOX(colNode, *colNode.Child(1), p.ColBx, p.ColBy, 30, 20);
}

using A = LayoutGroup::Alignment;
INSTANTIATE_TEST_SUITE_P(AllNine, AlignmentTest,
                         ::testing::Values(AlignCase{A::UpperLeft, 10, 70, 10, 10, 10, 10, 10, 60},
                                           AlignCase{A::UpperCenter, 105, 165, 10, 10, 75, 85, 10, 60},
                                           AlignCase{A::UpperRight, 200, 260, 10, 10, 140, 160, 10, 60},
                                           AlignCase{A::MiddleLeft, 10, 70, 80, 90, 10, 10, 115, 165},
                                           AlignCase{A::MiddleCenter, 105, 165, 80, 90, 75, 85, 115, 165},
                                           AlignCase{A::MiddleRight, 200, 260, 80, 90, 140, 160, 115, 165},
                                           AlignCase{A::LowerLeft, 10, 70, 150, 170, 10, 10, 220, 270},
                                           AlignCase{A::LowerCenter, 105, 165, 150, 170, 75, 85, 220, 270},
                                           AlignCase{A::LowerRight, 200, 260, 150, 170, 140, 160, 220, 270}));

TEST_F(LayoutTest, OverflowingCentredRowSpillsEvenlyOnBothSides) {
    Node& g = MakeGroupNode({100, 50});
    auto& row = g.AddComponent<HorizontalLayoutGroup>();
    row.SetChildAlignment(A::MiddleCenter);
    Node& a = AddChild(g, "A", {80, 50});
    Node& b = AddChild(g, "B", {80, 50});
    row.Rebuild();
    // 160 of content in 100 leaves -60 spare, and half of that is the start offset. Clamping the
    // spare space at zero would put A at 0 instead.
    EXPECT_BOX(g, a, -30, 0, 80, 50);
    EXPECT_BOX(g, b, 50, 0, 80, 50);
}

class ControlledRowTest : public LayoutTest {
protected:
    ControlledRowTest() : g(MakeGroupNode({400, 100})), row(g.AddComponent<HorizontalLayoutGroup>()) {
        row.SetSpacing(10);
        a.SetPreferredWidth(50);
        b.SetPreferredWidth(100);
    }
    // Declaration order matters: the group comes first, then its children, then the elements on
    // them. All of these are initialised before the constructor body runs, so it can already use
    // `a` and `b`.
    Node& g;
    HorizontalLayoutGroup& row;
    Node& na = AddChild(g, "A", {10, 30});
    Node& nb = AddChild(g, "B", {10, 30});
    Node& nc = AddChild(g, "C", {70, 30}); // no LayoutElement: its own width is its preferred width
    LayoutElement& a = na.AddComponent<LayoutElement>();
    LayoutElement& b = nb.AddComponent<LayoutElement>();
};

// The preferred widths 50, 100 and 70 replace A's and B's own width of 10. Heights are not
// controlled and stay at 30.
TEST_F(ControlledRowTest, ControlledWidthsFollowPreferredSizes) {
    row.SetChildControlWidth(true);
    row.Rebuild();
    EXPECT_BOX(g, na, 0, 0, 50, 30);
    EXPECT_BOX(g, nb, 60, 0, 100, 30);
    EXPECT_BOX(g, nc, 170, 0, 70, 30);
}

TEST_F(ControlledRowTest, ForceExpandSharesSpareWidthEqually) {
    row.SetChildControlWidth(true);
    row.SetChildForceExpandWidth(true);
    row.Rebuild();
    // 400 - (50 + 100 + 70) - 20 = 160 spare, a third each.
    EXPECT_BOX(g, na, 0, 0, 103.333f, 30);
    EXPECT_BOX(g, nb, 113.333f, 0, 153.333f, 30);
    // C gets its third of the spare width although it has no LayoutElement.
    EXPECT_BOX(g, nc, 276.667f, 0, 123.333f, 30);
}

TEST_F(ControlledRowTest, FlexibleWidthsShareSpareWidthByWeight) {
    row.SetChildControlWidth(true);
    a.SetFlexibleWidth(1);
    b.SetFlexibleWidth(3);
    row.Rebuild();
    // The 160 spare is split over a total weight of 4, so A gains 40 and B gains 120. C has no
    // weight and keeps 70.
    EXPECT_BOX(g, na, 0, 0, 90, 30);
    EXPECT_BOX(g, nb, 100, 0, 220, 30);
    EXPECT_BOX(g, nc, 330, 0, 70, 30);
}

// Every width moves the same fraction of the way from its minimum to its preferred value. A gets
// 20 + 30 × 11/15 = 42 and B 50 + 50 × 11/15 = 86.667. C has no minimum set, so it starts from 0
// and gets 70 × 11/15 = 51.333.
TEST_F(ControlledRowTest, ShortOfRoomShrinksFromPreferredTowardsMin) {
    row.SetChildControlWidth(true);
    a.SetMinWidth(20);
    b.SetMinWidth(50);
    g.SetSize({200, 100});
    row.Rebuild();
    // Mins 90 with spacing, preferred 240: 110 of 150 → 11/15 of the way.
    EXPECT_BOX(g, na, 0, 0, 42, 30);
    EXPECT_BOX(g, nb, 52, 0, 86.667f, 30);
    EXPECT_BOX(g, nc, 148.667f, 0, 51.333f, 30);
}

TEST_F(ControlledRowTest, ForceExpandWithoutControlWidensCellsNotChildren) {
    row.SetChildForceExpandWidth(true);
    row.SetChildAlignment(A::MiddleCenter);
    row.Rebuild();
    // Own widths 10, 10, 70 → 290 spare, cells 106.67, 106.67, 166.67; each child centred in its cell.
    EXPECT_BOX(g, na, 48.333f, 35, 10, 30);
    EXPECT_BOX(g, nb, 165, 35, 10, 30);
    EXPECT_BOX(g, nc, 281.667f, 35, 70, 30);
}

TEST_F(ControlledRowTest, ControlledHeightFillsOrKeepsPreferredAcross) {
    row.SetChildControlHeight(true);
    b.SetPreferredHeight(60);
    b.SetFlexibleHeight(1);
    row.SetChildAlignment(A::LowerLeft);
    row.Rebuild();
    EXPECT_NEAR(nc.Size().y, 30, 0.01f); // preferred height, no more
    EXPECT_NEAR(nb.Size().y, 100, 0.01f); // flexible: the whole height
    // Widths are not controlled here, so A and B keep their own 10 and C starts at 10 + 10 + 10 +
    // 10 = 40. Lower alignment puts its top at 100 - 30 = 70.
    EXPECT_BOX(g, nc, 40, 70, 70, 30);
    row.SetChildForceExpandHeight(true);
    row.Rebuild();
    EXPECT_NEAR(nc.Size().y, 100, 0.01f);
}

// A group that writes a child's size must still remember the child's own size. If it read back its
// own output, C would stay 20 high after the squeeze, and the row's wish would grow with each
// stretch.
TEST_F(ControlledRowTest, StretchedChildrenReturnToTheirOwnSizeWhenRoomComesBack) {
    row.SetChildControlWidth(true);
    row.SetChildControlHeight(true);
    row.SetChildForceExpandWidth(true);
    row.Rebuild();
    g.SetSize({200, 20}); // squeezed below the children's own sizes
    row.Rebuild();
    EXPECT_NEAR(nc.Size().y, 20, 0.01f);
    g.SetSize({400, 100});
    row.Rebuild();
    EXPECT_BOX(g, na, 0, 0, 103.333f, 30);
    EXPECT_BOX(g, nc, 276.667f, 0, 123.333f, 30);
    // The row's own wish is still built from the children's own sizes.
    EXPECT_NEAR(row.PreferredSize().x, 240, 0.01f);
    row.SetChildForceExpandWidth(false);
    row.Rebuild();
    EXPECT_BOX(g, nc, 170, 0, 70, 30);
}

TEST_F(ControlledRowTest, PreferredSizeComesFromLayoutSourceWhenNoElementSetsIt) {
    row.SetChildControlWidth(true);
    row.SetChildControlHeight(true);
    nc.AddComponent<FixedSource>(Vec2{120, 44});
    b.SetPreferredHeight(-1); // unset: falls back to B's own height
    row.Rebuild();
    // The source's 120x44 wins over C's own 70x30.
    EXPECT_BOX(g, nc, 170, 0, 120, 44);
    EXPECT_BOX(g, nb, 60, 0, 100, 30);
}

// --- what takes part, and when ------------------------------------------------------------

TEST_F(LayoutTest, InactiveAndIgnoredChildrenAreSkippedAndReturnWhenBack) {
    Node& g = MakeGroupNode({400, 100});
    auto& row = g.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(10);
    Node& a = AddChild(g, "A", {50, 30});
    Node& b = AddChild(g, "B", {60, 30});
    Node& c = AddChild(g, "C", {70, 30});
    Frame();
    EXPECT_BOX(g, c, 130, 0, 70, 30);

    b.SetActive(false);
    Frame();
    // With B out, its width and one spacing go too: 50 + 10 = 60.
    EXPECT_BOX(g, c, 60, 0, 70, 30);
    EXPECT_BOX(g, b, 60, 0, 60, 30); // left where it was

    b.SetActive(true);
    Frame();
    EXPECT_BOX(g, b, 60, 0, 60, 30);
    EXPECT_BOX(g, c, 130, 0, 70, 30);

    auto& ignore = a.AddComponent<LayoutElement>();
    ignore.SetIgnoreLayout(true);
    a.SetAnchoredPosition({-500, -500});
    Frame();
    // A no longer takes up any room, so B moves to the left edge, while A keeps the position the
    // test gave it.
    EXPECT_BOX(g, b, 0, 0, 60, 30);
    EXPECT_EQ(a.AnchoredPosition(), (Vec2{-500, -500}));

    // A destroyed child leaves the row in the same frame, before it is collected.
    b.Destroy();
    Frame();
    EXPECT_BOX(g, c, 0, 0, 70, 30);
}

TEST_F(LayoutTest, SwitchedOffGroupLeavesChildrenAloneUntilSwitchedOn) {
    Node& g = MakeGroupNode({400, 100});
    auto& row = g.AddComponent<HorizontalLayoutGroup>();
    Node& a = AddChild(g, "A", {50, 30});
    Node& b = AddChild(g, "B", {60, 30});
    Frame();

    row.SetEnabled(false);
    a.SetSize({200, 30});
    // Anchored positions grow upwards, so -40 moves B down and its box is expected at y 40.
    b.SetAnchoredPosition(b.AnchoredPosition() + Vec2{0, -40});
    Node& c = AddChild(g, "C", {10, 10});
    c.SetAnchor({0, 1});
    c.SetAnchoredPosition({300, -50});
    Frame();
    row.Rebuild(); // asked directly, too: still hands off
    // B stays at x 50 although A is now 200 wide, which shows that neither the frame nor the
    // direct call moved it.
    EXPECT_BOX(g, b, 50, 40, 60, 30);
    Box cBefore = BoxIn(g, c);

    row.SetEnabled(true);
    EXPECT_NEAR(BoxIn(g, c).x, cBefore.x, 0.01f); // nothing moves before the next layout
    Frame();
    // The first layout after switching on takes in everything that changed meanwhile: A's new
    // width, B's shift and the added C.
    EXPECT_BOX(g, a, 0, 0, 200, 30);
    EXPECT_BOX(g, b, 200, 0, 60, 30);
    EXPECT_BOX(g, c, 260, 0, 10, 10);
}

TEST_F(LayoutTest, LateUpdateRelaysOutOnlyWhenSomethingChanged) {
    Node& g = MakeGroupNode({400, 100});
    auto& row = g.AddComponent<HorizontalLayoutGroup>();
    Node& a = AddChild(g, "A", {50, 30});
    Node& b = AddChild(g, "B", {60, 30});
    Frame();
    // The layout version serves as a write counter: if it stays the same, the group was not
    // touched. A group that rewrote equal values and bumped it would count as changed again each
    // frame.
    uint64_t settled = g.LayoutVersion();
    Frame();
    EXPECT_EQ(g.LayoutVersion(), settled);
    row.Rebuild(); // laying out a settled group again writes nothing
    EXPECT_EQ(g.LayoutVersion(), settled);
    a.SetSize({80, 30});
    Frame();
    EXPECT_BOX(g, b, 80, 0, 60, 30);
    row.SetSpacing(5); // settings changes count too
    Frame();
    EXPECT_BOX(g, b, 85, 0, 60, 30);
}

// --- grid ------------------------------------------------------------------------------

struct GridCase {
    GridLayoutGroup::Corner Corner;
    GridLayoutGroup::Axis Axis;
    // Upper-left corners of children 0, 2, 3 and 6 (of 7) in a three-column grid.
    Vec2 C0, C2, C3, C6;
};

class GridCornerTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

// Seven cells in three columns make three rows, a block of 3 × 50 + 2 × 10 = 170 by 3 × 40 + 2 × 5
// = 130. Columns are 60 apart and rows 45. The start corner mirrors the order inside this block
// and not inside the 400x400 group, so with UpperRight child 0 is at x 120 before padding.
TEST_P(GridCornerTest, FixedColumnsFillFromStartCorner) {
    const GridCase& p = GetParam();
    Node& g = MakeGroupNode({400, 400});
    auto& grid = g.AddComponent<GridLayoutGroup>();
    grid.SetPadding(5, 0, 7, 0);
    grid.SetCellSize({50, 40});
    grid.SetSpacing(Vec2{10, 5});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    grid.SetStartCorner(p.Corner);
    grid.SetStartAxis(p.Axis);
    for (int i = 0; i < 7; ++i) AddChild(g, "Cell", {10, 10});
    grid.Rebuild();
    // The table leaves out the padding, so its left 5 and top 7 are added here. Each child takes
    // the cell size in place of its own 10x10.
    EXPECT_BOX(g, *g.Child(0), p.C0.x + 5, p.C0.y + 7, 50, 40);
    EXPECT_BOX(g, *g.Child(2), p.C2.x + 5, p.C2.y + 7, 50, 40);
    EXPECT_BOX(g, *g.Child(3), p.C3.x + 5, p.C3.y + 7, 50, 40);
    EXPECT_BOX(g, *g.Child(6), p.C6.x + 5, p.C6.y + 7, 50, 40);
    EXPECT_NEAR(grid.PreferredSize().x, 5 + 170, 0.01f);
    EXPECT_NEAR(grid.PreferredSize().y, 7 + 130, 0.01f);
}

using GC = GridLayoutGroup::Corner;
using GA = GridLayoutGroup::Axis;
// In the last case the vertical axis fills columns first: child 2 ends the first column at y 90
// and child 3 starts the second at x 60.
INSTANTIATE_TEST_SUITE_P(Corners, GridCornerTest,
                         ::testing::Values(GridCase{GC::UpperLeft, GA::Horizontal, {0, 0}, {120, 0}, {0, 45}, {0, 90}},
                                           GridCase{GC::UpperRight, GA::Horizontal, {120, 0}, {0, 0}, {120, 45}, {120, 90}},
                                           GridCase{GC::LowerLeft, GA::Horizontal, {0, 90}, {120, 90}, {0, 45}, {0, 0}},
                                           GridCase{GC::LowerRight, GA::Horizontal, {120, 90}, {0, 90}, {120, 45}, {120, 0}},
                                           GridCase{GC::UpperLeft, GA::Vertical, {0, 0}, {0, 90}, {60, 0}, {120, 0}}));

TEST_F(LayoutTest, GridRowCountAndFlexibleColumns) {
    Node& g = MakeGroupNode({200, 400});
    auto& grid = g.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({50, 40});
    grid.SetSpacing(10);
    for (int i = 0; i < 7; ++i) AddChild(g, "Cell", {10, 10});

    // Width 200 holds three 50-wide cells with 10 between.
    grid.Rebuild();
    // Child 3 is the first of the second row, one cell and one gap down. A fourth column would
    // need 230.
    EXPECT_BOX(g, *g.Child(3), 0, 50, 50, 40);
    EXPECT_NEAR(grid.PreferredSize().y, 3 * 40 + 2 * 10, 0.01f);

    grid.SetConstraint(GridLayoutGroup::Constraint::FixedRowCount, 2); // 4 columns
    grid.Rebuild();
    // Seven children in two rows need four columns, rounded up, so child 4 opens the second row.
    EXPECT_BOX(g, *g.Child(4), 0, 50, 50, 40);
    EXPECT_NEAR(grid.PreferredSize().x, 4 * 50 + 3 * 10, 0.01f);

    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 0); // taken as one column
    EXPECT_EQ(grid.ConstraintCount(), 1);
    grid.Rebuild();
    // With a single column, child 6 lies below six cells and six gaps: 6 × 50 = 300.
    EXPECT_BOX(g, *g.Child(6), 0, 300, 50, 40);
}

TEST_F(LayoutTest, GridCentresPartlyFilledRow) {
    Node& g = MakeGroupNode({300, 100});
    auto& grid = g.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({50, 50});
    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 5);
    grid.SetChildAlignment(A::MiddleCenter);
    AddChild(g, "A", {1, 1});
    AddChild(g, "B", {1, 1});
    grid.Rebuild();
    // The block is as wide as the two columns in use, 100, so it starts at (300 - 100) / 2 = 100.
    // Counting all five columns would start it at 25.
    EXPECT_BOX(g, *g.Child(0), 100, 25, 50, 50);
    EXPECT_BOX(g, *g.Child(1), 150, 25, 50, 50);
}

// --- nesting and fitting -------------------------------------------------------------------

TEST_F(LayoutTest, NestedGroupsAndFittersResolveInOneForceRebuild) {
    // Panel (column, fitted) > two rows (fitted) > slots; one slot's width comes from a source.
    Node& panel = root.AddChild("Panel");
    panel.Place({0.5f, 1}, {0, -20}, {10, 10}, {0.5f, 1});
    auto& column = panel.AddComponent<VerticalLayoutGroup>();
    column.SetPadding(10, 10, 10, 10);
    column.SetSpacing(5);
    column.SetChildAlignment(A::UpperCenter);
    panel.AddComponent<ContentSizeFitter>(ContentSizeFitter::FitMode::PreferredSize,
                                          ContentSizeFitter::FitMode::PreferredSize);
    std::vector<Node*> rows;
    for (int r = 0; r < 2; ++r) {
        Node& rowNode = AddChild(panel, "Row", {1, 1});
        auto& row = rowNode.AddComponent<HorizontalLayoutGroup>();
        row.SetSpacing(4);
        row.SetChildControlWidth(true);
        rowNode.AddComponent<ContentSizeFitter>(ContentSizeFitter::FitMode::PreferredSize,
                                                ContentSizeFitter::FitMode::PreferredSize);
        // The second row gets one slot more, and its slots are 40 high instead of 30.
        for (int s = 0; s < 3 + r; ++s) AddChild(rowNode, "Slot", {30, 30 + 10.f * r});
        rows.push_back(&rowNode);
    }
    // The source's height of 0 has no effect, because the rows control only their children's
    // widths.
    rows[1]->Child(0)->AddComponent<FixedSource>(Vec2{70, 0});

    // The panel's size depends on its rows and theirs on their slots, so sizes must be settled
    // from the inside out before the rows are placed.
    LayoutGroup::ForceRebuild(panel);

    // Row 0: 3 × 30 + 2 × 4 = 98 × 30. Row 1: 70 + 3 × 30 + 3 × 4 = 172 × 40.
    EXPECT_NEAR(rows[0]->Size().x, 98, 0.01f);
    EXPECT_NEAR(rows[1]->Size().x, 172, 0.01f);
    EXPECT_NEAR(rows[1]->Size().y, 40, 0.01f);
    EXPECT_NEAR(panel.Size().x, 192, 0.01f);
    EXPECT_NEAR(panel.Size().y, 10 + 30 + 5 + 40 + 10, 0.01f);
    // Row 0 is centred in the inner width, which the wider row sets: 10 + (172 - 98) / 2 = 47.
    EXPECT_BOX(panel, *rows[0], 47, 10, 98, 30);
    EXPECT_BOX(panel, *rows[1], 10, 45, 172, 40);
    EXPECT_BOX(*rows[1], *rows[1]->Child(1), 74, 0, 30, 40);
    // The panel grew downwards from its pivot at the top.
    EXPECT_NEAR(panel.CanvasBounds().Max().y, 980, 0.01f);

    // One frame settles a change the same way.
    rows[0]->Child(0)->SetSize({130, 30});
    Frame();
    EXPECT_NEAR(panel.Size().x, 10 + 198 + 10, 0.01f);
    EXPECT_BOX(panel, *rows[1], 23, 45, 172, 40);
}

// Widths must be settled before heights are asked for. The label gets the column's 300, not the
// 600 it prefers, and at that width wants 6000 / 300 = 20. Asked at its starting width of 10, it
// would want 600, and the fitted panel would take that over.
TEST_F(LayoutTest, HeightsThatDependOnWidthSeeFinalWidths) {
    Node& panel = MakeGroupNode({300, 10});
    auto& column = panel.AddComponent<VerticalLayoutGroup>();
    column.SetPadding(0, 0, 0, 0);
    column.SetChildControlWidth(true);
    column.SetChildControlHeight(true);
    column.SetChildForceExpandWidth(true);
    panel.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Node& label = AddChild(panel, "Label", {10, 10});
    label.AddComponent<WrappingSource>();
    LayoutGroup::ForceRebuild(panel);
    EXPECT_NEAR(label.Size().x, 300, 0.01f);
    EXPECT_NEAR(label.Size().y, 20, 0.01f);
    EXPECT_NEAR(panel.Size().y, 20, 0.01f);
}

TEST_F(LayoutTest, SlotSizesAndPlacesAreFinalRightAfterRebuild) {
    // An answer line: a centred row that fits its slots, inside a column that centres the row.
    Node& container = MakeGroupNode({600, 300});
    auto& column = container.AddComponent<VerticalLayoutGroup>();
    column.SetChildAlignment(A::MiddleCenter);
    Node& line = container.AddChild("Line");
    auto& row = line.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(6);
    row.SetChildAlignment(A::MiddleCenter);
    line.AddComponent<ContentSizeFitter>(ContentSizeFitter::FitMode::PreferredSize,
                                         ContentSizeFitter::FitMode::PreferredSize);
    // Settles the tree with the line still empty, so the slots join a layout that has already run.
    Frame();

    std::vector<Node*> slots;
    for (int i = 0; i < 5; ++i) {
        Node& slot = line.AddChild("Slot" + std::to_string(i));
        // One slot is narrower, so a layout that assumed equal widths would misplace those after
        // it.
        slot.SetSize({i == 2 ? 24.f : 72.f, 72});
        slots.push_back(&slot);
    }
    // Called on the inner row only, yet the fitted line and its place in the outer column must be
    // right as well, without waiting for a frame.
    row.Rebuild();

    float width = 4 * 72 + 24 + 4 * 6; // 336
    EXPECT_NEAR(line.Size().x, width, 0.01f);
    EXPECT_NEAR(line.Size().y, 72, 0.01f);
    // The line is centred both ways: (600 - 336) / 2 = 132 across and (300 - 72) / 2 = 114 down.
    EXPECT_BOX(container, line, (600 - width) / 2, 114, width, 72);
    EXPECT_BOX(container, *slots[0], (600 - width) / 2, 114, 72, 72);
    // Slot 3 follows two wide slots, the narrow one and three gaps: 132 + 144 + 24 + 18 = 318.
    EXPECT_BOX(container, *slots[3], (600 - width) / 2 + 72 * 2 + 24 + 6 * 3, 114, 72, 72);
    EXPECT_NEAR(slots[2]->Size().x, 24, 0.01f);
}

} // namespace
