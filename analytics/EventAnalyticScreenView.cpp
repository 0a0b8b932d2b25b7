/*
 * Adds the screen type each time, and the pack facts when the caller gives them.
 */
#include "analytics/EventAnalyticScreenView.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticScreenView::EventAnalyticScreenView(const std::string& type, const std::optional<std::string>& pack,
                                                 std::optional<bool> isEvent)
    : AnalyticEventContainer(AnalyticKeys::ScreenView, AnalyticKeys::AppMetrica) {
    Add(AnalyticKeys::FieldType, type);
    if (pack) Add(AnalyticKeys::FieldPack, *pack);
    // Tests whether the flag was given, not its value: false is still added, as "false".
    if (isEvent) Add(AnalyticKeys::FieldIsEvent, std::string(*isEvent ? "true" : "false"));
}
