#pragma once
// The profile attribute "completed_levels" (counter +1, both services): a level is solved.
#include "analytics/AnalyticEvent.h"

class EventAnalyticCompletedLevels : public AnalyticEventPlayer {
public:
    EventAnalyticCompletedLevels();
};
