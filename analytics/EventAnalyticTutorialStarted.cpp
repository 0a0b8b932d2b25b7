/*
 * Carries one parameter, the mechanics text, as the caller gives it.
 */
#include "analytics/EventAnalyticTutorialStarted.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticTutorialStarted::EventAnalyticTutorialStarted(const std::string& mechanics)
    : AnalyticEventContainer(AnalyticKeys::TutorialStarted, AnalyticKeys::AppMetrica) {
    Add(AnalyticKeys::FieldMechanics, mechanics);
}
