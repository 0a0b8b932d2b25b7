#pragma once
// "click_hint_coins" (both services): a coin hint is asked for, from the game screen ("game")
// or the stuck dialog ("stuckDialog"), whether or not the balance covers it.
#include <string>

#include "analytics/AnalyticEvent.h"
#include "analytics/EventAnalyticLevelStarted.h"

class EventAnalyticClickHintCoins : public AnalyticEventContainer {
public:
    EventAnalyticClickHintCoins(bool isEnoughCoins, const LevelAnalyticInfo& level, const std::string& place);
};
