#pragma once
// The game screen's ads: the banner is wished from a level's start until the player leaves the
// game screen, and the level-complete interstitial shows when the player continues after a
// solved level, if its rules allow it (OnShowInterstitial is raised just before).
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"

class AdsManager;

class AppodealGameController : public engine::Component {
public:
    void Bind(AdsManager& ads, engine::Event<>& levelStarted, engine::Event<>& left, engine::Event<>& nextGame);
    // The game screen's body areas (placed from the screen's top): while the banner shows they
    // are drawn a little smaller and higher, so the banner covers none of them.
    void SetBody(engine::Node& screen, const std::vector<std::string>& areaNames);
    // The next-game signal's work; answers whether the interstitial started.
    bool OnNextGame();
    // The height the banner takes on the canvas now.
    float BannerHeight() const;

private:
    void Lift(bool lifted);
    struct Area {
        engine::Node* Node;
        engine::Vec2 Position;
        engine::Vec2 Size;
    };
    std::vector<Area> _body;
    bool _lifted = false;

    AdsManager* _ads = nullptr;
    engine::Subscriptions _subs;
};
