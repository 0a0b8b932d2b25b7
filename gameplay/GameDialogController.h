#pragma once
// The stuck dialog's scheduling and the level-start checks. A level in play without progress
// for Setting::timeToHint seconds (then twice that, three times ...) or with
// Setting::countFalseAnswerToHint wrong full rows opens the stuck dialog ("Dialogs/HintDialog"),
// which offers a coin hint, a video hint or asking friends. Progress is a tile tapped towards
// the row, an applied hint, a tap on the picture, the header's coin button, a solved word and a
// closed stuck dialog. While the dialog is open the level is paused.
//
// On each built level it also runs the level-start checks (promotions, the rate prompt) and
// ends the screen's input lock taken when the level started.
#include <functional>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"

class GameButtonController;
class GameController;
class HintAdButtonController;
class HintController;
class ManagerSingletons;

class GameDialogController : public engine::Component {
public:
    GameController* gameController = nullptr;
    HintController* hintController = nullptr;
    HintAdButtonController* hintAdButton = nullptr;
    GameButtonController* gameButtons = nullptr;
    ManagerSingletons* managerSingletons = nullptr;

    // Seams of the later screens.
    // The promotions are told that a level started.
    std::function<void()> OnLevelStartPromo;
    // The rate prompt may show now (unset: it never does).
    std::function<bool()> CanShowRatePrompt;
    // Asks whether the internet can be reached (before the rate prompt); the answer may come
    // frames later. Unset: reachable.
    std::function<void(std::function<void(bool connected)> answer)> CheckConnection;
    // Opens the rate dialog; closed runs when it has closed.
    std::function<void(std::function<void()> closed)> ShowRatePrompt;
    // The game tutorial takes a wrong row for its own lesson.
    std::function<bool()> TutorialTakesFalseAnswer;

    void Bind();
    void OnGameStart();
    void OnLevelInited();
    // Kills the running stuck timer and starts a fresh one.
    void RestartTimer();
    void StopTimer();
    // A wrong full row.
    void FalseAnswer();
    // Shows the stuck dialog when a level is in play outside the tutorial pack, no dialog is
    // open and the screen is not locked.
    void ShowHintDialog();

    float CurrentSecondsShowHint() const { return _currentSecondsShowHint; }
    int CountFalseAnswer() const { return _countFalseAnswer; }
    bool IsTimerRunning() const { return _timerHintTween.IsRunning(); }
    bool IsStuckDialogOpen() const { return _dialogOpen; }

private:
    engine::Routine Timer();
    void CloseStuckDialog();
    void HookPicture();
    void ShowRatePromptIfConnected(bool connected);

    float _currentSecondsShowHint = 70;
    int _countFalseAnswer = 0;
    bool _dialogOpen = false;
    bool _pictureHooked = false;
    engine::RoutineHandle _timerHintTween;
    engine::Subscriptions _subscriptions;
};
