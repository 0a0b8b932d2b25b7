#pragma once
// "click_hint_rewarded" (both services): a video hint is asked for, from the game screen
// ("game") or the stuck dialog ("stuckDialog").
#include <string>

#include "analytics/AnalyticEvent.h"
#include "analytics/EventAnalyticLevelStarted.h"

class EventAnalyticClickHintRewarded : public AnalyticEventContainer {
public:
    EventAnalyticClickHintRewarded(const LevelAnalyticInfo& level, const std::string& place);
};
