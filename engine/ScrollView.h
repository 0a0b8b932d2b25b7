#pragma once
// Scrolls a content node inside a viewport: the component sits on the viewport node and moves
// its content child (by its anchored position) along the allowed axes. A drag moves the
// content; on release it keeps gliding and slows down (inertia), and content dragged past its
// ends springs back (elastic) or cannot go there at all (clamped). Runs on real time, so it
// keeps working while the game is paused.
//
// It takes the drags that start inside it, so a drag that starts on a button inside the list
// scrolls the list instead of pressing the button.
#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/PointerHandler.h"

namespace engine {

class ScrollView : public Component, public PointerHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    explicit ScrollView(Node* content = nullptr);

    Node* Content() const; // null when none is set or it was destroyed
    void SetContent(Node* content); // a child of the viewport node

    bool Horizontal() const { return _axes[0]; }
    bool Vertical() const { return _axes[1]; }
    void SetHorizontal(bool on) { _axes[0] = on; }
    void SetVertical(bool on) { _axes[1] = on; }
    Movement MovementType() const { return _movement; }
    void SetMovementType(Movement movement) { _movement = movement; }
    // Seconds the spring takes to bring content back inside (elastic movement).
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool on) { _inertia = on; }
    // Share of the gliding speed left after one second.
    float DecelerationRate() const { return _deceleration; }
    void SetDecelerationRate(float rate) { _deceleration = rate; }

    Vec2 Velocity() const { return _velocity; } // canvas units per second
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    bool IsDragging() const { return _dragging; }

    // 0..1 per axis: x 0 shows the content's left end and 1 its right end; y 0 shows the
    // bottom end and 1 the top end (where a vertical list starts). Content no larger than the
    // viewport reads 0 (1 when it has been pushed past its low end).
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    void SetNormalizedPosition(int axis, float position);
    // Moves the content the least distance that brings the child (any node below the content)
    // fully into view, without scrolling past the content's ends; a child larger than the view
    // gets its left or top edge shown. Stops any gliding.
    void ScrollTo(const Node& child);

    // Called with the normalized position in the late update of every frame in which the
    // content moved or the content or viewport changed size.
    Event<Vec2> OnValueChanged;

    // PointerHandler: a press stops the gliding; drags scroll.
    // The wheel moves the content by its delta, never past its ends.
    unsigned PointerKinds() const override { return Down | BeginDrag | Drag | EndDrag | Scroll; }
    void OnPointerDown(const PointerEvent&) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

    void LateUpdate(const FrameTime& time) override;
    void OnDisable() override;
    // The whole view takes the pointer, also between its items (a drag or a wheel turn over a
    // gap still scrolls).
    bool IsRaycastTarget() const override { return true; }

private:
    // The viewport's rectangle and the content's bounds, in the viewport's own space. Content
    // smaller than the viewport is treated as viewport-sized, growing away from its pivot.
    void UpdateBounds();
    // How far content moved by `delta` would have to go back to stay within its bounds.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 position);

    Node* _content = nullptr;
    std::weak_ptr<void> _contentLife;
    bool _axes[2] = {true, true};
    Movement _movement = Movement::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _deceleration = 0.135f;

    Vec2 _velocity;
    bool _dragging = false;
    Vec2 _pointerStart, _contentStart;
    Rect _view, _bounds;
    Rect _prevView, _prevBounds;
    Vec2 _prevPosition;
    bool _havePrev = false;
};

} // namespace engine
