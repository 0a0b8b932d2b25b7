/*
 * Decides when a pulsing hand points at the coin-hint button and when it goes away. Level events
 * from the game flow and the hint event drive it, while the saved tutorial flags and the per-level
 * _allowed flag gate it. The three static rules hold the decisions apart from the state, and
 * ShowHand and DestroyHand keep at most one hand alive. The component is added by a service
 * installer, and it hooks itself into the stuck dialog's counting when that dialog is on the same
 * node.
 */
#include "tutorials/GameTutorialController.h"

#include "engine/Files.h"
#include "gameplay/GameController.h"
#include "gameplay/GameDialogController.h"
#include "gameplay/HintController.h"
#include "persistence/SaveManager.h"
#include "tutorials/TutorialHandView.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

bool GameTutorialController::ShowsAtLevelStart(bool tutorialPack, int levelNumber, bool hintTaken) {
    return tutorialPack && levelNumber == HintLevel && !hintTaken;
}

// False only while the in-level tutorial is still active and the level belongs to the tutorial
// pack; either one alone still allows the hand.
bool GameTutorialController::AllowsAtLevelStart(bool gameDialogActivity, bool tutorialPack) {
    return !gameDialogActivity || !tutorialPack;
}

// A wrong row that comes while the hand is already up gives false, so it is left to the stuck
// dialog's count.
bool GameTutorialController::ShowsAfterWrongAnswer(bool buyOnClick, bool handShowing, bool allowed,
                                                   bool levelActive, bool tutorialPack) {
    return buyOnClick && !handShowing && allowed && levelActive && !tutorialPack;
}

GamePart GameTutorialController::Part() {
    return GamePart{"HintTutorial", [](GamePartScene& scene) {
                        ManagerSingletons& context = scene.Context;
                        engine::Node& game = scene.GameScreen;
                        auto* flow = game.GetComponent<GameController>();
                        engine::Node* hintsNode = game.FindChild("Hints");
                        engine::Node* button = game.Find("Buttons/Hint");
                        if (!flow || !hintsNode || !button) return;
                        auto* hints = hintsNode->GetComponent<HintController>();
                        if (!hints) return;
                        // The preferences exist once the context is set up: the controller comes then.
                        context.AddServiceInstaller([flow, hints, button, hintsNode](ManagerSingletons& ctx) {
                            Wiring w{*flow,
                                     *hints,
                                     *button,
                                     *ctx.SaveManager(),
                                     ctx.Ui().Picture(
                                         engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/hand.png")),
                                     ctx.PoolController ? &ctx.PoolController->Waves() : nullptr};
                            auto& tutorial = hintsNode->AddComponent<GameTutorialController>(std::move(w));
                            // The dialog is optional: without it the controller still works, but
                            // nothing calls TakeFalseAnswer through this hook.
                            if (auto* stuck = hintsNode->GetComponent<GameDialogController>()) {
                                GameTutorialController* self = &tutorial;
                                stuck->TutorialTakesFalseAnswer = [self] { return self->TakeFalseAnswer(); };
                            }
                        });
                    }};
}

GameTutorialController::GameTutorialController(Wiring wiring) : _w(std::move(wiring)) {
    _subscriptions += _w.Flow.OnLevelInited.Subscribe([this] { OnLevelInited(); });
    _subscriptions += _w.Flow.OnGameSuccess.Subscribe([this] { OnLevelEnd(); });
    _subscriptions += _w.Flow.OnGameBack.Subscribe([this] { OnLevelEnd(); });
    _subscriptions += _w.Hints.OnInitGameHint.Subscribe([this] { OnCoinHint(); });
}

GameTutorialController::~GameTutorialController() = default;

// The lifetime token is tested before the pointer is followed, because the hand's node can be
// freed while _hand still holds its old address.
bool GameTutorialController::IsHandShowing() const {
    return _hand && !_handLife.expired() && !_hand->IsDestroyed();
}

void GameTutorialController::OnLevelInited() {
    const bool tutorialPack = _w.Flow.IsTutorialPack;
    // Worked out once per level. A change of the saved flag during the level does not alter the
    // permission until the next level start.
    _allowed = AllowsAtLevelStart(_w.Saves.TutorialGameDialogActivity(), tutorialPack);
    // A repeat count of -1 asks for the endless hand; the wrong-answer hand passes 2.
    if (ShowsAtLevelStart(tutorialPack, _w.Flow.LevelNumber, _w.Hints.IsClickHint)) ShowHand(-1);
}

bool GameTutorialController::TakeFalseAnswer() {
    if (!ShowsAfterWrongAnswer(_w.Saves.TutorialBuyOnClick(), IsHandShowing(), _allowed, _w.Flow.activityGame,
                               _w.Flow.IsTutorialPack))
        return false;
    ShowHand(2);
    return true;
}

void GameTutorialController::OnCoinHint() {
    if (!_allowed || _w.Saves.TutorialGameDialogActivity()) {
        // The tutorial pack's endless hand goes once its lesson is done.
        if (_w.Flow.IsTutorialPack) DestroyHand();
        return;
    }
    // The first coin hint outside the in-level tutorial ends this lesson for good, even if no hand
    // was up: the saved flag stops later levels and _allowed stops this one.
    _w.Saves.SetTutorialBuyOnClick(false);
    _allowed = false;
    DestroyHand();
}

void GameTutorialController::OnLevelEnd() {
    DestroyHand();
    _w.Saves.SetTutorialGameDialogActivity(false);
}

void GameTutorialController::ShowHand(int repeat) {
    // Removing the old hand first keeps a single hand on the button and lets its destroy callback
    // run before _hand is set to the new one.
    DestroyHand();
    TutorialHandView& hand = TutorialHandView::Create(_w.HintPanel, _w.Hand);
    // Above the button, pointing down onto it.
    hand.GetNode().SetPivot({0.38f, 0.98f});
    hand.SetRotate(-180.f);
    hand.SetPosition(handPosition);
    hand.LengthMove = lengthMove;
    hand.Duration = duration;
    hand.SetCountDown(repeat);
    hand.SetParentWave(&_w.HintPanel);
    hand.SetRingPool(_w.Rings);
    hand.SetEventDestroy([this] { _hand = nullptr; });
    _hand = &hand;
    _handLife = hand.GetNode().Lifetime();
    hand.StartSequence(false);
}

void GameTutorialController::DestroyHand() {
    if (IsHandShowing()) _hand->Destroy();
    // Cleared even when the hand was already gone, so no stale address is kept.
    _hand = nullptr;
}
