#pragma once
// A tappable element: presses shrink it slightly, a release over it fires OnClick. It ignores
// taps while it or a group above it is not interactable.
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/PointerHandler.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    Event<> OnClick;
    Event<> OnDown;
    Event<> OnUp;

    void SetInteractable(bool on) { _interactable = on; }
    bool Interactable() const { return _interactable; }
    // True when a tap would fire: it and every group above it are interactable.
    bool IsInteractableInTree() const;
    void SetPressScale(float scale) { _pressScale = scale; }

    unsigned PointerKinds() const override { return Down | Up | Click; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

    // Fires OnClick as a tap would (scripts use the input path; this is for code).
    void Trigger();

private:
    void Release();
    bool _interactable = true;
    bool _pressed = false;
    float _pressScale = 0.94f;
    Vec2 _scaleBeforePress{1, 1};
};

class Toggle : public Component, public PointerHandler {
public:
    Event<bool> OnValueChanged;
    bool IsOn() const { return _on; }
    // Changes the value; notify=false sets it silently (restoring saved state).
    void SetIsOn(bool on, bool notify = true);
    void SetInteractable(bool on) { _interactable = on; }
    // Nodes shown for on and off (either may be null).
    void SetGraphics(Node* onGraphic, Node* offGraphic);

    unsigned PointerKinds() const override { return Click; }
    void OnPointerClick(const PointerEvent&) override;

private:
    void Refresh();
    bool _on = false;
    bool _interactable = true;
    Node* _onGraphic = nullptr;
    Node* _offGraphic = nullptr;
};

class Slider : public Component, public PointerHandler {
public:
    Event<float> OnValueChanged;
    float Value() const { return _value; }
    void SetValue(float value, bool notify = true);
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on) { _whole = on; }
    void SetInteractable(bool on) { _interactable = on; }
    // The fill stretches from the left to the value; the handle sits on the value.
    void SetParts(Node* fill, Node* handle);

    unsigned PointerKinds() const override { return Down | Drag | BeginDrag; }
    void OnPointerDown(const PointerEvent& e) override { SetFromPointer(e.Position); }
    void OnBeginDrag(const PointerEvent& e) override { SetFromPointer(e.Position); }
    void OnDrag(const PointerEvent& e) override { SetFromPointer(e.Position); }

private:
    void SetFromPointer(Vec2 canvasPoint);
    void Refresh();
    float _value = 0, _min = 0, _max = 1;
    bool _whole = false;
    bool _interactable = true;
    Node* _fill = nullptr;
    Node* _handle = nullptr;
};

} // namespace engine
