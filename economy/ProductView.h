#pragma once
// One row of the buy-coins dialog: the coins it grants, a remark under them, an optional offer
// badge, and the buy button with the price. A price text in roubles drops its ",00" ("149,00 ₽"
// shows as "149 ₽"). Paths inside a row: Background, Special, Description, Remark, Offer,
// Buy (its label Buy/Label).
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

class StoreItem;
class UiBuilder;
namespace engine {
class Button;
class Text;
}

class ProductView : public engine::Component {
public:
    static constexpr float Width = 540;
    static constexpr float Height = 150;

    static ProductView& Build(engine::Node& parent, const std::string& name, UiBuilder& ui);

    void SetStoreItem(std::shared_ptr<StoreItem> item);
    void SetStateRemark(const std::string& text);
    void SetOfferText(const std::string& text);
    void SetStateBackground(bool isSpecial);
    void StartAnimationSales();
    void StopAnimationSales();
    bool IsPulsing() const { return _pulsing; }
    void OnClickBuy();

    const std::shared_ptr<StoreItem>& Item() const { return _item; }
    std::string PriceText() const;
    std::string RemarkText() const;
    // The price text as the row shows it.
    static std::string ShownPrice(const std::string& price);

    // Set by the dialog: runs with the row's item when its button is tapped.
    std::function<void(const std::shared_ptr<StoreItem>&)> OnBuy;
    // A row without a store item (the video row): runs when its button is tapped.
    std::function<void()> OnPress;
    // For a row without a store item: its texts and whether its button takes taps.
    void SetDescription(const std::string& text);
    void SetPriceText(const std::string& text);
    void SetPressable(bool pressable);

private:
    std::shared_ptr<StoreItem> _item;
    engine::Text* _price = nullptr;
    engine::Text* _description = nullptr;
    engine::Text* _remark = nullptr;
    engine::Text* _offer = nullptr;
    engine::Node* _special = nullptr;
    engine::Button* _button = nullptr;
    bool _pulsing = false;
};
