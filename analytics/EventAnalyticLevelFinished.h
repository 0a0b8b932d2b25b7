#pragma once
// "level_finished" (both services): a level is solved. The parameters of "level_started", with
// "playTime" (the time spent in the level, in the time-span text form "hh:mm:ss") before
// "isEvent".
#include "analytics/EventAnalyticLevelStarted.h"
#include "model/TimeSpan.h"

class EventAnalyticLevelFinished : public EventAnalyticLevelStarted {
public:
    EventAnalyticLevelFinished(const LevelAnalyticInfo& level, TimeSpan playTime);
};
