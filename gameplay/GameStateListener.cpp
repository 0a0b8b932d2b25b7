/*
 * Turns solved levels and interstitial announcements into calls on two replaceable callbacks,
 * counting the levels and keeping the latest answer.
 */
#include "gameplay/GameStateListener.h"

#include "gameplay/GameController.h"

void GameStateListener::Bind() {
    _subscriptions.Clear();
    if (gameController) _subscriptions += gameController->OnGameSuccess.Subscribe([this] { OnGameSuccess(); });
}

void GameStateListener::ListenInterstitial(engine::Event<>& onShowInterstitial) {
    // Held apart from the flow's subscriptions, so Bind leaves this one standing.
    _interstitial.Clear();
    _interstitial += onShowInterstitial.Subscribe([this] { OnShowInterstitial(); });
}

void GameStateListener::OnGameSuccess() {
    if (!gameController || gameController->IsTutorialPack) return;
    ++_completedLevels;
    _wantsPrompt = CompleteLevel && CompleteLevel(_completedLevels);
}

void GameStateListener::OnShowInterstitial() {
    if (ShowInterstitial) ShowInterstitial();
}
