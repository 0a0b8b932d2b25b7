#pragma once
// An arrow button over the owned packs' row. While it is held, the row's content moves by a
// fixed step every frame towards the arrow's side until that end of the content is in view.
// At its end the arrow is fully transparent and lets taps through to the cards under it;
// otherwise it is opaque. Paths: Main/Row/Left, Main/Row/Right.
#include <string>

#include "engine/Node.h"
#include "engine/PointerHandler.h"

namespace engine {
class CanvasGroup;
class ScrollView;
}
class UiBuilder;

class ScrollButtonController : public engine::Component, public engine::PointerHandler {
public:
    enum class Side { Left, Right };

    Side Direction = Side::Right;
    engine::Node* Viewport = nullptr;
    engine::Node* Content = nullptr;
    engine::ScrollView* Scroll = nullptr;
    engine::CanvasGroup* Group = nullptr;
    float Step = 12.f;  // canvas units per frame while held
    float Limit = 0.5f; // how close to its end the content counts as there

    // Builds the arrow inside the row's viewport, at the middle of its side.
    static ScrollButtonController& Build(engine::Node& viewport, engine::Node& content, engine::ScrollView* scroll,
                                         UiBuilder& ui, Side side);

    // Whether the content shows its end on this arrow's side.
    bool AtEnd() const;
    bool IsHeld() const { return _held; }
    // Moves the content by one step (not past its end) and refreshes the look.
    void MoveStep();
    // Transparent at the end, opaque otherwise.
    void RefreshLook();

    unsigned PointerKinds() const override { return Down | Up; }
    void OnPointerDown(const engine::PointerEvent&) override { _held = true; }
    void OnPointerUp(const engine::PointerEvent&) override { _held = false; }

    void Update(const engine::FrameTime&) override;
    void OnDisable() override { _held = false; }

private:
    bool _held = false;
};
