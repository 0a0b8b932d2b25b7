/*
 * Turns presses and drags over a row of stars into a selected count, and animates the row while it
 * is idle. A press that hits a star stops the hop and opens a selection, drags update it, and the
 * release reports completion and starts the hop again.
 */
#include "economy/SliderViewController.h"

#include <algorithm>

#include "engine/Ease.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"

void SliderItemView::SetSelected(bool selected) {
    if (!activeImage) return;
    engine::Color c = activeImage->GetColor();
    c.a = selected ? 1.f : 0.f;
    activeImage->SetColor(c);
}

// The current height becomes the star's resting height, so a star must be in place before it is
// added.
void SliderViewController::AddItem(SliderItemView& item) {
    item.Index = static_cast<int>(_items.size());
    item.RestY = item.GetNode().AnchoredPosition().y;
    item.SetSelected(false);
    _items.push_back(&item);
}

// With five stars, 7 becomes 5 and lights indexes 0 to 4. The stars are redrawn even when the
// value is unchanged.
void SliderViewController::SetValue(int value) {
    value = std::clamp(value, 0, static_cast<int>(_items.size()));
    for (SliderItemView* item : _items) item->SetSelected(item->Index < value);
    if (value == _selectedCount) return;
    _selectedCount = value;
    OnValueChanged.Invoke(value);
}

int SliderViewController::ItemAt(engine::Vec2 p) const {
    for (SliderItemView* item : _items) {
        const engine::Rect r = item->GetNode().CanvasBounds();
        // The whole column of a star counts, so a finger sliding a little high still selects.
        if (p.x >= r.x && p.x <= r.x + r.w) return item->Index;
    }
    return -1;
}

void SliderViewController::OnPointerDown(const engine::PointerEvent& e) {
    const int at = ItemAt(e.Position);
    if (at < 0) return;
    _selecting = true;
    StopHop();
    OnStartSelect.Invoke();
    SetValue(at + 1);
}

// Off the row the last value stays, so dragging cannot bring the count to 0.
void SliderViewController::OnDrag(const engine::PointerEvent& e) {
    if (!_selecting) return;
    const int at = ItemAt(e.Position);
    if (at >= 0) SetValue(at + 1);
}

void SliderViewController::OnPointerUp(const engine::PointerEvent&) {
    if (!_selecting) return;
    _selecting = false;
    OnCompleteSelect.Invoke();
    StartHop();
}

void SliderViewController::OnDisable() {
    _selecting = false;
    StopHop();
}

void SliderViewController::StartHop() {
    StopHop();
    _hop = engine::StartRoutine(GetNode(), Hop());
}

// A killed tween can leave a star in mid-hop, so each one is put back at its resting height.
void SliderViewController::StopHop() {
    _hop.Stop();
    for (SliderItemView* item : _items) {
        engine::tw::Kill(item->GetNode());
        engine::Vec2 at = item->GetNode().AnchoredPosition();
        item->GetNode().SetAnchoredPosition({at.x, item->RestY});
    }
}

engine::Routine SliderViewController::Hop() {
    for (;;) {
        co_await engine::WaitSeconds(hopPause);
        for (size_t i = 0; i < _items.size(); ++i) {
            engine::Node& star = _items[i]->GetNode();
            const float rest = _items[i]->RestY;
            engine::tw::MoveY(star, rest + hopHeight, hopDuration)->SetEase(engine::Ease::OutSine)->SetUpdate(true);
            co_await engine::WaitSeconds(hopDuration);
            engine::tw::MoveY(star, rest, hopDuration)->SetEase(engine::Ease::InOutQuad)->SetUpdate(true);
            // At the default 0.14 s this waits 0.084 s, so the next star rises while this one is
            // still coming down.
            co_await engine::WaitSeconds(hopDuration * 0.6);
        }
    }
}
