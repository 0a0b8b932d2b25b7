#pragma once
// One pointer over the UI tree: finds the top-most element under it and delivers press,
// release, click and drag events; the back key; and a switch that turns all input off
// (the back key included).
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/PointerHandler.h"

namespace engine {

class Node;

class InputSystem {
public:
    explicit InputSystem(Node& root) : _root(root) {}

    void SetEnabled(bool enabled);
    bool Enabled() const { return _enabled; }

    // Pointer in canvas units (y up).
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void Back();
    // A wheel turn at a point: goes to the first Scroll handler from the node under it up.
    void Wheel(Vec2 position, Vec2 delta);

    bool IsPressed() const { return _pressed; }
    Vec2 PointerPosition() const { return _position; }

    // The element a press at this point would reach: the top-most raycast target.
    Node* HitTest(Vec2 position) const;
    // The node that would take a press there (the first handler of Down or Click up the chain).
    Node* PressReceiver(Vec2 position) const;

    // Fired for the back key while input is on.
    Event<> OnBack;
    // Fired on every press that reaches the tree (tutorials and idle timers listen).
    Event<Vec2> OnAnyPress;

    static constexpr float DragThreshold = 10.f; // canvas units

private:
    Node* HitRecursive(Node& node, Vec2 p) const;
    static PointerHandler* FindHandler(Node* from, unsigned kind, Node** owner = nullptr);

    Node& _root;
    bool _enabled = true;
    bool _pressed = false;
    bool _dragging = false;
    Vec2 _position;
    Vec2 _pressPosition;
    Node* _hit = nullptr;
    std::weak_ptr<void> _hitLife;
    PointerHandler* _downHandler = nullptr;
    std::weak_ptr<void> _downLife;
    PointerHandler* _dragHandler = nullptr;
    std::weak_ptr<void> _dragLife;
};

} // namespace engine
