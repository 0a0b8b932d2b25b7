/*
 * Stores hand-set layout sizes and merges them with what a node's other components report. Setters
 * that change a value mark the layout controllers on the node and its parent dirty, and those
 * controllers read the new sizes through Of and IsIgnored when they next lay out.
 */
#include "engine/LayoutElement.h"

#include <algorithm>

namespace engine {

namespace {

// The first component of the node that reports a preferred size; a switched-off layout group
// does not count.
ILayoutSource* FindSource(Node& node) {
    // Component order decides between several sources. Skipping a disabled group lets a later
    // source on the same node answer.
    for (auto& c : node.Components()) {
        auto* source = dynamic_cast<ILayoutSource*>(c.get());
        if (!source) continue;
        auto* controller = dynamic_cast<ILayoutController*>(c.get());
        if (controller && !controller->LayoutEnabled()) continue;
        return source;
    }
    return nullptr;
}

void DirtyControllers(Node& node) {
    for (auto& c : node.Components())
        if (auto* controller = dynamic_cast<ILayoutController*>(c.get())) controller->MarkLayoutDirty();
}

} // namespace

void LayoutElement::Change(float& field, float v) {
    // Folding negatives into one value keeps a change from -1 to -5 from triggering a layout.
    if (v < 0) v = Unset;
    if (field == v) return;
    field = v;
    MarkLayoutDirty(GetNode());
}

void LayoutElement::SetPreferredSize(Vec2 size) {
    SetPreferredWidth(size.x);
    SetPreferredHeight(size.y);
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    if (_ignore == ignore) return;
    _ignore = ignore;
    MarkLayoutDirty(GetNode());
}

LayoutSizes LayoutElement::Of(Node& node, Vec2 fallback) {
    LayoutSizes sizes{{0, 0}, fallback, {0, 0}};
    const LayoutElement* element = node.GetComponent<LayoutElement>();
    // When both preferred axes are set by hand, PreferredSize() is not called at all.
    bool needSource = !element || element->_preferred.x < 0 || element->_preferred.y < 0;
    if (needSource)
        if (ILayoutSource* source = FindSource(node)) sizes.Preferred = source->PreferredSize();
    if (element) {
        // Zero counts as set. With a preferred width of 100, an unset height and a source
        // reporting 80 by 20, the result is 100 by 20.
        if (element->_min.x >= 0) sizes.Min.x = element->_min.x;
        if (element->_min.y >= 0) sizes.Min.y = element->_min.y;
        if (element->_preferred.x >= 0) sizes.Preferred.x = element->_preferred.x;
        if (element->_preferred.y >= 0) sizes.Preferred.y = element->_preferred.y;
        if (element->_flexible.x >= 0) sizes.Flexible.x = element->_flexible.x;
        if (element->_flexible.y >= 0) sizes.Flexible.y = element->_flexible.y;
    }
    sizes.Preferred.x = std::max(sizes.Preferred.x, sizes.Min.x);
    sizes.Preferred.y = std::max(sizes.Preferred.y, sizes.Min.y);
    return sizes;
}

bool LayoutElement::IsIgnored(const Node& node) {
    const LayoutElement* element = node.GetComponent<LayoutElement>();
    return element && element->_ignore;
}

// Marks one level up only; LayoutGroup's rebuild climbs to further enclosing groups itself.
void LayoutElement::MarkLayoutDirty(Node& node) {
    DirtyControllers(node);
    if (Node* parent = node.Parent()) DirtyControllers(*parent);
}

} // namespace engine
