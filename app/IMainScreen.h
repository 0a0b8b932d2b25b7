#pragma once
// What the shell needs from the main screen: the back key's action there. The main screen
// registers itself with the application context (ManagerSingletons::SetMainScreen).
class IMainScreen {
public:
    virtual ~IMainScreen() = default;
    virtual void Back() = 0;
};
