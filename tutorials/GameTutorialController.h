#pragma once
// The hand on the coin-hint button: pulsing without end in the fifth level of the tutorial
// pack (until a hint is taken or the level ends), and twice after a wrong full row outside the
// tutorial pack until the player first asks for a coin hint. While that hand teaches, the
// wrong row does not count toward the stuck dialog. The first solved or left level ends the
// in-level tutorial (TutorialGameDialogActivity).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "ui/GamePart.h"
#include "ui/PoolController.h"

class GameController;
class HintController;
class SaveManager;
class TutorialHandView;

class GameTutorialController : public engine::Component {
public:
    // The fifth level of the tutorial pack (numbered from 0).
    static constexpr int HintLevel = 4;

    // Whether a level start shows the endless hand.
    static bool ShowsAtLevelStart(bool tutorialPack, int levelNumber, bool hintTaken);
    // Whether a level start allows the hand after a wrong row in this level.
    static bool AllowsAtLevelStart(bool gameDialogActivity, bool tutorialPack);
    // Whether a wrong row shows the hand (twice) and so is not counted toward the stuck dialog.
    static bool ShowsAfterWrongAnswer(bool buyOnClick, bool handShowing, bool allowed, bool levelActive,
                                      bool tutorialPack);

    static GamePart Part();

    struct Wiring {
        GameController& Flow;
        HintController& Hints;
        engine::Node& HintPanel; // the coin-hint button
        SaveManager& Saves;
        engine::Sprite Hand;
        PoolController::ViewPool* Rings = nullptr;
    };
    explicit GameTutorialController(Wiring wiring);
    ~GameTutorialController() override;

    // The hand's tip in the hint panel and its stroke (layout units).
    engine::Vec2 handPosition{-15, 62};
    float lengthMove = 26.f;
    float duration = 0.4f;

    // Asked by the stuck dialog's counting: true when the wrong row is taken for the hand.
    bool TakeFalseAnswer();

    bool IsHandShowing() const;
    bool IsAllowed() const { return _allowed; }

private:
    void OnLevelInited();
    void OnCoinHint();
    void OnLevelEnd();
    void ShowHand(int repeat);
    void DestroyHand();

    Wiring _w;
    bool _allowed = false;
    TutorialHandView* _hand = nullptr;
    std::weak_ptr<void> _handLife;
    engine::Subscriptions _subscriptions;
};
