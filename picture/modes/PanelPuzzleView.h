#pragma once
// The marker panel of the Puzzle mode: the plain row of markers.
#include "picture/modes/PanelClicks.h"

class PanelPuzzleView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
};
