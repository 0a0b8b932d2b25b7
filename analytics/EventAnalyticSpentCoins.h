#pragma once
// "spent_coins" (both services, plus the key no service answers to): coins are spent. place is a text ("main",
// "dailyBonus", "shop", ...) or the game place map ({"game": "usual"}).
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticSpentCoins : public AnalyticEventContainer {
public:
    EventAnalyticSpentCoins(const std::string& itemType, const std::string& itemId, int value, AnalyticValue place);
};
