#pragma once
// The star slider of the rate dialog: a row of stars ("Star0" ...) on one element that takes
// the pointer. Pressing star i selects i + 1 stars and starts a selection; while the press
// lasts, moving onto star j selects j + 1; releasing ends it. A selected star shows its lit
// picture fully, an unselected one its empty picture. While nobody touches them the stars hop
// up and back one after another, in a loop.
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/PointerHandler.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"

namespace engine {
class Image;
}

class SliderItemView : public engine::Component {
public:
    int Index = 0;
    engine::Image* activeImage = nullptr; // the lit star over the empty one
    float RestY = 0;

    void SetSelected(bool selected);
};

class SliderViewController : public engine::Component, public engine::PointerHandler {
public:
    float hopHeight = 14;
    float hopDuration = 0.14f;
    float hopPause = 1.2f;

    engine::Event<int> OnValueChanged;
    engine::Event<> OnStartSelect;
    engine::Event<> OnCompleteSelect;

    void AddItem(SliderItemView& item);
    int SelectedCount() const { return _selectedCount; }
    bool IsSelecting() const { return _selecting; }
    // Sets the value (clamped to 0 .. number of stars); OnValueChanged fires on a change.
    void SetValue(int value);

    void StartHop();
    void StopHop();

    unsigned PointerKinds() const override { return Down | Up | BeginDrag | Drag | EndDrag; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent&) override {}
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent&) override {}
    void OnDisable() override;

private:
    // The star under a canvas point, or -1.
    int ItemAt(engine::Vec2 canvasPoint) const;
    engine::Routine Hop();

    std::vector<SliderItemView*> _items;
    int _selectedCount = 0;
    bool _selecting = false;
    engine::RoutineHandle _hop;
};
