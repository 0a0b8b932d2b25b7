#pragma once
// Base of the layout groups: places (and, where asked, sizes) the node's active children in
// sibling order. Children are anchored to the parent's upper-left corner and get the position
// and size delta that put their rectangles where the layout says, whatever their pivot.
//
// By default a group only moves its children (they keep their sizes), from the upper-left.
// With child control on, a child's preferred size comes from its LayoutElement, else from an
// ILayoutSource on it, else from its own size: the size it had before the group resized it,
// so squeezing and then widening a group gives the children back their own sizes.
//
// Layout runs lazily in LateUpdate when the node's layout version (which also counts changes
// below it) moved or a setting changed, and at once on Rebuild() or ForceRebuild().
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/LayoutElement.h"

namespace engine {

class LayoutGroup : public Component, public ILayoutSource, public ILayoutController {
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };
    struct Insets {
        float Left = 0, Right = 0, Top = 0, Bottom = 0;
    };

    const Insets& Padding() const { return _padding; }
    void SetPadding(Insets padding);
    void SetPadding(float left, float right, float top, float bottom) { SetPadding(Insets{left, right, top, bottom}); }
    // Gap between neighbours: x between columns, y between rows. A row or column uses its own axis.
    Vec2 Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { SetSpacing(Vec2{spacing, spacing}); }
    void SetSpacing(Vec2 spacing);
    Alignment ChildAlignment() const { return _alignment; }
    void SetChildAlignment(Alignment alignment);
    // Whether the group sets the children's sizes (from their layout sizes) or only moves them.
    bool ChildControlWidth() const { return _controlSize[0]; }
    bool ChildControlHeight() const { return _controlSize[1]; }
    void SetChildControlWidth(bool on) { SetFlag(_controlSize[0], on); }
    void SetChildControlHeight(bool on) { SetFlag(_controlSize[1], on); }
    // Whether spare space is shared out among the children (as if each were flexible).
    bool ChildForceExpandWidth() const { return _forceExpand[0]; }
    bool ChildForceExpandHeight() const { return _forceExpand[1]; }
    void SetChildForceExpandWidth(bool on) { SetFlag(_forceExpand[0], on); }
    void SetChildForceExpandHeight(bool on) { SetFlag(_forceExpand[1], on); }

    // Switched off, the group leaves its children where they are; switched on, it lays them out
    // again at the next late update (or Rebuild).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    // Lays out this group and everything below it now, together with the groups above it that
    // depend on its size, so sizes and positions read right after are final.
    void Rebuild();
    // Lays out every group and fitter in the subtree now (and the groups above the root that
    // place it). Nested groups and fitters resolve in one call.
    static void ForceRebuild(Node& root);
    // Runs now whatever the layout controllers on this node have pending (what their next late
    // update would do); cheap when nothing changed.
    static void RebuildPending(Node& node);

    // The size the group needs: padding, children and spacing.
    Vec2 PreferredSize() override = 0;

    // ILayoutController
    bool LayoutEnabled() const override { return _enabled; }
    void MarkLayoutDirty() override { _dirty = true; }
    bool NeedsLayout() const override;
    void LayoutDone() override;

    void LateUpdate(const FrameTime&) override;
    void OnEnable() override { _dirty = true; }

protected:
    // Active children that take part (inactive and ignore-layout children are skipped),
    // anchored to the upper-left corner at their current size.
    std::vector<Node*> LayoutChildren();
    // 0, 0.5 or 1: where spare space puts the children; on the vertical axis 0 is the top.
    float AlignmentOnAxis(int axis) const;
    float PaddingOnAxis(int axis) const { return axis == 0 ? _padding.Left + _padding.Right : _padding.Top + _padding.Bottom; }
    float PaddingStart(int axis) const { return axis == 0 ? _padding.Left : _padding.Top; }
    // Puts the child's rectangle `pos` units from the group's left (axis 0) or top (axis 1)
    // edge; with size >= 0 also sets its size on that axis.
    void PlaceChild(Node& child, int axis, float pos, float size = -1);
    // The child's layout sizes on one axis, as a row or column reads them.
    void ChildSizes(Node& child, int axis, float& min, float& preferred, float& flexible);
    // Row (vertical = false) or column layout and preferred size.
    void LayoutLinear(int axis, bool vertical);
    Vec2 LinearPreferredSize(bool vertical);

private:
    // A child's size as its own, before this group stretched or shrank it: while the child
    // still has the size the group gave it, its preferred size is what it was before.
    struct OwnSize {
        std::weak_ptr<void> Life;
        Vec2 Given{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
        Vec2 Own;
    };
    float OwnSizeOf(Node& child, int axis) const;
    void SetFlag(bool& flag, bool on);

    Insets _padding;
    Vec2 _spacing{0, 0};
    Alignment _alignment = Alignment::UpperLeft;
    bool _controlSize[2] = {false, false};
    bool _forceExpand[2] = {false, false};
    bool _enabled = true;
    bool _dirty = true;
    uint64_t _builtVersion = 0;
    std::unordered_map<const Node*, OwnSize> _ownSizes;
};

} // namespace engine
