#pragma once
// The coin movement that goes with every "earn_coins" and "spent_coins" record: key and
// currency "coins", addressed only to the key no service answers to, so only the logging
// handler sees it.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticResourceCoins : public AnalyticEventResource {
public:
    EventAnalyticResourceCoins(bool isSpent, const std::string& itemType, const std::string& itemId, int amount);
};
