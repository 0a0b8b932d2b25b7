#pragma once
// "pack_started" (both services): the first level set-up ever in a pack.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticPackStarted : public AnalyticEventContainer {
public:
    EventAnalyticPackStarted(const std::string& packId, bool isEvent);
};
