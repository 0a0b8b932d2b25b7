/*
 * Hands everything to the resource base. The direction travels in isSpent, apart from the amount,
 * which becomes a float with its sign unchanged.
 */
#include "analytics/EventAnalyticResourceCoins.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticResourceCoins::EventAnalyticResourceCoins(bool isSpent, const std::string& itemType,
                                                       const std::string& itemId, int amount)
    : AnalyticEventResource(AnalyticKeys::Coins, AnalyticKeys::GameAnalytics, AnalyticKeys::Coins,
                            static_cast<float>(amount), isSpent, itemType, itemId) {}
