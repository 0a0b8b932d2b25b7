#pragma once
// The robots of the vacuum mode, kept for reuse: made on demand, parked under an inactive
// node when they are gone, taken again by the next tap. One pool per panel.
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

class VacuumView;

class StepVacuumPool {
public:
    // park: an inactive node where idle robots wait.
    StepVacuumPool(engine::Node& park, engine::Sprite body, engine::Sprite brush);
    StepVacuumPool(const StepVacuumPool&) = delete;
    StepVacuumPool& operator=(const StepVacuumPool&) = delete;

    // A robot under layer (a parked one when there is one), active.
    VacuumView& Get(engine::Node& layer);
    // Parks the robot for the next Get.
    void Return(VacuumView& view);

    size_t IdleCount() const { return _idle.size(); }
    size_t MadeCount() const { return _made; }

private:
    engine::Node& _park;
    engine::Sprite _body, _brush;
    std::vector<VacuumView*> _idle;
    size_t _made = 0;
};
