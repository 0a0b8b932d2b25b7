/*
 * Shows and hides a mode's introduction text. Listen ties Show and Hide to a start and an end
 * event; Show turns the mode into a key and the key into text, then fades it in. Without a tween
 * manager, or with fadeTime at 0 or below, the text turns opaque at once.
 */
#include "tutorials/TutorialTextController.h"

#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

const char* TutorialTextController::Key(GameMode mode) {
    switch (mode) {
    case GameMode::Clicks: return "tutorial_mode_text_Grid";
    case GameMode::LimitedErasure: return "tutorial_mode_text_LimitedErasure";
    case GameMode::Vacuum: return "tutorial_mode_text_Vacuum";
    case GameMode::Cars: return "tutorial_mode_text_Cars";
    case GameMode::Grid: return "tutorial_mode_text_Grid";
    case GameMode::Cleaner: return "tutorial_mode_text_Cleaner";
    case GameMode::Puzzle: return "tutorial_mode_text_Puzzle";
    case GameMode::Puck: return "tutorial_mode_text_Puck";
    }
    return "tutorial_mode_text_Grid";
}

TutorialTextController::TutorialTextController(engine::Text& text,
                                               std::function<std::string(const std::string&)> locale)
    : _text(text), _locale(std::move(locale)) {}

void TutorialTextController::Show(GameMode mode) {
    const std::string key = Key(mode);
    // Without a locale function the key itself is displayed.
    _text.SetText(_locale ? _locale(key) : key);
    _text.GetNode().SetActive(true);
    // Comes before the colour reset, so a fade left over from Hide or an earlier Show cannot go on
    // changing the alpha.
    engine::tw::Kill(_text.GetNode());
    _text.SetColor({1, 1, 1, 0});
    if (engine::TweenManager::Current() && fadeTime > 0) engine::tw::Fade(_text, 1, fadeTime);
    else _text.SetColor({1, 1, 1, 1});
}

void TutorialTextController::Hide() {
    // The fade starts, but the text is gone at once.
    if (engine::TweenManager::Current() && fadeTime > 0) engine::tw::Fade(_text, 0, fadeTime);
    _text.GetNode().SetActive(false);
}

void TutorialTextController::Listen(engine::Event<>& onStart, engine::Event<>& onEnd, std::function<GameMode()> mode) {
    // The mode is asked for at each start, not when Listen is called.
    _subscriptions += onStart.Subscribe([this, mode] { Show(mode ? mode() : GameMode::Clicks); });
    _subscriptions += onEnd.Subscribe([this] { Hide(); });
}
