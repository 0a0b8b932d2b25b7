#pragma once
// The hand on the first owned pack of the main screen: each time the player comes back from
// a level while TutorialActivity holds, it presses on that pack's icon five times; opening
// an owned pack ends the menu tutorial for good.
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "ui/GamePart.h"
#include "ui/PoolController.h"

class SaveManager;
class TutorialHandView;

class MenuTutorialController : public engine::Component {
public:
    static GamePart Part();

    struct Wiring {
        engine::Event<>& OnGameBack;
        // The icon of the first owned pack, or null when there is none.
        std::function<engine::Node*()> FirstOwnedIcon;
        SaveManager& Saves;
        engine::Sprite Hand;
        PoolController::ViewPool* Rings = nullptr;
    };
    explicit MenuTutorialController(Wiring wiring);
    ~MenuTutorialController() override;

    engine::Vec2 position{0, -6};
    float lengthMove = 40.f;
    int clickCount = 5;
    float duration = 0.4f;

    // The player opened an owned pack.
    void OnOwnedPackOpened();
    bool IsHandShowing() const;

private:
    void OnGameBack();

    Wiring _w;
    TutorialHandView* _hand = nullptr;
    std::weak_ptr<void> _handLife;
    bool _listensToPanel = false;
    engine::Subscriptions _subscriptions;
};
