/*
 * Steers a puck through aiming, a timed shot and a rest, with _aiming, _moving, _resting and _held
 * as the state. Pointer events record the finger and start or end aiming; a release goes out
 * through OnRelease, and StartMove begins the shot. Tick then scales the launch velocity by the
 * elapsed time, MoveBy clamps the step and queues its capsule on the fade controller, and Bounce
 * mirrors the velocity at the edges.
 */
#include "picture/modes/PuckController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Clock.h"
#include "picture/CapsuleDrawAnim.h"
#include "picture/modes/PuckView.h"
#include "picture/PictureFadeController.h"

namespace {

constexpr float MinDirection = 0.00001f;
constexpr float DefaultSpeed = 600.f;

} // namespace

PuckController::PuckController(PuckView& view, PictureFadeController& fade) : _view(view), _fade(fade) {}

float PuckController::Speed() const { return std::isfinite(speed) && speed > 0 ? speed : DefaultSpeed; }

// With _moveLength 300 and speed 600 this is 600 / 1800 = 0.333 s. The shot covers about 200
// pixels at full speed and 150 while slowing over 0.5 s, 350 in all, so _moveLength is not the
// track's length.
float PuckController::FullSpeedTime() const { return _moveLength * 2.f / (Speed() * 3.f); }

void PuckController::Reset(engine::Vec2 field, float scale, float radius, float moveLength) {
    _field = {std::max(1.f, field.x), std::max(1.f, field.y)};
    _scale = std::isfinite(scale) && scale > 0 ? scale : 1.f;
    const float maxRadius = std::min(_field.x, _field.y) / 2.f;
    // The lower bound shrinks with the field, since std::clamp needs ordered bounds: on a 1 x 1
    // field maxRadius is 0.5, below the usual minimum of 1.
    _radius = std::isfinite(radius) ? std::clamp(radius, std::min(1.f, maxRadius), maxRadius) : std::min(30.f, maxRadius);
    _moveLength = std::isfinite(moveLength) ? std::max(0.f, moveLength) : 0.f;
    _moving = _resting = _aiming = _held = false;
    _hasPrevious = false;
    _velocity = {};
    _time = _rest = 0;
    _view.SetSize(2 * _radius, _scale);
    _view.HideArrow();
    const float sx = std::isfinite(startPosition.x) ? std::clamp(startPosition.x, 0.f, 1.f) : 0.5f;
    const float sy = std::isfinite(startPosition.y) ? std::clamp(startPosition.y, 0.f, 1.f) : 0.5f;
    _position = {std::clamp(sx * _field.x, _radius, _field.x - _radius),
                 std::clamp(sy * _field.y, _radius, _field.y - _radius)};
    ShowAt(_position);
}

void PuckController::StartMove(const ImageClickInfo& info) {
    // Only the pull's direction counts, not its length: puck at (256, 256) and click at (256, 156)
    // give (0, 1), straight up. A click on the centre gives zero velocity, and the shot then runs
    // its full time on the spot.
    engine::Vec2 d = _position - info.ClickPoint;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length < MinDirection || !std::isfinite(length) ? engine::Vec2{} : engine::Vec2{d.x / length, d.y / length};
    _velocity = {d.x * Speed(), d.y * Speed()};
    _fullSpeed = FullSpeedTime();
    _total = _fullSpeed * (1.f + DecreaseSpeedRatio);
    _time = 0;
    _moving = true;
    _resting = false;
    _aiming = false;
    _view.HideArrow();
}

float PuckController::ArrowAngle(engine::Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(length > 0) || !std::isfinite(length)) return 0.f;
    // Rounding can push the ratio past 1, where acos returns NaN. A finger at (0, -50) gives
    // cosine 1 and angle 0; one at (-100, 0) gives cosine 0 and angle -90.
    const float cosine = std::clamp(-v.y / length, -1.f, 1.f); // dot with (0, -1)
    const float degrees = std::acos(cosine) * 180.f / 3.14159265358979f;
    return v.x >= 0 ? degrees : -degrees;
}

void PuckController::SetDirection(engine::Vec2 point) { _view.ShowArrow(ArrowAngle(point)); }

void PuckController::HideArrow() {
    _aiming = false;
    _view.HideArrow();
}

void PuckController::Update(const engine::FrameTime& time) { Tick(static_cast<float>(time.GameDelta)); }

void PuckController::Tick(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (_aiming) SetDirection(CanvasToField(_pointer) - _position);
    if (_moving) {
        if (_time < _total) {
            // With T = 0.333 and 0.583 s elapsed the factor is 1 - 0.25 / 0.5 = 0.5. A zero T
            // makes _total 0 as well, so the division is not reached.
            const float factor = _time <= _fullSpeed ? 1.f : 1.f - (_time - _fullSpeed) / (DecreaseSpeedRatio * _fullSpeed);
            MoveBy({factor * _velocity.x * dt, factor * _velocity.y * dt});
            Bounce();
            _time += dt;
        }
        if (_time >= _total) {
            _moving = false;
            _resting = true;
            _rest = std::isfinite(pauseFromStop) ? std::max(0.f, pauseFromStop) : 0.f;
        }
        return;
    }
    if (_resting) {
        _rest -= dt;
        if (_rest > 0) return;
        _resting = false;
        _hasPrevious = false;
        if (_held) {
            // The finger pressed the puck during the shot and is still down.
            _held = false;
            _aiming = true;
            SetDirection(CanvasToField(_pointer) - _position);
        }
    }
}

void PuckController::MoveBy(engine::Vec2 step) {
    const engine::Vec2 from = _hasPrevious ? _previous : _position;
    engine::Vec2 next = _position + step;
    next.x = std::clamp(next.x, _radius, _field.x - _radius);
    next.y = std::clamp(next.y, _radius, _field.y - _radius);
    _position = next;
    // One step of the track, drawn once by the cover driver; the block is reused frame after frame.
    _fade.AddAnim(std::make_unique<CapsuleDrawAnim>(_fade.Pixels(), from, next, _radius));
    _previous = next;
    _hasPrevious = true;
    ShowAt(_position);
}

// Has to follow MoveBy, whose clamp puts the puck on the edge it reached. A corner hit turns both
// components but reports one collision.
void PuckController::Bounce() {
    // Only a velocity that runs into the edge turns, so a puck sliding along an edge (or
    // standing still against it) does not knock on every frame.
    bool hit = false;
    if ((_position.x - _radius <= 0 && _velocity.x < 0) || (_position.x + _radius >= _field.x && _velocity.x > 0)) {
        _velocity.x = -_velocity.x;
        hit = true;
    }
    if ((_position.y - _radius <= 0 && _velocity.y < 0) || (_position.y + _radius >= _field.y && _velocity.y > 0)) {
        _velocity.y = -_velocity.y;
        hit = true;
    }
    if (hit && OnCollision) OnCollision();
}

void PuckController::ShowAt(engine::Vec2 position) { _view.SetPosition(position, _scale); }

// Undoes the view's scaling and counts from the rect's corner, so the result compares directly
// with _position. Reset keeps _scale above 0 for the division.
engine::Vec2 PuckController::CanvasToField(engine::Vec2 canvas) const {
    engine::Node* field = GetNode().Parent();
    if (!field) return canvas;
    const engine::Vec2 local = field->CanvasToLocal(canvas);
    const engine::Rect rect = field->LocalRect();
    return {(local.x - rect.x) / _scale, (local.y - rect.y) / _scale};
}

unsigned PuckController::PointerKinds() const { return Down | Up | BeginDrag | Drag | EndDrag; }

void PuckController::OnPointerDown(const engine::PointerEvent& e) {
    _pointer = e.Position;
    if (IsMoving()) {
        _held = true; // aims once the shot is over, if the finger is still down
        return;
    }
    _aiming = true;
    SetDirection(CanvasToField(_pointer) - _position);
}

void PuckController::OnPointerUp(const engine::PointerEvent& e) {
    _held = false;
    if (IsMoving()) return;
    // Aiming ends before the callback, so a shot launched from OnRelease starts with the arrow
    // already hidden.
    HideArrow();
    if (OnRelease) OnRelease(e.Position);
}

void PuckController::OnDisable() {
    _held = false;
    HideArrow();
}
