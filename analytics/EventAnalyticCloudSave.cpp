/*
 * Passes the flag straight to the base as the attribute's value and adds nothing else.
 */
#include "analytics/EventAnalyticCloudSave.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticCloudSave::EventAnalyticCloudSave(bool signedIn)
    : AnalyticEventPlayer(AnalyticKeys::CloudSave, AnalyticKeys::AppMetrica, signedIn, AttributeType::Boolean) {}
