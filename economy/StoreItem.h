#pragma once
// One coin product of the store: its id, the price the player sees (the built-in dollar text
// until the store's localised text replaces it), the price in dollars for spending figures,
// the coins it grants and the bonus and gift figures the shop and the offers show.
#include <string>

class StoreItem {
public:
    StoreItem(std::string itemId, int countMoney, double priceValue, float benefit, int presentValue);

    const std::string& ItemId() const { return _itemId; }
    const std::string& Price() const { return _price; }
    double PriceValue() const { return _priceValue; }
    int CountMoney() const { return _countMoney; }
    float Benefit() const { return _benefit; }
    int PresentValue() const { return _presentValue; }

    // The store's localised price text replaces the built-in one.
    void SetPrice(std::string price) { _price = std::move(price); }
    // "$" and the value with at most two decimals: "$1.99", "$2", "$0.5".
    static std::string DollarText(double value);

private:
    std::string _itemId;
    std::string _price;
    double _priceValue;
    int _countMoney;
    float _benefit;
    int _presentValue;
};
