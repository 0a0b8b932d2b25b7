#pragma once
// The slingshot puck: pressed, pulled away and let go, it shoots off opposite to the finger at
// `speed`, keeps full speed for T = 2L / (3 speed), slows down linearly over 1.5 T, bounces off
// the picture's edges and erases a capsule of its own radius along every step of its track.
// After a stop it rests for pauseFromStop before it can be aimed again; a press made during a
// shot starts aiming as soon as the rest ends if the finger is still down.
//
// Positions are cover pixels from the picture's lower-left corner; the puck node is a child
// of the picture node.
#include <functional>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/PointerHandler.h"
#include "picture/ImageClickInfo.h"

class PictureFadeController;
class PuckView;

class PuckController : public engine::Component, public engine::PointerHandler {
public:
    // Length of the slowing-down phase relative to the full-speed phase.
    static constexpr float DecreaseSpeedRatio = 1.5f;

    PuckController(PuckView& view, PictureFadeController& fade);

    // A fresh puck on a field of the given size (cover pixels), shown at `scale` node units per
    // cover pixel: size 2r, any shot stopped, the track forgotten, back at the start position.
    void Reset(engine::Vec2 field, float scale, float radius, float moveLength);
    // Shoots the puck away from info.ClickPoint.
    void StartMove(const ImageClickInfo& info);
    // Shows the arrow turned for the direction vector point (the finger relative to the puck).
    void SetDirection(engine::Vec2 point);
    // Stops aiming and hides the arrow.
    void HideArrow();

    // One frame of the puck (Update runs it with the frame's game time).
    void Tick(float dt);
    void Update(const engine::FrameTime& time) override;

    // The arrow's angle for a finger at v from the puck: the angle between v and straight
    // down, in degrees, positive when v.x >= 0 (0 for the zero vector).
    static float ArrowAngle(engine::Vec2 v);

    // A shot (or the rest after it) is in progress.
    bool IsMoving() const { return _moving || _resting; }
    bool IsSliding() const { return _moving; }
    bool IsAiming() const { return _aiming; }
    bool HasHeldPress() const { return _held; }
    engine::Vec2 Position() const { return _position; }
    engine::Vec2 Velocity() const { return _velocity; }
    float Radius() const { return _radius; }
    // T, the full-speed phase of a shot.
    float FullSpeedTime() const;

    // Launch speed (cover pixels a second), rest after a stop (seconds), and the start
    // position as a share of the field (0..1 each way, kept inside the field).
    float speed = 600.f;
    float pauseFromStop = 0.3f;
    engine::Vec2 startPosition{0.5f, 0.5f};

    // The player let go of the aimed puck: the release's canvas position.
    std::function<void(engine::Vec2 canvas)> OnRelease;
    // The puck hit an edge (once per frame at most).
    std::function<void()> OnCollision;

    // engine::PointerHandler
    unsigned PointerKinds() const override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override { _pointer = e.Position; }
    void OnDrag(const engine::PointerEvent& e) override { _pointer = e.Position; }
    void OnEndDrag(const engine::PointerEvent& e) override { _pointer = e.Position; }
    void OnDisable() override;

private:
    void MoveBy(engine::Vec2 step);
    void Bounce();
    void ShowAt(engine::Vec2 position);
    engine::Vec2 CanvasToField(engine::Vec2 canvas) const;
    float Speed() const;

    PuckView& _view;
    PictureFadeController& _fade;
    engine::Vec2 _field{512, 512};
    float _scale = 1.f;
    float _radius = 30.f;
    float _moveLength = 300.f;
    engine::Vec2 _position;
    engine::Vec2 _previous;
    bool _hasPrevious = false;
    engine::Vec2 _velocity;
    float _time = 0, _fullSpeed = 0, _total = 0, _rest = 0;
    bool _moving = false, _resting = false;
    bool _aiming = false, _held = false;
    engine::Vec2 _pointer;
};
