#pragma once
// The marker panel of the Puck mode: the plain row of markers.
#include "picture/modes/PanelClicks.h"

class PanelPuckView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
};
