#pragma once
// The text of a mode's introduction: shown (fading in to opaque white) when the introduction
// starts, with the mode's string-table text, and gone at once when it ends.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/GameModeController.h"

namespace engine {
class Text;
}

class TutorialTextController : public engine::Component {
public:
    using GameMode = GameModeController::GameMode;

    // The string-table key of a mode's introduction text (Clicks shares Grid's).
    static const char* Key(GameMode mode);

    TutorialTextController(engine::Text& text, std::function<std::string(const std::string&)> locale);

    float fadeTime = 0.3f;

    void Show(GameMode mode);
    void Hide();
    // Hooks the text to an introduction's start and end; mode gives the mode then in hand.
    void Listen(engine::Event<>& onStart, engine::Event<>& onEnd, std::function<GameMode()> mode);

private:
    engine::Text& _text;
    std::function<std::string(const std::string&)> _locale;
    engine::Subscriptions _subscriptions;
};
