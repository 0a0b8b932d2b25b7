#pragma once
// The marker panel of the grid mode: the plain row of markers.
#include "picture/modes/PanelClicks.h"

class PanelGridView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
};
