/*
 * Builds a wiper from two image nodes in another node's tree and keeps raw pointers to them,
 * guarded by the wiper's lifetime token because that tree can be destroyed before the panel. Swing
 * turns the arm alone; LateUpdate then derives the brush's pose from the arm's current rotation,
 * so the brush needs no tween.
 */
#include "picture/modes/PanelCleanerView.h"

#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

namespace {
constexpr float Pi = 3.14159265358979f;
constexpr float ArmWidth = 48, ArmLength = 420, BrushWidth = 64, BrushLength = 300;
} // namespace

PanelCleanerView::~PanelCleanerView() { DropWiper(); }

void PanelCleanerView::PlaceWiper(engine::Node& anchor, engine::Sprite arm, engine::Sprite brush, float restAngle) {
    // A living wiper is reused, and the anchor and sprites passed in are then ignored. An expired
    // token means the old tree is gone and a new one is built.
    if (!_wiper || _wiperLife.expired()) {
        _wiper = &anchor.AddChild("Wiper");
        _wiper->Stretch();
        _wiperLife = _wiper->Lifetime();
        _wiperGroup = &_wiper->AddComponent<engine::CanvasGroup>(1.f);
        _wiperGroup->SetBlocksInput(false);
        _brush = &_wiper->AddChild("Brush");
        _brush->Place({0.5f, 0.f}, {0, 0}, {BrushWidth, BrushLength}, {0.5f, 0.5f});
        _brush->AddComponent<engine::Image>(std::move(brush)).SetRaycastTarget(false);
        _arm = &_wiper->AddChild("Arm");
        _arm->Place({0.5f, 0.f}, {0, -10}, {ArmWidth, ArmLength}, {0.5f, 0.f}); // pivot at the foot
        _arm->AddComponent<engine::Image>(std::move(arm)).SetRaycastTarget(false);
    }
    // A swing still running would overwrite the rest angle set below.
    engine::tw::Kill(*_arm);
    engine::tw::Kill(*_wiper);
    _arm->SetRotation(restAngle);
    _wiperGroup->SetAlpha(1);
    PlaceBrush();
}

void PanelCleanerView::Swing(float angle, float duration) {
    if (!_arm || _wiperLife.expired()) return;
    engine::tw::Kill(*_arm);
    if (engine::TweenManager::Current() && duration > 0) engine::tw::Rotate(*_arm, angle, duration)->SetEase(engine::Ease::Linear);
    else _arm->SetRotation(angle);
}

void PanelCleanerView::FadeWiper(float duration) {
    if (!_wiperGroup || _wiperLife.expired()) return;
    if (engine::TweenManager::Current() && duration > 0) engine::tw::Fade(*_wiperGroup, 0, duration);
    else _wiperGroup->SetAlpha(0);
}

void PanelCleanerView::Animate() {
    // The pay-once guard sits in the base method, so a repeated call starts the fade again.
    FadeWiper(swingTime);
    PanelClicks::Animate();
}

float PanelCleanerView::ArmAngle() const { return _arm && !_wiperLife.expired() ? _arm->Rotation() : 0.f; }

float PanelCleanerView::WiperAlpha() const {
    return _wiperGroup && !_wiperLife.expired() ? _wiperGroup->Alpha() : 0.f;
}

engine::Vec2 PanelCleanerView::BrushPosition() const {
    return _brush && !_wiperLife.expired() ? _brush->AnchoredPosition() : engine::Vec2{};
}

void PanelCleanerView::PlaceBrush() {
    if (!_arm || !_brush || _wiperLife.expired()) return;
    // The tip of the arm: its foot plus the arm's length along its direction (up at 0 degrees,
    // turning counter-clockwise).
    const float a = _arm->Rotation() * Pi / 180.f;
    const engine::Vec2 foot = _arm->AnchoredPosition();
    // The joint is 400 units from the foot. With the foot at (0, -10), 0 degrees gives (0, 390)
    // and 90 degrees gives (-400, -10).
    const engine::Vec2 tip{foot.x - std::sin(a) * (ArmLength - 20), foot.y + std::cos(a) * (ArmLength - 20)};
    _brush->SetRotation(_arm->Rotation());
    _brush->SetAnchoredPosition(tip); // the brush hangs on the tip by its middle
}

void PanelCleanerView::LateUpdate(const engine::FrameTime&) { PlaceBrush(); }

void PanelCleanerView::OnDisable() { DropWiper(); }

void PanelCleanerView::DropWiper() {
    // An expired token means the pointer dangles. Clearing the pointers below makes a second call,
    // such as the destructor's after OnDisable, do nothing.
    if (_wiper && !_wiperLife.expired()) _wiper->Destroy();
    _wiper = _arm = _brush = nullptr;
    _wiperGroup = nullptr;
    _wiperLife.reset();
}
