#include "ui/SafeAreaController.h"

#include <algorithm>

#include "engine/ScreenHelper.h"

void SafeAreaController::Initialized() {
    const engine::ScreenHelper insets = engine::ScreenHelper::GetHelperInPoints();
    Apply(insets.OffsetTop(), insets.OffsetBottom());
}

void SafeAreaController::Apply(float topInset, float bottomInset) {
    float dTop = topInset - _top, dBottom = bottomInset - _bottom;
    _top = topInset;
    _bottom = bottomInset;
    // A node's top edge moves down when its top offset shrinks: for a stretched node the
    // size delta and the position share the change; for a node anchored to one edge only
    // its position moves.
    auto shift = [](engine::Node& n, float top, float bottom) {
        engine::Vec2 size = n.SizeDelta();
        engine::Vec2 pos = n.AnchoredPosition();
        bool stretchedY = n.AnchorMin().y != n.AnchorMax().y;
        if (stretchedY) {
            size.y -= top + bottom;
            pos.y += bottom - (top + bottom) * n.Pivot().y;
            n.SetSizeDelta(size);
            n.SetAnchoredPosition(pos);
        } else if (n.AnchorMin().y >= 1.f) {
            n.SetAnchoredPosition({pos.x, pos.y - top});
        } else if (n.AnchorMax().y <= 0.f) {
            n.SetAnchoredPosition({pos.x, pos.y + bottom});
        } else {
            // Hung from a point between the edges: kept at the same share of the safe height.
            float share = n.AnchorMin().y;
            n.SetAnchoredPosition({pos.x, pos.y + bottom * (1 - share) - top * share});
        }
    };
    for (engine::Node* panel : Panels)
        if (panel) shift(*panel, dTop, dBottom);
    for (engine::Node* background : Backgrounds)
        if (background) shift(*background, -dTop, -dBottom);
}
