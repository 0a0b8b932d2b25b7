#pragma once
// "shop_buy_start" (a coin product is tapped) and "shop_buy_finished" (that dialog hears the
// purchase went through), both services: the price text, the place ("shop" or a promotion
// dialog's title key), the product id and its coins.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticShopBuy : public AnalyticEventContainer {
public:
    EventAnalyticShopBuy(bool finished, const std::string& price, const std::string& place, const std::string& id,
                         int coins);
};
