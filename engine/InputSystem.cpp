/*
 * Turns raw pointer positions into events on handlers in the node tree. PointerDown hit-tests the
 * point and fixes the press target and its handler; PointerMove and PointerUp work from that
 * stored press until it ends. Handlers are found by climbing from the hit node through its
 * parents, so a press on a label can reach the button around it. Handler callbacks can destroy
 * nodes or switch input off, so raw handler pointers are paired with weak lifetimes that are
 * tested before later use.
 */
#include "engine/InputSystem.h"

#include "engine/CanvasGroup.h"
#include "engine/Node.h"

namespace engine {

void InputSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The handlers get no OnPointerUp or OnEndDrag for the dropped press. With _pressed false,
    // later moves and the release are ignored until the next PointerDown.
    if (!enabled && _pressed) {
        // A held press is dropped without a click so nothing fires after input goes off.
        _pressed = false;
        _dragging = false;
        _downHandler = nullptr;
        _dragHandler = nullptr;
        _hit = nullptr;
    }
}

// Depth-first search that returns the first match. A parent's rectangle does not limit its
// children: they are tested even when the point lies outside it, unless the parent has a RectClip.
// A CanvasGroup that does not block input removes its whole subtree.
Node* InputSystem::HitRecursive(Node& node, Vec2 p) const {
    if (!node.ActiveSelf() || node.IsDestroyed()) return nullptr;
    if (auto* g = node.GetComponent<CanvasGroup>(); g && !g->BlocksInput()) return nullptr;
    bool inside = node.LocalRect().Contains(node.CanvasToLocal(p));
    if (node.GetComponent<RectClip>() && !inside) return nullptr;
    // Children are drawn after their parent, the last sibling on top.
    const auto& children = node.Children();
    for (size_t i = children.size(); i-- > 0;) {
        if (Node* hit = HitRecursive(*children[i], p)) return hit;
    }
    if (!inside) return nullptr;
    for (auto& c : node.Components())
        if (c->IsRaycastTarget()) return &node;
    return nullptr;
}

Node* InputSystem::HitTest(Vec2 position) const { return HitRecursive(_root, position); }

// kind is a bit mask and one shared bit is enough, so callers check PointerKinds() again where
// they need a particular event. A null from yields nullptr, and *owner is written only on a match.
PointerHandler* InputSystem::FindHandler(Node* from, unsigned kind, Node** owner) {
    for (Node* n = from; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->PointerKinds() & kind)) {
                if (owner) *owner = n;
                return h;
            }
        }
    }
    return nullptr;
}

Node* InputSystem::PressReceiver(Vec2 position) const {
    Node* hit = HitTest(position);
    Node* owner = nullptr;
    if (FindHandler(hit, PointerHandler::Down | PointerHandler::Click, &owner)) return owner;
    return hit;
}

void InputSystem::PointerDown(Vec2 position) {
    if (!_enabled) return;
    _position = _pressPosition = position;
    _pressed = true;
    _dragging = false;
    _hit = HitTest(position);
    _hitLife = _hit ? _hit->Lifetime() : std::weak_ptr<void>{};
    _downHandler = nullptr;
    _dragHandler = nullptr;
    // Runs before the target is used: a listener that switches input off clears _hit, and the
    // press ends at the next line.
    OnAnyPress.Invoke(position);
    if (!_hit) return;
    Node* owner = nullptr;
    _downHandler = FindHandler(_hit, PointerHandler::Down | PointerHandler::Up | PointerHandler::Click, &owner);
    _downLife = owner ? owner->Lifetime() : std::weak_ptr<void>{};
    if (_downHandler && (_downHandler->PointerKinds() & PointerHandler::Down))
        _downHandler->OnPointerDown({position, {0, 0}, _pressPosition, _hit});
}

void InputSystem::PointerMove(Vec2 position) {
    Vec2 delta = position - _position;
    _position = position;
    if (!_enabled || !_pressed || _hitLife.expired()) return;
    // With a press at (0,0), a move to (6,0) is too short; (6,8) has length 10 and starts the
    // drag. _dragging is set even without a handler, so the search runs once per press.
    if (!_dragging && (position - _pressPosition).Length() >= DragThreshold) {
        Node* owner = nullptr;
        _dragHandler = FindHandler(_hit, PointerHandler::BeginDrag | PointerHandler::Drag, &owner);
        _dragLife = owner ? owner->Lifetime() : std::weak_ptr<void>{};
        _dragging = true;
        if (_dragHandler) _dragHandler->OnBeginDrag({position, delta, _pressPosition, _hit});
    }
    // Tested afresh because OnBeginDrag may have ended the press or destroyed the owner. The move
    // that starts a drag also delivers OnDrag.
    if (_dragging && _dragHandler && !_dragLife.expired())
        _dragHandler->OnDrag({position, delta, _pressPosition, _hit});
}

void InputSystem::PointerUp(Vec2 position) {
    if (!_enabled || !_pressed) return;
    // A release at a new point counts as a last move first, so it can still start or extend a
    // drag.
    if (!(position == _position)) PointerMove(position);
    _pressed = false;
    PointerEvent ev{position, {0, 0}, _pressPosition, _hit};
    if (_dragging && _dragHandler && !_dragLife.expired()) _dragHandler->OnEndDrag(ev);
    PointerHandler* down = _downLife.expired() ? nullptr : _downHandler;
    if (down && (down->PointerKinds() & PointerHandler::Up)) down->OnPointerUp(ev);
    // A click needs the release over the same receiver and no drag taken by someone else.
    bool dragTakenElsewhere = _dragging && _dragHandler && _dragHandler != down;
    if (down && !_downLife.expired() && (down->PointerKinds() & PointerHandler::Click) && !dragTakenElsewhere) {
        Node* upHit = HitTest(position);
        Node* upOwner = nullptr;
        // The mask must match the one in PointerDown, or the same spot could resolve to a
        // different handler and lose its click.
        PointerHandler* upHandler =
            FindHandler(upHit, PointerHandler::Down | PointerHandler::Up | PointerHandler::Click, &upOwner);
        if (upHandler == down) down->OnPointerClick(ev);
    }
    _downHandler = nullptr;
    _dragHandler = nullptr;
    _dragging = false;
    _hit = nullptr;
}

void InputSystem::Wheel(Vec2 position, Vec2 delta) {
    if (!_enabled) return;
    Node* hit = HitTest(position);
    if (!hit) return;
    if (PointerHandler* h = FindHandler(hit, PointerHandler::Scroll, nullptr)) h->OnScroll({position, delta, position, hit});
}

void InputSystem::Back() {
    if (!_enabled) return;
    OnBack.Invoke();
}

} // namespace engine
