/*
 * Sizes a node to its preferred layout size on the chosen axes. A changed mode or layout version
 * makes LateUpdate request a rebuild, and LayoutDone then clears that need.
 */
#include "engine/ContentSizeFitter.h"

#include "engine/LayoutGroup.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (_fit[0] == mode) return;
    _fit[0] = mode;
    _dirty = true;
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (_fit[1] == mode) return;
    _fit[1] = mode;
    _dirty = true;
}

void ContentSizeFitter::SetLayoutAxis(int axis) {
    if (_fit[axis] != FitMode::PreferredSize) return;
    Node& node = GetNode();
    Vec2 preferred = LayoutElement::Of(node, node.Size()).Preferred;
    // Only this axis's size delta changes, so the other axis is left exactly as it is.
    Vec2 parentSize = node.Parent() ? node.Parent()->Size() : Vec2{0, 0};
    Vec2 sd = node.SizeDelta();
    // Anchors already supply part of the size: with a parent 400 wide, anchors from 0 to 0.5 and a
    // preferred width of 300, the delta is 100.
    if (axis == 0) sd.x = preferred.x - (node.AnchorMax().x - node.AnchorMin().x) * parentSize.x;
    else sd.y = preferred.y - (node.AnchorMax().y - node.AnchorMin().y) * parentSize.y;
    node.SetSizeDelta(sd);
}

bool ContentSizeFitter::NeedsLayout() const { return _dirty || GetNode().LayoutVersion() != _builtVersion; }

void ContentSizeFitter::LayoutDone() {
    _dirty = false;
    // Read after layout, so changes made by the pass itself do not request another.
    _builtVersion = GetNode().LayoutVersion();
}

void ContentSizeFitter::LateUpdate(const FrameTime&) {
    if (NeedsLayout()) LayoutGroup::RebuildPending(GetNode());
}

} // namespace engine
