/*
 * Switches screens by sliding two nodes along x, with OpenScreen as the gate: Change closes it,
 * and the arrival of the new node opens it again before the caller's callback runs. The shown
 * object and the current screen value are stored apart, because Main and Progress can share one
 * object. Setup picks the starting object, centres the listed ones and hides the others.
 */
#include "ui/ScreensControllers.h"

#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "ui/IGameFlow.h"
#include "ui/IMainScreen.h"
#include "ui/ManagerSingletons.h"
#include "ui/ScreenView.h"
#include "ui/Sounds.h"

ScreenView* ScreensControllers::ViewOf(Screens screen) const {
    switch (screen) {
    case Screens::Main: return ScreensList.size() > 0 ? ScreensList[0] : nullptr;
    case Screens::Game: return ScreensList.size() > 1 ? ScreensList[1] : nullptr;
    case Screens::Progress: return _currentState; // the shown object stays
    }
    return nullptr;
}

void ScreensControllers::Setup(Screens shown) {
    _screenScreens = shown;
    // ViewOf answers Progress with the current object, which is not chosen yet at this point, so
    // Main's object is looked up instead.
    _currentState = ViewOf(shown == Screens::Progress ? Screens::Main : shown);
    for (ScreenView* view : ScreensList) {
        if (!view) continue;
        engine::Node& n = view->Element();
        n.SetAnchoredPosition({0, n.AnchoredPosition().y});
        n.SetActive(view == _currentState);
    }
    OpenScreen = true;
}

void ScreensControllers::ChangeState(Screens screen, std::function<void()> onComplete) {
    Change(screen, std::move(onComplete), false);
}

void ScreensControllers::ChangeStateMoment(Screens screen, std::function<void()> onComplete) {
    Change(screen, std::move(onComplete), true);
}

void ScreensControllers::Change(Screens screen, std::function<void()> onComplete, bool moment) {
    // A dropped change drops its callback with it: onComplete is not kept for later.
    if (!OpenScreen) return;
    ScreenView* old = _currentState;
    ScreenView* next = ViewOf(screen);
    Screens from = _screenScreens;

    // Asked for the object already shown (the same screen, or Main <-> Progress): there is
    // nothing to slide. The change counts as done at once, so callers waiting for it go on.
    if (!next || next == old) {
        _screenScreens = screen;
        OnScreenChange.Invoke(screen);
        if (onComplete) onComplete();
        return;
    }

    OpenScreen = false;
    // Main (0) to Game (1) gives lower = false: with a width of 1080 the new screen starts at x =
    // 1080 and slides to 0, while the old one leaves towards -1080. Going back mirrors both signs.
    bool lower = static_cast<int>(screen) < static_cast<int>(from);
    engine::Node& nextNode = next->Element();
    float width = nextNode.Size().x;
    float y = nextNode.AnchoredPosition().y;
    nextNode.SetAnchoredPosition({lower ? -width : width, y});
    nextNode.SetActive(true);
    _currentState = next;
    _screenScreens = screen;
    // Listeners run with the gate closed, so a change they ask for here is dropped;
    // CurrentScreen() and CurrentView() already give the new screen.
    OnScreenChange.Invoke(screen);

    if (old) {
        engine::Node& oldNode = old->Element();
        engine::tw::Kill(oldNode);
        engine::Node* oldPtr = &oldNode;
        if (moment) {
            oldNode.SetActive(false);
        } else {
            engine::tw::MoveX(oldNode, lower ? width : -width, Duration)
                ->SetEase(engine::Ease::InOutQuad)
                ->OnComplete([oldPtr] { oldPtr->SetActive(false); });
        }
    }
    auto arrive = [this, onComplete = std::move(onComplete)] {
        // Opened before the callback, so that onComplete can itself start the next change.
        OpenScreen = true;
        if (onComplete) onComplete();
    };
    engine::tw::Kill(nextNode);
    if (moment) {
        nextNode.SetAnchoredPosition({0, y});
        arrive();
    } else {
        engine::tw::MoveX(nextNode, 0, Duration)->SetEase(engine::Ease::InOutQuad)->OnComplete(arrive);
    }
}

void ScreensControllers::Back() {
    if (!OpenScreen) return;
    if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->BackOnClick();
    switch (_screenScreens) {
    case Screens::Game:
        if (ManagerSingletons && ManagerSingletons->GameController) ManagerSingletons->GameController->Back();
        break;
    case Screens::Main:
        if (ManagerSingletons && ManagerSingletons->MainController) ManagerSingletons->MainController->Back();
        break;
    case Screens::Progress: break;
    }
}
