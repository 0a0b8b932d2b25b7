/*
 * Adds the same parameters in the same order as the "pack_buy_finish" record.
 */
#include "analytics/EventAnalyticPackBuyStart.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticPackBuyStart::EventAnalyticPackBuyStart(const std::string& packId, int price, int version)
    : AnalyticEventContainer(AnalyticKeys::PackBuyStart, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, packId);
    // A price of 100 gives "coins" here and "100" in the next parameter.
    Add(AnalyticKeys::FieldType, std::string(price > 0 ? "coins" : "free"));
    Add(AnalyticKeys::FieldCoins, std::to_string(price));
    Add(AnalyticKeys::FieldVersion, std::to_string(version));
}
