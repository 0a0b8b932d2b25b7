#pragma once
// The level flow's start and success animations: the letter grid grows in when a level starts
// (more gently in the tutorial pack's first level) and shrinks away when the word is solved,
// while the answer row swells a little and settles back. The grid starts hidden and shrinks
// away when the player leaves the game screen.
#include <functional>

#include "engine/Event.h"
#include "engine/Node.h"

class GameController;

class GameAnimView : public engine::Component {
public:
    // Scene-wired.
    engine::Node* charsElement = nullptr;
    engine::Node* answerElement = nullptr;
    float appearDuration = 0.35f;
    float tutorialAppearDuration = 0.7f;
    float successDuration = 0.4f;
    float backDuration = 0.25f;
    float swellStrength = 0.1f; // the row swells to 1.1 times its size
    float swellDuration = 0.4f;

    // The grid hidden; subscribes to the flow's leaving.
    void Setup(GameController& controller);
    void StartAnimation(bool tutorial);
    // done runs when the grid has gone.
    void SuccessAnimation(std::function<void()> done);
    void HideGrid(float duration);

private:
    engine::Subscription _back;
};
