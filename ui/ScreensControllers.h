#pragma once
// Shows one full-size screen at a time and slides between them: a screen with a lower value
// comes in from the left, a higher one from the right. One change runs at a time; a change
// asked for meanwhile is dropped. Progress is the main screen with a pack's progress panel
// open, so it shares the main screen's object.
#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"

class ManagerSingletons;
class ScreenView;

class ScreensControllers : public engine::Component {
public:
    enum class Screens { Main = 0, Game = 1, Progress = 2 };

    ::ManagerSingletons* ManagerSingletons = nullptr;
    // Index 0 the main screen, 1 the game screen.
    std::vector<ScreenView*> ScreensList;
    // True while no change runs (a new one may start).
    bool OpenScreen = true;
    float Duration = 0.35f;
    // Fired with the target when a change starts.
    engine::Event<Screens> OnScreenChange;

    // Makes the first screen the shown one (the main screen), the others inactive.
    void Setup(Screens shown = Screens::Main);

    void ChangeState(Screens screen, std::function<void()> onComplete = {});
    // The same with the new screen put in place at once.
    void ChangeStateMoment(Screens screen, std::function<void()> onComplete = {});
    // The back key's action on a screen.
    void Back();

    Screens CurrentScreen() const { return _screenScreens; }
    ScreenView* CurrentView() const { return _currentState; }
    bool IsChanging() const { return !OpenScreen; }

private:
    void Change(Screens screen, std::function<void()> onComplete, bool moment);
    ScreenView* ViewOf(Screens screen) const;

    ScreenView* _currentState = nullptr;
    Screens _screenScreens = Screens::Main;
};
