/*
 * The value is a Counter step of 1, so the caller passes no total.
 */
#include "analytics/EventAnalyticDownloadedPacks.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticDownloadedPacks::EventAnalyticDownloadedPacks()
    : AnalyticEventPlayer(AnalyticKeys::DownloadedPacks, AnalyticKeys::AppMetrica, int64_t{1}, AttributeType::Counter) {}
