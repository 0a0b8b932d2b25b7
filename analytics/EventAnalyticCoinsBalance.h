#pragma once
// The profile attribute "coins" (number, both services): the coin balance after a change.
#include <cstdint>

#include "analytics/AnalyticEvent.h"

class EventAnalyticCoinsBalance : public AnalyticEventPlayer {
public:
    explicit EventAnalyticCoinsBalance(int64_t balance);
};
