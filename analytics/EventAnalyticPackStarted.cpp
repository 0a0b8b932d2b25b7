/*
 * Adds the same two parameters as the "pack_finished" record, under its own key.
 */
#include "analytics/EventAnalyticPackStarted.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticPackStarted::EventAnalyticPackStarted(const std::string& packId, bool isEvent)
    : AnalyticEventContainer(AnalyticKeys::PackStarted, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, packId);
    // A false flag is added as well, as "false".
    Add(AnalyticKeys::FieldIsEvent, std::string(isEvent ? "true" : "false"));
}
