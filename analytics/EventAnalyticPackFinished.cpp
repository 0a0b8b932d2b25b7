/*
 * Names the pack and says whether it belongs to the event.
 */
#include "analytics/EventAnalyticPackFinished.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticPackFinished::EventAnalyticPackFinished(const std::string& packId, bool isEvent)
    : AnalyticEventContainer(AnalyticKeys::PackFinished, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, packId);
    // Added in both cases, so a false flag is sent as "false", not left out.
    Add(AnalyticKeys::FieldIsEvent, std::string(isEvent ? "true" : "false"));
}
