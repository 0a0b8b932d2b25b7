#include "engine/LayoutGroup.h"

#include <algorithm>

namespace engine {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

bool HasController(const Node& node) {
    for (auto& c : node.Components())
        if (auto* lc = dynamic_cast<ILayoutController*>(c.get()); lc && lc->LayoutEnabled()) return true;
    return false;
}

// The outermost node whose layout depends on this one: while a group on the parent places the
// node, the parent's layout (and its size, when fitted) depends on it.
Node& ChainRoot(Node& node) {
    Node* n = &node;
    while (Node* parent = n->Parent()) {
        auto* group = parent->GetComponent<LayoutGroup>();
        if (!group || !group->Enabled() || !n->ActiveSelf() || LayoutElement::IsIgnored(*n)) break;
        n = parent;
    }
    return *n;
}

// One layout pass: horizontally over the tree, then vertically, so heights that depend on
// widths see final widths. On each axis the controllers that size their own node (fitters) run
// innermost first, so a node's size is final before the group around it reads it; then the
// groups run outermost first, so each places its children inside its own final rectangle.
// Preferred sizes of controlled children are computed on demand from below.
class LayoutPass {
public:
    // Visits nodes carrying controllers from `root` down; below `full` (if any) every node.
    void Run(Node& root, Node* full) {
        if (!root.ActiveInHierarchy()) return;
        for (int axis = 0; axis < 2; ++axis) {
            Visit(root, axis, true, &root == full, full);
            Visit(root, axis, false, &root == full, full);
        }
        for (ILayoutController* c : _done) c->LayoutDone();
    }

private:
    void Visit(Node& node, int axis, bool sizing, bool full, Node* fullRoot) {
        if (!sizing) RunControllers(node, axis, false);
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            Node* child = node.Child(i);
            if (!child->ActiveSelf() || child->IsDestroyed()) continue;
            bool childFull = full || child == fullRoot;
            if (childFull || HasController(*child)) Visit(*child, axis, sizing, childFull, fullRoot);
        }
        if (sizing) RunControllers(node, axis, true);
    }

    void RunControllers(Node& node, int axis, bool sizing) {
        for (size_t i = 0; i < node.Components().size(); ++i) {
            auto* lc = dynamic_cast<ILayoutController*>(node.Components()[i].get());
            if (!lc || !lc->LayoutEnabled() || lc->SizesOwnNode() != sizing) continue;
            lc->SetLayoutAxis(axis);
            if (axis == 1) _done.push_back(lc);
        }
    }

    std::vector<ILayoutController*> _done;
};

} // namespace

// --- settings --------------------------------------------------------------------------------

void LayoutGroup::SetFlag(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    _dirty = true;
}

void LayoutGroup::SetPadding(Insets padding) {
    _padding = padding;
    _dirty = true;
}

void LayoutGroup::SetSpacing(Vec2 spacing) {
    if (_spacing == spacing) return;
    _spacing = spacing;
    _dirty = true;
}

void LayoutGroup::SetChildAlignment(Alignment alignment) {
    if (_alignment == alignment) return;
    _alignment = alignment;
    _dirty = true;
}

void LayoutGroup::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    _dirty = true;
    // The parent may read this group's preferred size; it changes with the switch.
    if (Node* parent = GetNode().Parent())
        for (auto& c : parent->Components())
            if (auto* lc = dynamic_cast<ILayoutController*>(c.get())) lc->MarkLayoutDirty();
}

// --- rebuilding ------------------------------------------------------------------------------

bool LayoutGroup::NeedsLayout() const {
    return _enabled && (_dirty || GetNode().LayoutVersion() != _builtVersion);
}

void LayoutGroup::LayoutDone() {
    _dirty = false;
    _builtVersion = GetNode().LayoutVersion();
}

void LayoutGroup::LateUpdate(const FrameTime&) {
    if (NeedsLayout()) RebuildPending(GetNode());
}

void LayoutGroup::Rebuild() { ForceRebuild(GetNode()); }

void LayoutGroup::ForceRebuild(Node& root) {
    LayoutPass pass;
    pass.Run(ChainRoot(root), &root);
}

void LayoutGroup::RebuildPending(Node& node) {
    bool pending = false;
    for (auto& c : node.Components())
        if (auto* lc = dynamic_cast<ILayoutController*>(c.get()); lc && lc->NeedsLayout()) pending = true;
    if (!pending) return;
    LayoutPass pass;
    pass.Run(ChainRoot(node), nullptr);
}

// --- helpers for the concrete groups ---------------------------------------------------------

std::vector<Node*> LayoutGroup::LayoutChildren() {
    std::vector<Node*> out;
    Node& node = GetNode();
    out.reserve(node.ChildCount());
    const Vec2 upperLeft{0, 1};
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node* child = node.Child(i);
        if (!child->ActiveSelf() || child->IsDestroyed() || LayoutElement::IsIgnored(*child)) continue;
        // Pin the child to the upper-left corner at its current size before anyone reads its
        // size: a child stretched with this node would otherwise change size when a fitter
        // resizes the node, after its size was counted.
        if (_enabled && (child->AnchorMin() != upperLeft || child->AnchorMax() != upperLeft)) {
            Vec2 keep = child->Size();
            child->SetAnchors(upperLeft, upperLeft);
            child->SetSizeDelta(keep);
        }
        out.push_back(child);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(_alignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::OwnSizeOf(Node& child, int axis) const {
    float current = At(child.Size(), axis);
    auto it = _ownSizes.find(&child);
    if (it == _ownSizes.end()) return current;
    const OwnSize& own = it->second;
    std::weak_ptr<void> life = child.Lifetime();
    bool same = !own.Life.owner_before(life) && !life.owner_before(own.Life);
    return same && At(own.Given, axis) == current ? At(own.Own, axis) : current;
}

void LayoutGroup::PlaceChild(Node& child, int axis, float pos, float size) {
    if (size >= 0) {
        float own = OwnSizeOf(child, axis);
        OwnSize& record = _ownSizes[&child];
        std::weak_ptr<void> life = child.Lifetime();
        if (record.Life.owner_before(life) || life.owner_before(record.Life)) record = OwnSize{life};
        At(record.Own, axis) = own;
        At(record.Given, axis) = size;
        Vec2 sd = child.SizeDelta();
        At(sd, axis) = size;
        child.SetSizeDelta(sd);
    }
    float s = At(child.SizeDelta(), axis);
    Vec2 pivot = child.Pivot();
    Vec2 ap = child.AnchoredPosition();
    At(ap, axis) = axis == 0 ? pos + s * pivot.x : -pos - s * (1 - pivot.y);
    child.SetAnchoredPosition(ap);
}

void LayoutGroup::ChildSizes(Node& child, int axis, float& min, float& preferred, float& flexible) {
    if (!_controlSize[axis]) {
        // A child the group does not size keeps its own size: that is all it needs.
        min = preferred = At(child.Size(), axis);
        flexible = 0;
    } else {
        LayoutSizes s = LayoutElement::Of(child, {OwnSizeOf(child, 0), OwnSizeOf(child, 1)});
        min = At(s.Min, axis);
        preferred = At(s.Preferred, axis);
        flexible = At(s.Flexible, axis);
    }
    if (_forceExpand[axis]) flexible = std::max(flexible, 1.f);
}

void LayoutGroup::LayoutLinear(int axis, bool vertical) {
    if (axis == 0) {
        // Forget children that are gone.
        for (auto it = _ownSizes.begin(); it != _ownSizes.end();)
            it = it->second.Life.expired() ? _ownSizes.erase(it) : std::next(it);
    }
    std::vector<Node*> children = LayoutChildren();
    const size_t n = children.size();
    std::vector<float> mins(n), prefs(n), flexes(n);
    for (size_t i = 0; i < n; ++i) ChildSizes(*children[i], axis, mins[i], prefs[i], flexes[i]);

    const float inner = At(GetNode().Size(), axis) - PaddingOnAxis(axis);
    const float start = PaddingStart(axis);
    const float align = AlignmentOnAxis(axis);
    const bool control = _controlSize[axis];

    if (vertical != (axis == 1)) {
        // Across the row: each child fills the inner size as far as its sizes allow.
        for (size_t i = 0; i < n; ++i) {
            Node& child = *children[i];
            if (control) {
                float upper = flexes[i] > 0 ? inner : prefs[i];
                float size = std::max(mins[i], std::min(inner, upper));
                PlaceChild(child, axis, start + (inner - size) * align, size);
            } else {
                float size = At(child.Size(), axis);
                PlaceChild(child, axis, start + (inner - size) * align);
            }
        }
        return;
    }

    // Along the row: shrink from preferred towards min when short of room, share spare room
    // among the flexible children, and align whatever is left over.
    const float spacing = At(_spacing, axis);
    float totalMin = 0, totalPref = 0, totalFlex = 0;
    for (size_t i = 0; i < n; ++i) {
        totalMin += mins[i];
        totalPref += prefs[i];
        totalFlex += flexes[i];
    }
    const float gaps = n > 0 ? spacing * static_cast<float>(n - 1) : 0;
    totalMin += gaps;
    totalPref = std::max(totalPref + gaps, totalMin);
    const float t = totalPref != totalMin ? std::clamp((inner - totalMin) / (totalPref - totalMin), 0.f, 1.f) : 0.f;
    const float surplus = inner - totalPref;
    const float perFlex = surplus > 0 && totalFlex > 0 ? surplus / totalFlex : 0;

    std::vector<float> cells(n);
    float total = gaps;
    for (size_t i = 0; i < n; ++i) {
        cells[i] = mins[i] + (prefs[i] - mins[i]) * t + flexes[i] * perFlex;
        total += cells[i];
    }
    float pos = start + (inner - total) * align;
    for (size_t i = 0; i < n; ++i) {
        Node& child = *children[i];
        if (control) {
            PlaceChild(child, axis, pos, cells[i]);
        } else {
            float size = At(child.Size(), axis);
            PlaceChild(child, axis, pos + (cells[i] - size) * align);
        }
        pos += cells[i] + spacing;
    }
}

Vec2 LayoutGroup::LinearPreferredSize(bool vertical) {
    std::vector<Node*> children = LayoutChildren();
    Vec2 result;
    for (int axis = 0; axis < 2; ++axis) {
        float totalMin = 0, totalPref = 0;
        bool across = vertical != (axis == 1);
        for (Node* child : children) {
            float min, pref, flex;
            ChildSizes(*child, axis, min, pref, flex);
            if (across) {
                totalMin = std::max(totalMin, min);
                totalPref = std::max(totalPref, pref);
            } else {
                totalMin += min;
                totalPref += pref;
            }
        }
        if (!across && !children.empty()) {
            float gaps = At(_spacing, axis) * static_cast<float>(children.size() - 1);
            totalMin += gaps;
            totalPref += gaps;
        }
        At(result, axis) = PaddingOnAxis(axis) + std::max(totalMin, totalPref);
    }
    return result;
}

} // namespace engine
