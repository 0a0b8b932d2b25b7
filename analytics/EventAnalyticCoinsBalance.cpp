/*
 * Hands over the balance as a 64-bit Number, not as a Counter step.
 */
#include "analytics/EventAnalyticCoinsBalance.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticCoinsBalance::EventAnalyticCoinsBalance(int64_t balance)
    : AnalyticEventPlayer(AnalyticKeys::CoinsBalance, AnalyticKeys::AllServices, balance, AttributeType::Number) {}
