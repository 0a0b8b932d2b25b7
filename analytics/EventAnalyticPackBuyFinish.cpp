/*
 * Describes a loaded pack by id, price and version, with the payment type derived from the price.
 */
#include "analytics/EventAnalyticPackBuyFinish.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticPackBuyFinish::EventAnalyticPackBuyFinish(const std::string& packId, int price, int version)
    : AnalyticEventContainer(AnalyticKeys::PackBuyFinish, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, packId);
    Add(AnalyticKeys::FieldType, std::string(price > 0 ? "coins" : "free"));
    // Added for free packs too: a price of 0 gives "free" and "0".
    Add(AnalyticKeys::FieldCoins, std::to_string(price));
    Add(AnalyticKeys::FieldVersion, std::to_string(version));
}
