/*
 * Records the removed letter together with a flag, sent as text, for the way it was removed.
 */
#include "analytics/EventAnalyticRemoveLetter.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticRemoveLetter::EventAnalyticRemoveLetter(bool isClickDelete, const std::string& letter)
    : AnalyticEventContainer(AnalyticKeys::RemoveLetter, AnalyticKeys::AppMetrica) {
    Add(AnalyticKeys::FieldIsClickDelete, std::string(isClickDelete ? "true" : "false"));
    Add(AnalyticKeys::FieldLetter, letter);
}
