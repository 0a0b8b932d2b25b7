#pragma once
// What the shell needs from the level flow. The level flow registers itself with the
// application context (ManagerSingletons::SetGameFlow) and fills the game screen's areas.
#include <string>

class IGameFlow {
public:
    virtual ~IGameFlow() = default;
    // Opens a pack and starts its current level; called once the game screen has slid in.
    virtual void StartGame(const std::string& packId) = 0;
    // Leaves the game screen (the header's back button and the back key come here).
    virtual void Back() = 0;
};
