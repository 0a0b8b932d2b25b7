/*
 * Builds a shop row and keeps pointers to the parts that change later. Build creates the nodes and
 * wires the button to OnClickBuy, and the setters then fill in texts and states. Whether an item
 * is set decides what a tap does: a row with one reports it through OnBuy, a row without one calls
 * OnPress. The setters skip parts that are null, so a view not made by Build tolerates them.
 */
#include "economy/ProductView.h"

#include "economy/StoreItem.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

using P = ColorsPaletteController;

ProductView& ProductView::Build(engine::Node& parent, const std::string& name, UiBuilder& ui) {
    engine::Node& row = parent.AddChild(name);
    row.Place({0.5f, 1}, {0, 0}, {Width, Height}, {0.5f, 1});
    auto& view = row.AddComponent<ProductView>();

    engine::Node& background = ui.Card(row, "Background", P::Background, 24);
    background.Stretch();
    background.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Node& special = ui.Card(row, "Special", P::Coin, 24);
    special.Stretch();
    // The tint is mostly transparent, so the card beneath still shows through when the row is
    // marked special.
    special.GetComponent<engine::Image>()->SetColor(ui.Color(P::Coin).WithAlpha(0.22f));
    special.GetComponent<engine::Image>()->SetRaycastTarget(false);
    special.SetActive(false);
    view._special = &special;

    engine::Node& description = ui.Label(row, "Description", "", UiBuilder::Heading, P::TextDark, true);
    description.Place({0, 1}, {28, -22}, {300, 52}, {0, 1});
    view._description = description.GetComponent<engine::Text>();
    view._description->SetAlignment(engine::Text::HAlign::Left);

    engine::Node& remark = ui.Label(row, "Remark", "", UiBuilder::Caption, P::Success, true);
    remark.Place({0, 0}, {28, 22}, {300, 56}, {0, 0});
    view._remark = remark.GetComponent<engine::Text>();
    view._remark->SetAlignment(engine::Text::HAlign::Left);
    view._remark->SetBestFit(true, 20);

    engine::Node& offer = ui.Label(row, "Offer", "", UiBuilder::Caption, P::Error, true);
    offer.Place({1, 1}, {-20, -8}, {190, 34}, {1, 1});
    view._offer = offer.GetComponent<engine::Text>();
    offer.SetActive(false);

    engine::Node& buy = ui.TextButton(row, "Buy", "", P::Accent, P::Surface, {190, 88});
    buy.Place({1, 0.5f}, {-20, -8}, {190, 88}, {1, 0.5f});
    // The price is the button's own label, so SetPriceText and SetStoreItem change what the button
    // says.
    view._price = buy.Find("Label")->GetComponent<engine::Text>();
    view._price->SetBestFit(true, 20);
    view._button = buy.GetComponent<engine::Button>();
    view._button->OnClick.SubscribeForever([&view] { view.OnClickBuy(); });
    return view;
}

std::string ProductView::ShownPrice(const std::string& price) {
    static const std::string Rouble = "₽";
    // Other currencies are left alone because ",00" may be part of a thousands group: "$1,000.00"
    // would turn into "$10.00".
    if (price.find(Rouble) == std::string::npos) return price;
    std::string text = price;
    // Each search resumes where the last cut was made, so every ",00" goes: "1149,00 ₽" becomes
    // "1149 ₽".
    for (size_t at = text.find(",00"); at != std::string::npos; at = text.find(",00", at)) text.erase(at, 3);
    return text;
}

// A null item turns the row into one without an item, but its old texts stay until they are set. A
// real item overwrites the price and description, so custom texts must be set after it.
void ProductView::SetStoreItem(std::shared_ptr<StoreItem> item) {
    _item = std::move(item);
    if (!_item) return;
    if (_price) _price->SetText(ShownPrice(_item->Price()));
    if (_description) _description->SetText(std::to_string(_item->CountMoney()) + " <sprite=coin>");
}

void ProductView::SetStateRemark(const std::string& text) {
    if (_remark) _remark->SetText(text);
}

// An empty text hides the whole badge, and any other text shows it.
void ProductView::SetOfferText(const std::string& text) {
    if (!_offer) return;
    _offer->SetText(text);
    _offer->GetNode().SetActive(!text.empty());
}

void ProductView::SetStateBackground(bool isSpecial) {
    if (_special) _special->SetActive(isSpecial);
}

void ProductView::StartAnimationSales() {
    // A second start would put another endless pulse on the same node.
    if (_pulsing) return;
    _pulsing = true;
    engine::tw::PulseScale(GetNode(), 0.04f, 1.0f)->SetLoops(-1);
}

void ProductView::StopAnimationSales() {
    if (!_pulsing) return;
    _pulsing = false;
    // Killing the pulse can leave the row between two sizes, so the scale is put back to 1.
    engine::tw::Kill(GetNode());
    GetNode().SetLocalScale(1.f);
}

void ProductView::OnClickBuy() {
    // An item without an OnBuy handler does nothing; it does not fall through to OnPress.
    if (_item && OnBuy) OnBuy(_item);
    else if (!_item && OnPress) OnPress();
}

std::string ProductView::PriceText() const { return _price ? _price->GetText() : ""; }
std::string ProductView::RemarkText() const { return _remark ? _remark->GetText() : ""; }

void ProductView::SetDescription(const std::string& text) {
    if (_description) _description->SetText(text);
}

void ProductView::SetPriceText(const std::string& text) {
    if (_price) _price->SetText(text);
}

void ProductView::SetPressable(bool pressable) {
    if (_button) _button->SetInteractable(pressable);
}
