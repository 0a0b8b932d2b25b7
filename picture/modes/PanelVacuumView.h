#pragma once
// The marker panel of the vacuum mode: the plain row of free-tap markers.
#include "picture/modes/PanelClicks.h"

class PanelVacuumView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
};
