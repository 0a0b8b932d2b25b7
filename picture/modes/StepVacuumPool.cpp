/*
 * Lends robots by moving them between the park node and a caller's layer; Get resets nothing but
 * the parent and the active state, so a reused robot needs a new Init.
 */
#include "picture/modes/StepVacuumPool.h"

#include <algorithm>

#include "picture/modes/VacuumView.h"

StepVacuumPool::StepVacuumPool(engine::Node& park, engine::Sprite body, engine::Sprite brush)
    : _park(park), _body(std::move(body)), _brush(std::move(brush)) {}

VacuumView& StepVacuumPool::Get(engine::Node& layer) {
    VacuumView* view = nullptr;
    if (!_idle.empty()) {
        view = _idle.back();
        _idle.pop_back();
    } else {
        view = &VacuumView::Create(_park, _body, _brush);
        ++_made;
    }
    view->GetNode().SetParent(layer);
    view->GetNode().SetActive(true);
    return *view;
}

void StepVacuumPool::Return(VacuumView& view) {
    // Parked twice, one robot would be handed out by two later Get calls.
    if (std::find(_idle.begin(), _idle.end(), &view) != _idle.end()) return;
    view.GetNode().SetParent(_park);
    _idle.push_back(&view);
}
