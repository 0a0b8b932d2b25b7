#pragma once
// The marker panel of the Clicks mode: the plain row of markers.
#include "picture/modes/PanelClicks.h"

class PanelClicksView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
};
