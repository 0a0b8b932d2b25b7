/*
 * Takes no arguments, because the value is a fixed 64-bit step of 1.
 */
#include "analytics/EventAnalyticCompletedLevels.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticCompletedLevels::EventAnalyticCompletedLevels()
    : AnalyticEventPlayer(AnalyticKeys::CompletedLevels, AnalyticKeys::AllServices, int64_t{1}, AttributeType::Counter) {}
