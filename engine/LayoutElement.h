#pragma once
// What layout groups and size fitters know about a node: its minimum, preferred and flexible
// size. A LayoutElement sets them by hand; a component implementing ILayoutSource (a text, a
// layout group) reports a preferred size; otherwise a node's own size is its preferred size.
#include "engine/Node.h"

namespace engine {

// A component that knows the size its content wants (a text label, a layout group).
class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    virtual Vec2 PreferredSize() = 0;
};

// A component that moves or sizes rectangles during a layout pass (layout groups, fitters).
// The pass runs horizontally over the whole tree first, then vertically, so heights that
// depend on widths (wrapped text, grids) see final widths.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual bool LayoutEnabled() const = 0;
    // Controllers that size their own node (fitters) run innermost first; those that place
    // children (groups) then run outermost first.
    virtual bool SizesOwnNode() const { return false; }
    virtual void SetLayoutAxis(int axis) = 0; // 0 horizontal, 1 vertical
    // Lay out again at the next chance (something the node's version does not see changed).
    virtual void MarkLayoutDirty() = 0;
    // Pass bookkeeping: true when inputs changed since the last pass; the pass calls
    // LayoutDone when it has finished.
    virtual bool NeedsLayout() const = 0;
    virtual void LayoutDone() = 0;
};

struct LayoutSizes {
    Vec2 Min, Preferred, Flexible;
};

class LayoutElement : public Component {
public:
    static constexpr float Unset = -1;

    float MinWidth() const { return _min.x; }
    float MinHeight() const { return _min.y; }
    float PreferredWidth() const { return _preferred.x; }
    float PreferredHeight() const { return _preferred.y; }
    float FlexibleWidth() const { return _flexible.x; }
    float FlexibleHeight() const { return _flexible.y; }
    bool IgnoreLayout() const { return _ignore; }

    // Negative values mean "unset".
    void SetMinWidth(float v) { Change(_min.x, v); }
    void SetMinHeight(float v) { Change(_min.y, v); }
    void SetPreferredWidth(float v) { Change(_preferred.x, v); }
    void SetPreferredHeight(float v) { Change(_preferred.y, v); }
    void SetFlexibleWidth(float v) { Change(_flexible.x, v); }
    void SetFlexibleHeight(float v) { Change(_flexible.y, v); }
    void SetPreferredSize(Vec2 size);
    void SetIgnoreLayout(bool ignore);

    // A node's layout sizes: LayoutElement values where set, then an ILayoutSource's
    // preferred size, then `fallback` as preferred; min and flexible default to 0, and the
    // preferred size is never below the min.
    static LayoutSizes Of(Node& node, Vec2 fallback);
    static bool IsIgnored(const Node& node);
    // Tells the layout controllers on the node and its parent that its sizes changed (a text
    // whose words changed calls this).
    static void MarkLayoutDirty(Node& node);

private:
    void Change(float& field, float v);

    Vec2 _min{Unset, Unset}, _preferred{Unset, Unset}, _flexible{Unset, Unset};
    bool _ignore = false;
};

} // namespace engine
