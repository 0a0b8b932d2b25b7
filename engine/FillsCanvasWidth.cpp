/*
 * Stretches a node across its parent, then widens it by the gaps to the root's sides, writing only
 * values that differ.
 */
#include "engine/FillsCanvasWidth.h"

namespace engine {

void FillsCanvasWidth::Fit() {
    Node& node = GetNode();
    Node* parent = node.Parent();
    if (!parent) return;
    Node* root = parent;
    while (root->Parent()) root = root->Parent();
    Rect inner = parent->CanvasBounds(), outer = root->CanvasBounds();
    float left = std::max(0.f, inner.x - outer.x) + Margin, right = std::max(0.f, outer.Max().x - inner.Max().x) + Margin;
    // Canvas units to the parent's units (a scaled parent).
    float perUnit = inner.w > 0 ? parent->Size().x / inner.w : 1.f;
    left *= perUnit;
    right *= perUnit;
    Vec2 anchorMin = node.AnchorMin(), anchorMax = node.AnchorMax();
    if (anchorMin.x != 0 || anchorMax.x != 1) node.SetAnchors({0, anchorMin.y}, {1, anchorMax.y});
    Vec2 size = node.SizeDelta(), pos = node.AnchoredPosition();
    // Gaps of 100 left and 50 right with pivot 0.5 give width 150 and x = -100 + 75 = -25, which
    // puts each edge on its side.
    float width = left + right, x = -left + width * node.Pivot().x;
    if (size.x != width || pos.x != x) {
        node.SetSizeDelta({width, size.y});
        node.SetAnchoredPosition({x, pos.y});
    }
}

} // namespace engine
