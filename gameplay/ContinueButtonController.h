#pragma once
// The success screen's continue button in its two forms. When the level-complete video can
// show and the solved level has an ad bonus, the button first offers the bonus ("+3" and a
// video) with a skip button beside it ("Game/Skip"); its tap plays the video and turns it
// into the plain button, whose next tap continues. Otherwise it continues at once.
#include <functional>
#include <optional>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class Button;
class Image;
class Text;
}
class ContinueView;
class GameController;
class HintController;
class ManagerSingletons;

class ContinueButtonController : public engine::Component {
public:
    ContinueView* continueView = nullptr;
    GameController* gameController = nullptr;
    HintController* hintController = nullptr; // the advertising seam
    ManagerSingletons* managerSingletons = nullptr;
    engine::Node* skipButton = nullptr;
    std::string rewardedTemp = "+{0}";

    // The final-screen ad bonus of a level; none until the stage rewards say otherwise.
    std::function<std::optional<int>(int levelNumber)> GetAdReward;

    void Bind();
    // The continue button's tap; true when the advertisement form took it.
    bool OnClick();
    // The skip button's tap: continue.
    void ContinueOnClick();
    void ShowAdvertisement(int reward);
    void ShowPlain();
    bool IsRewarded() const { return _isRewarded; }

private:
    void OnGameSuccess();
    void Hide();
    void Track(const char* key);

    bool _isRewarded = false;
    int _reward = 0;
    engine::Subscriptions _subscriptions;
};
