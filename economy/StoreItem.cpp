/*
 * Builds a coin product whose price text starts out as the dollar form of its numeric value,
 * without needless zero cents.
 */
#include "economy/StoreItem.h"

#include <cmath>
#include <cstdio>

StoreItem::StoreItem(std::string itemId, int countMoney, double priceValue, float benefit, int presentValue)
    : _itemId(std::move(itemId)),
      _price(DollarText(priceValue)),
      _priceValue(priceValue),
      _countMoney(countMoney),
      _benefit(benefit),
      _presentValue(presentValue) {}

std::string StoreItem::DollarText(double value) {
    // Rounding to whole cents first hides binary fraction errors: 1.99 becomes 199.
    const long long cents = std::llround(value * 100);
    char buffer[48];
    if (cents % 100 == 0) std::snprintf(buffer, sizeof buffer, "$%lld", cents / 100);
    else if (cents % 10 == 0) std::snprintf(buffer, sizeof buffer, "$%lld.%lld", cents / 100, (cents % 100) / 10);
    else std::snprintf(buffer, sizeof buffer, "$%lld.%02lld", cents / 100, cents % 100);
    return buffer;
}
