#pragma once
// Pointer events delivered by the input system. A component that wants them also derives from
// PointerHandler. Each kind of event goes to the first component, from the hit node up its
// parents, that handles that kind (as a press on a label inside a button reaches the button).
#include "engine/Math.h"

namespace engine {

class Node;

struct PointerEvent {
    Vec2 Position;       // canvas units, y up
    Vec2 Delta;          // movement since the previous event of this press
    Vec2 PressPosition;  // where the press began
    Node* PressNode = nullptr;
};

class PointerHandler {
public:
    enum Kind : unsigned {
        Down = 1, Up = 2, Click = 4, BeginDrag = 8, Drag = 16, EndDrag = 32, Scroll = 64,
    };
    virtual ~PointerHandler() = default;
    // Which kinds this handler takes (a bit mask of Kind).
    virtual unsigned PointerKinds() const = 0;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // A mouse wheel or two-finger scroll over the node; Delta is in canvas units, y up (a
    // wheel turned away from the player gives a positive y).
    virtual void OnScroll(const PointerEvent&) {}
};

} // namespace engine
