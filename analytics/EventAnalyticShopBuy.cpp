/*
 * One class serves both steps of a purchase: finished picks the key, and the parameters are the
 * same either way.
 */
#include "analytics/EventAnalyticShopBuy.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticShopBuy::EventAnalyticShopBuy(bool finished, const std::string& price, const std::string& place,
                                           const std::string& id, int coins)
    : AnalyticEventContainer(finished ? AnalyticKeys::ShopBuyFinished : AnalyticKeys::ShopBuyStart,
                             AnalyticKeys::AllServices) {
    // The price is a ready text and goes in as given.
    Add(AnalyticKeys::FieldPrice, price);
    Add(AnalyticKeys::FieldPlace, place);
    Add(AnalyticKeys::FieldId, id);
    Add(AnalyticKeys::FieldCoins, std::to_string(coins));
}
