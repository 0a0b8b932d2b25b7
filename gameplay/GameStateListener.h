#pragma once
// Tells the rate-and-feedback prompt about the level flow: every solved level outside the
// tutorial pack counts as a completed level, and a level-complete interstitial about to show
// is passed on too (the prompt does not ask right after an advertisement).
#include <functional>

#include "engine/Event.h"
#include "engine/Node.h"

class GameController;

class GameStateListener : public engine::Component {
public:
    GameController* gameController = nullptr;

    // The prompt's side: told the number of levels completed outside the tutorial pack in
    // this run; answers whether it will ask for a rating. No prompt yet: it never asks.
    std::function<bool(int completedLevels)> CompleteLevel = [](int) { return false; };
    // Told when the level-complete interstitial is about to show.
    std::function<void()> ShowInterstitial;

    void Bind();
    // Follows the interstitial controller's "about to show" event.
    void ListenInterstitial(engine::Event<>& onShowInterstitial);
    void OnGameSuccess();
    void OnShowInterstitial();

    int CompletedLevels() const { return _completedLevels; }
    // The prompt's last answer.
    bool WantsPrompt() const { return _wantsPrompt; }

private:
    int _completedLevels = 0;
    bool _wantsPrompt = false;
    engine::Subscriptions _subscriptions;
    engine::Subscriptions _interstitial;
};
