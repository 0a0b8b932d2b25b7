#pragma once
// The coin-hint button of the game screen ("Game/Buttons/Hint"): its label ("Label") and, in
// its pay state, the price ("Price", e.g. "10 <coin>"). Showing the pay state enables the
// price and fades it in; hiding it disables the price and makes it transparent at once.
#include <string>

#include "engine/Node.h"

namespace engine {
class Button;
class Text;
}
class UiBuilder;

class ButtonHint : public engine::Component {
public:
    static ButtonHint& Build(engine::Node& parent, UiBuilder& ui, const std::string& text, engine::Vec2 size);

    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
    engine::Text* priceLabel = nullptr;
    float fadeDuration = 0.2f;

    void SetPrice(int price);
    void ShowPayState();
    void HidePayState();
    bool IsPayStateShown() const;
};
