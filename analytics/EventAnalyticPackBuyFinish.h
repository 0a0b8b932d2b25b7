#pragma once
// "pack_buy_finish" (both services): the bought pack has loaded.
// "type" is "coins" when the price is above 0, else "free".
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticPackBuyFinish : public AnalyticEventContainer {
public:
    EventAnalyticPackBuyFinish(const std::string& packId, int price, int version);
};
