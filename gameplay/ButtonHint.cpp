/*
 * Turns a plain text button into the hint button and switches it between a label-only look and one
 * with a price. Build fills the pointers the other methods use and ends in the hidden state.
 * SetPrice changes the text only, so ShowPayState is still needed before the price can be seen.
 */
#include "gameplay/ButtonHint.h"

#include "engine/Button.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

ButtonHint& ButtonHint::Build(engine::Node& parent, UiBuilder& ui, const std::string& text, engine::Vec2 size) {
    using P = ColorsPaletteController;
    engine::Node& node = ui.TextButton(parent, "Hint", text, P::Accent, P::Surface, size);
    auto& hint = node.AddComponent<ButtonHint>();
    hint.button = node.GetComponent<engine::Button>();
    engine::Node* labelNode = node.FindChild("Label");
    hint.label = labelNode->GetComponent<engine::Text>();
    hint.label->SetFontSize(UiBuilder::Caption);
    labelNode->Place({0.5f, 1}, {0, -8}, {size.x - 12, size.y * 0.5f}, {0.5f, 1});
    engine::Node& price = ui.Label(node, "Price", "", UiBuilder::Caption, P::Surface, true);
    price.Place({0.5f, 0}, {0, 8}, {size.x - 12, size.y * 0.45f}, {0.5f, 0});
    hint.priceLabel = price.GetComponent<engine::Text>();
    // The price text carries a sprite tag, which needs rich text to show as a picture.
    hint.priceLabel->SetRich(true);
    hint.priceLabel->SetRaycastTarget(false);
    hint.HidePayState();
    return hint;
}

void ButtonHint::SetPrice(int price) {
    if (priceLabel) priceLabel->SetText(std::to_string(price) + " <sprite=coin>");
}

void ButtonHint::ShowPayState() {
    if (!priceLabel) return;
    engine::Node& node = priceLabel->GetNode();
    engine::tw::Kill(node);
    node.SetActive(true);
    // Starts from transparent each time, so a call in the shown state fades the price in again.
    engine::Color c = priceLabel->GetColor();
    c.a = 0;
    priceLabel->SetColor(c);
    engine::tw::Fade(*priceLabel, 1.f, fadeDuration);
    // With the price the label sits above it; without, in the middle.
    if (label) {
        const engine::Vec2 size = GetNode().Size();
        label->GetNode().Place({0.5f, 1}, {0, -8}, {size.x - 12, size.y * 0.5f}, {0.5f, 1});
    }
}

void ButtonHint::HidePayState() {
    if (!priceLabel) return;
    engine::Node& node = priceLabel->GetNode();
    // Must come before the alpha is cleared, or a running fade in would raise it again.
    engine::tw::Kill(node);
    engine::Color c = priceLabel->GetColor();
    c.a = 0;
    priceLabel->SetColor(c);
    node.SetActive(false);
    if (label) {
        const engine::Vec2 size = GetNode().Size();
        label->GetNode().Place({0.5f, 0.5f}, {0, 0}, {size.x - 12, size.y * 0.8f});
    }
}

// True from the start of the fade in, since it goes by the active flag and not the alpha.
bool ButtonHint::IsPayStateShown() const { return priceLabel && priceLabel->GetNode().ActiveSelf(); }
