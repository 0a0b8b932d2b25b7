#pragma once
// The panel of the game screen's bottom buttons ("Game/Buttons"): shown at full opacity when
// a level starts, it fades out on the solved word and is switched off at the end of the fade.
#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class CanvasGroup;
}
class GameController;

class ButtonPanelView : public engine::Component {
public:
    engine::CanvasGroup* group = nullptr;
    float startAlpha = 1.f;
    float successAlpha = 0.f;
    float animTime = 1.f;

    void Bind(GameController& controller);
    void OnGameStart();
    void OnGameSuccess();

private:
    engine::Subscriptions _subscriptions;
};
