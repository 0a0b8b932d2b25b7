#pragma once
// "pack_buy_start" (both services): a pack purchase or a free pack download is confirmed.
// "type" is "coins" when the price is above 0, else "free".
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticPackBuyStart : public AnalyticEventContainer {
public:
    EventAnalyticPackBuyStart(const std::string& packId, int price, int version);
};
