/*
 * Adds the same parameters as the "earn_coins" record, but joins one more key into its address
 * mask.
 */
#include "analytics/EventAnalyticSpentCoins.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticSpentCoins::EventAnalyticSpentCoins(const std::string& itemType, const std::string& itemId, int value,
                                         AnalyticValue place)
    : AnalyticEventContainer(AnalyticKeys::SpentCoins, AnalyticKeys::AllServices | AnalyticKeys::GameAnalytics) {
    Add(AnalyticKeys::FieldItemType, itemType);
    Add(AnalyticKeys::FieldItemId, itemId);
    Add(AnalyticKeys::FieldValue, std::to_string(value));
    // Moved from the by-value argument, so place must not be read after this.
    Add(AnalyticKeys::FieldPlace, std::move(place));
}
