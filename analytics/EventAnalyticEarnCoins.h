#pragma once
// "earn_coins" (both services): coins are earned. place is a text ("main",
// "dailyBonus", "shop", ...) or the game place map ({"game": "usual"}).
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticEarnCoins : public AnalyticEventContainer {
public:
    EventAnalyticEarnCoins(const std::string& itemType, const std::string& itemId, int value, AnalyticValue place);
};
