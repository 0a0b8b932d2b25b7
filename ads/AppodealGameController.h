#pragma once
// The game screen's ads: the banner is wished from a level's start until the player leaves the
// game screen, and the level-complete interstitial shows when the player continues after a
// solved level, if its rules allow it (OnShowInterstitial is raised just before).
#include "engine/Event.h"
#include "engine/Node.h"

class AdsManager;

class AppodealGameController : public engine::Component {
public:
    void Bind(AdsManager& ads, engine::Event<>& levelStarted, engine::Event<>& left, engine::Event<>& nextGame);
    // The next-game signal's work; answers whether the interstitial started.
    bool OnNextGame();

private:
    AdsManager* _ads = nullptr;
    engine::Subscriptions _subs;
};
