/*
 * Turns pointer events into presses, clicks, toggles and slider values. The handlers first check
 * the element's own switch and the canvas groups above it, then change state, and only then invoke
 * the events, so listeners see the new state. Toggle and Slider route their changes through one
 * setter that also updates their nodes.
 */
#include "engine/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"

namespace engine {

bool Button::IsInteractableInTree() const {
    return _interactable && GetNode().ActiveInHierarchy() && CanvasGroup::IsInteractable(GetNode());
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractableInTree()) return;
    if (!_pressed) {
        // The scale is saved once per press, so a repeated down event cannot shrink the button
        // twice.
        _scaleBeforePress = GetNode().LocalScale();
        GetNode().SetLocalScale(_scaleBeforePress * _pressScale);
        _pressed = true;
    }
    OnDown.Invoke();
}

void Button::Release() {
    if (!_pressed) return;
    _pressed = false;
    GetNode().SetLocalScale(_scaleBeforePress);
}

void Button::OnPointerUp(const PointerEvent&) {
    // OnUp follows only an accepted press, even if the button has stopped being interactable
    // since.
    bool was = _pressed;
    Release();
    if (was) OnUp.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!IsInteractableInTree()) return;
    OnClick.Invoke();
}

// Restores the scale when disabled in mid-press; a later pointer up then fires no OnUp.
void Button::OnDisable() { Release(); }

void Button::Trigger() {
    if (IsInteractableInTree()) OnClick.Invoke();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (_on == on) return;
    _on = on;
    Refresh();
    if (notify) OnValueChanged.Invoke(_on);
}

void Toggle::SetGraphics(Node* onGraphic, Node* offGraphic) {
    _onGraphic = onGraphic;
    _offGraphic = offGraphic;
    Refresh();
}

void Toggle::Refresh() {
    if (_onGraphic) _onGraphic->SetActive(_on);
    if (_offGraphic) _offGraphic->SetActive(!_on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!_interactable || !CanvasGroup::IsInteractable(GetNode())) return;
    SetIsOn(!_on);
}

void Slider::SetRange(float min, float max) {
    _min = std::min(min, max);
    _max = std::max(min, max);
    // Pulls the current value into the new range without notifying listeners.
    SetValue(_value, false);
}

void Slider::SetValue(float value, bool notify) {
    value = std::clamp(value, _min, _max);
    if (_whole) value = std::round(value);
    if (value == _value) {
        // An unchanged value can still need a new position after its range or parts changed.
        Refresh();
        return;
    }
    _value = value;
    Refresh();
    if (notify) OnValueChanged.Invoke(_value);
}

void Slider::SetParts(Node* fill, Node* handle) {
    _fill = fill;
    _handle = handle;
    Refresh();
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    if (!_interactable || !CanvasGroup::IsInteractable(GetNode())) return;
    Rect r = GetNode().LocalRect();
    if (r.w <= 0) return;
    // With a range of 0 to 10, a point a quarter of the way across gives 2.5; points outside the
    // rectangle stick to the ends.
    float t = std::clamp((GetNode().CanvasToLocal(canvasPoint).x - r.x) / r.w, 0.f, 1.f);
    SetValue(_min + (_max - _min) * t);
}

void Slider::Refresh() {
    float t = _max > _min ? (_value - _min) / (_max - _min) : 0;
    if (_fill) _fill->SetAnchors({0, 0}, {t, 1});
    if (_handle) _handle->SetAnchors({t, 0.5f}, {t, 0.5f});
}

} // namespace engine
