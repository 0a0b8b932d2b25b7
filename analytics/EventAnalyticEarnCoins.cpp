/*
 * Builds the earning record from an item type, an item id, an amount and a place.
 */
#include "analytics/EventAnalyticEarnCoins.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticEarnCoins::EventAnalyticEarnCoins(const std::string& itemType, const std::string& itemId, int value,
                                         AnalyticValue place)
    : AnalyticEventContainer(AnalyticKeys::EarnCoins, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldItemType, itemType);
    Add(AnalyticKeys::FieldItemId, itemId);
    Add(AnalyticKeys::FieldValue, std::to_string(value));
    // place was taken by value so that it can be moved in here; it must not be read after this.
    Add(AnalyticKeys::FieldPlace, std::move(place));
}
