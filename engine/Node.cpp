/*
 * Keeps the UI tree and works out where each node's rectangle lies. A parent owns its children,
 * and sizes and transforms are computed on demand by walking up the parents, so nothing derived is
 * stored that could go stale. Changes instead raise layout version counters on the node and its
 * ancestors, which layout code compares to see whether it has work to do. Destroy only marks a
 * node; its memory stays valid through the frame's update passes until CollectDestroyed releases
 * it.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cassert>

namespace engine {

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Children go first so their lifetime tokens expire before the parent's, the last one
    // first: later siblings are built on earlier ones (screens on the services node), as
    // members of a class are destroyed in reverse order.
    while (!_children.empty()) _children.pop_back();
    while (!_components.empty()) _components.pop_back();
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

Node& Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(std::move(name));
    return AdoptChild(std::move(child));
}

// The child must not have a parent yet. An index that is negative or past the end appends. Both
// nodes are marked: the child because a stretched size depends on the new parent, the parent
// because its list of children changed.
Node& Node::AdoptChild(std::unique_ptr<Node> child, int index) {
    assert(child && !child->_parent);
    child->_parent = this;
    Node& ref = *child;
    if (index < 0 || index >= static_cast<int>(_children.size())) {
        _children.push_back(std::move(child));
    } else {
        _children.insert(_children.begin() + index, std::move(child));
    }
    ref.MarkRectChanged();
    MarkRectChanged();
    return ref;
}

// Gives null for a node without a parent. Otherwise the caller becomes the owner, and dropping the
// result deletes the node with its subtree.
std::unique_ptr<Node> Node::Detach() {
    if (!_parent) return nullptr;
    Node* parent = _parent;
    auto& siblings = parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    assert(it != siblings.end());
    // Ownership is taken before the erase, which then removes an empty pointer instead of deleting
    // this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    _parent = nullptr;
    parent->MarkRectChanged();
    return self;
}

// The new parent must not lie inside this node's own subtree, or the branch would end up owning
// itself. Under the same parent a negative index leaves the order as it is.
void Node::SetParent(Node& newParent, int index) {
    if (_parent == &newParent) {
        if (index >= 0) SetSiblingIndex(index);
        return;
    }
    auto self = Detach();
    if (!self) return; // a root cannot be reparented this way
    newParent.AdoptChild(std::move(self), index);
}

void Node::Destroy() {
    if (_destroyed) return;
    // Asked before the flag is set, because a destroyed node no longer counts as active and
    // OnDisable would be skipped.
    bool wasActive = ActiveInHierarchy();
    _destroyed = true;
    if (wasActive) NotifyActiveChanged(false);
    _life.reset(); // tweens and routines bound to this node stop at once
    // Flags the whole chain of ancestors, so CollectDestroyed can start at the root and skip
    // branches with nothing to release.
    for (Node* p = _parent; p; p = p->_parent) p->_hasDestroyedChildren = true;
    if (_parent) _parent->MarkRectChanged(); // layout groups skip destroyed children at once
}

int Node::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index is the final place, counted after the node has been taken out, and is clamped to the
// list. Moving A to 2 in A B C D leaves B C D, then gives B C A D.
void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    int current = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (current == index) return;
    auto self = std::move(s[current]);
    s.erase(s.begin() + current);
    s.insert(s.begin() + index, std::move(self));
    _parent->MarkRectChanged();
}

// Each child first notes its slot, so a listed node is found without a search. With children A B C
// and the list C, A, the nodes are moved out of slots 2 and 0, then the leftover B follows: C A B.
// Layout is marked only if some child lands on a slot other than its old one.
void Node::OrderChildren(const std::vector<Node*>& first) {
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->_orderSlot = static_cast<int>(i);
    std::vector<std::unique_ptr<Node>> ordered;
    ordered.reserve(_children.size());
    bool moved = false;
    for (Node* node : first) {
        if (!node || node->_parent != this) continue;
        // A node listed twice is found only once: its slot is empty the second time.
        const int at = node->_orderSlot;
        if (at < 0 || at >= static_cast<int>(_children.size()) || _children[static_cast<size_t>(at)].get() != node) continue;
        moved = moved || at != static_cast<int>(ordered.size());
        ordered.push_back(std::move(_children[static_cast<size_t>(at)]));
    }
    for (auto& child : _children)
        if (child) {
            moved = moved || child->_orderSlot != static_cast<int>(ordered.size());
            ordered.push_back(std::move(child));
        }
    _children = std::move(ordered);
    if (moved) MarkRectChanged();
}

void Node::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : _children)
        if (!c->_destroyed && c->_name == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "/A//B" reads like "A/B". A part that is not found ends the walk
// with null. Inactive nodes are found, destroyed ones are not.
Node* Node::Find(std::string_view path) {
    Node* n = this;
    while (!path.empty() && n) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) n = n->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return n;
}

std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->_parent) chain.push_back(n);
    std::string path;
    // The root's own name is not part of a path.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->_name;
    }
    return path;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_active || n->_destroyed) return false;
    return true;
}

// Under an inactive parent only the flag changes, and the hooks do not run, since the node's
// activity in the tree stays the same.
void Node::SetActive(bool active) {
    if (_active == active) return;
    bool before = ActiveInHierarchy();
    _active = active;
    bool after = ActiveInHierarchy();
    if (_parent) _parent->MarkRectChanged(); // layout groups skip inactive children
    if (before != after) NotifyActiveChanged(after);
}

// Children that are switched off themselves are passed over with their subtrees: they were
// inactive before and remain so.
void Node::NotifyActiveChanged(bool nowActive) {
    for (auto& c : _components) {
        if (nowActive) c->OnEnable();
        else c->OnDisable();
    }
    for (auto& child : _children)
        if (child->_active && !child->_destroyed) child->NotifyActiveChanged(nowActive);
}

// The counter can rise by more than one per change, as a stretched child also raises its
// ancestors: with one such child this node goes up by two. Compare versions for difference, not
// for a step of one. Children anchored to a point keep their size, so they are not visited.
void Node::MarkRectChanged() {
    ++_layoutVersion;
    for (auto& c : _components) c->OnRectChanged();
    // Stretched children change with the parent; bump them so caches notice.
    for (auto& child : _children)
        if (child->_anchorMin != child->_anchorMax) child->MarkRectChanged();
    for (Node* p = _parent; p; p = p->_parent) ++p->_layoutVersion;
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    if (_anchorMin == min && _anchorMax == max) return;
    _anchorMin = min;
    _anchorMax = max;
    MarkRectChanged();
}
void Node::SetPivot(Vec2 pivot) {
    if (_pivot == pivot) return;
    _pivot = pivot;
    MarkRectChanged();
}
// A move does not change the size, so the versions go up but OnRectChanged is not called.
void Node::SetAnchoredPosition(Vec2 position) {
    if (_anchoredPosition == position) return;
    _anchoredPosition = position;
    for (Node* p = _parent; p; p = p->_parent) ++p->_layoutVersion;
    ++_layoutVersion;
}
void Node::SetSizeDelta(Vec2 size) {
    if (_sizeDelta == size) return;
    _sizeDelta = size;
    MarkRectChanged();
}
void Node::SetLocalScale(Vec2 scale) {
    if (_scale == scale) return;
    _scale = scale;
    ++_layoutVersion;
}
void Node::SetRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    ++_layoutVersion;
}

void Node::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    SetAnchors(anchor, anchor);
    SetPivot(pivot);
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

// In a 200 wide parent, left 10 and right 30 give a size delta of -40, so a width of 160, and an
// offset of -10: the centre sits at 90 and the node spans 10 to 170.
void Node::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    SetSizeDelta({-(left + right), -(bottom + top)});
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

void Node::SetRootRect(Vec2 size) {
    _isRoot = true;
    if (_rootSize == size) return;
    _rootSize = size;
    _anchorMin = _anchorMax = {0, 0};
    _pivot = {0, 0};
    _anchoredPosition = {0, 0};
    _sizeDelta = size;
    MarkRectChanged();
}

Rect Node::ParentRect() const {
    if (!_parent) return {0, 0, 0, 0};
    return _parent->LocalRect();
}

// The anchors' share of the parent plus the size delta. A parent that is itself stretched asks its
// own parent, so the cost grows with depth.
Vec2 Node::Size() const {
    if (!_parent) return _sizeDelta;
    Rect pr = ParentRect();
    return {(_anchorMax.x - _anchorMin.x) * pr.w + _sizeDelta.x, (_anchorMax.y - _anchorMin.y) * pr.h + _sizeDelta.y};
}

void Node::SetSize(Vec2 size) {
    if (!_parent) {
        SetSizeDelta(size);
        return;
    }
    Rect pr = ParentRect();
    SetSizeDelta({size.x - (_anchorMax.x - _anchorMin.x) * pr.w, size.y - (_anchorMax.y - _anchorMin.y) * pr.h});
}

Rect Node::LocalRect() const {
    Vec2 s = Size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

Affine Node::LocalToCanvas() const {
    if (!_parent) return Affine::Trs(_anchoredPosition, _rotation, _scale);
    // The parent's rectangle is in the parent's local space, with its pivot at the origin: a 200
    // wide parent with a centred pivot starts at x = -100, and a child anchored at 0 starts from
    // there.
    Rect pr = ParentRect();
    // The point inside the parent's rectangle that the pivot sits on before the offset.
    Vec2 ref{pr.x + pr.w * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
             pr.y + pr.h * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y)};
    Affine local = Affine::Trs(ref + _anchoredPosition, _rotation, _scale);
    return _parent->LocalToCanvas() * local;
}

Rect Node::CanvasBounds() const { return BoundsIn(nullptr); }

Rect Node::BoundsIn(const Node* space) const {
    Affine m = space ? space->LocalToCanvas().Inverse() * LocalToCanvas() : LocalToCanvas();
    Rect r = LocalRect();
    // All four corners are needed, since after a rotation any of them can be the outermost: a 100
    // by 100 square turned by 45 degrees has bounds about 141 wide.
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 Node::CanvasToLocal(Vec2 canvasPoint) const { return LocalToCanvas().Inverse().Apply(canvasPoint); }

void Node::SetCanvasPosition(Vec2 canvasPoint) {
    if (!_parent) {
        SetAnchoredPosition(canvasPoint);
        return;
    }
    Vec2 current = CanvasPosition();
    Affine parentInv = _parent->LocalToCanvas().Inverse();
    // Both points are taken into the parent's space and only their difference is added, so the
    // anchors need not be worked out. Under a parent scaled by 2, a move of 10 canvas units adds
    // 5.
    Vec2 a = parentInv.Apply(current), b = parentInv.Apply(canvasPoint);
    SetAnchoredPosition(_anchoredPosition + (b - a));
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
    c->_node = this;
    Component* raw = c.get();
    _components.push_back(std::move(c));
    // Runs after the push, so the component is already listed and has its node when OnEnable is
    // called. On an inactive node the call waits until the node becomes active.
    if (ActiveInHierarchy()) raw->OnEnable();
}

void Node::RunUpdate(const FrameTime& time) {
    if (!_active || _destroyed) return;
    // Index loops: components and children may be added while updating.
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->Update(time);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RunUpdate(time);
}

void Node::RunLateUpdate(const FrameTime& time) {
    if (!_active || _destroyed) return;
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->LateUpdate(time);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RunLateUpdate(time);
}

void Node::RunFixedUpdate(double step) {
    if (!_active || _destroyed) return;
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->FixedUpdate(step);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->RunFixedUpdate(step);
}

void Node::CollectDestroyed() {
    if (!_hasDestroyedChildren) return;
    // Cleared before anything is released, so a Destroy() called from a destructor sets it again
    // and is picked up by a later pass.
    _hasDestroyedChildren = false;
    std::vector<std::unique_ptr<Node>> dead;
    for (size_t i = 0; i < _children.size();) {
        if (_children[i]->_destroyed) {
            // Out of the list first, so nothing reaches it while it goes.
            dead.push_back(std::move(_children[i]));
            // The index stays put after an erase, because the next sibling has slid into this
            // place.
            _children.erase(_children.begin() + i);
            dead.back()->_parent = nullptr;
        } else {
            _children[i]->CollectDestroyed();
            ++i;
        }
    }
    const bool removed = !dead.empty();
    // Released last sibling first, as the destructor does.
    while (!dead.empty()) dead.pop_back();
    if (removed) MarkRectChanged();
}

} // namespace engine
