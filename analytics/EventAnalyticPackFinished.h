#pragma once
// "pack_finished" (both services): a pack is opened that has no next level.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticPackFinished : public AnalyticEventContainer {
public:
    EventAnalyticPackFinished(const std::string& packId, bool isEvent);
};
