/*
 * The outcome is carried in the parameter's name, paired with a default-constructed value.
 */
#include "analytics/EventAnalyticAuthGpg.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticAuthGpg::EventAnalyticAuthGpg(bool success) : AnalyticEventContainer(AnalyticKeys::AuthGpg, AnalyticKeys::AppMetrica) {
    Add(success ? "true" : "false", AnalyticValue{});
}
