#pragma once
// The video-hint button ("Game/Buttons/Video"): a free letter for a rewarded video of the
// placement "rewarded_hint_gamescreen". It looks available while a level is in play outside
// the tutorial pack and a video can show; the letter comes only when the video was watched to
// its end, after a short pause with the input switched off.
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "ads/AdsManager.h"

namespace engine {
class Button;
class Image;
class Text;
}
class GameController;
class HintController;
class ManagerSingletons;

class HintAdButtonController : public engine::Component {
public:
    GameController* gameController = nullptr;
    HintController* hintController = nullptr;
    ManagerSingletons* managerSingletons = nullptr;
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;
    engine::Color availableColor;
    engine::Color unavailableColor;
    // The label's colours: a disabled button keeps a label that reads on its pale fill.
    engine::Text* label = nullptr;
    engine::Color labelColor;
    engine::Color unavailableLabelColor;

    void Bind();
    void FixedUpdate(double step) override;
    // The tap: the click record, then the video.
    void OnClick();
    // Shows the rewarded hint video when the row has an empty slot (also the stuck dialog's
    // video action).
    void ButtonVideoAdView();
    bool IsAvailable() const { return _available; }

private:
    bool ComputeAvailable() const;
    void SetLook(bool available);
    engine::Routine Reward(int levelToken);

    bool _enabled = false;
    bool _available = false;
    // Made once: the availability check runs every fixed step and must not build the name.
    const std::string _placement = AdsManager::RewardedHintGameScreen;
    bool _waiting = false;
    int _levelToken = 0;
    engine::RoutineHandle _reward;
    engine::Subscriptions _subscriptions;
};
