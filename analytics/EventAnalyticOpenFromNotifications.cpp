/*
 * The key alone is the message: the constructor adds no parameters to the record.
 */
#include "analytics/EventAnalyticOpenFromNotifications.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticOpenFromNotifications::EventAnalyticOpenFromNotifications()
    : AnalyticEventContainer(AnalyticKeys::OpenFromNotifications, AnalyticKeys::AppMetrica) {}
