#pragma once
// "tutorial_started" (AppMetrica): the game starts showing a tutorial in a reveal mode.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticTutorialStarted : public AnalyticEventContainer {
public:
    explicit EventAnalyticTutorialStarted(const std::string& mechanics);
};
