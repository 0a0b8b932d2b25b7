#pragma once
// The success screen's continue button ("Game/Continue"): hidden while a level is played,
// it pops up a moment after the word is solved, where the letter grid was, and goes on to the
// next level.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class Text;
}
class GameController;
class UiBuilder;

class ContinueView : public engine::Component {
public:
    // Builds the button under parent (placed by the caller) and its view.
    static ContinueView& Build(engine::Node& parent, UiBuilder& ui, const std::string& text,
                               const std::string& name = "Continue");

    // Scene-wired.
    engine::Text* mainLabel = nullptr;
    float animDuration = 0.5f;
    float showDelay = 1.f;
    // The label's text, asked each time the button shows (the language may have changed).
    std::function<std::string()> TextSource;
    // Asked first on a tap; true when it took the tap (the bonus-video form), so the tap does
    // not continue.
    std::function<bool()> InterceptClick;

    // Hidden on the flow's level start and leaving, shown on its success; a tap continues.
    void Bind(GameController& controller);
    void Show();
    void Hide();
    bool IsShown() const;

private:
    GameController* _controller = nullptr;
    engine::Subscriptions _subscriptions;
};
