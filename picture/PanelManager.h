#pragma once
// Makes the tap-progress panel of a reveal mode: each mode registers a factory that builds
// its panel (view and controller) under a parent node. A new panel is made for every level.
#include <functional>
#include <map>

#include "model/GameModeController.h"

namespace engine {
class Node;
}
class HiddenPictureController;
class IPanelController;

class PanelManager {
public:
    using GameMode = GameModeController::GameMode;
    // A made panel: its controller and the node that holds it (removed with the panel).
    struct Panel {
        IPanelController* Controller = nullptr;
        engine::Node* Node = nullptr;
    };
    using Factory = std::function<Panel(engine::Node& parent, HiddenPictureController& hiddenPicture)>;

    // Registers the panels of all eight modes.
    PanelManager();

    void Register(GameMode mode, Factory factory);
    void Unregister(GameMode mode) { _factories.erase(mode); }
    bool Has(GameMode mode) const { return _factories.count(mode) != 0; }
    // The panel of the mode, or, for a mode without a panel, the Clicks panel (logged);
    // *made tells which mode's panel it is.
    Panel GetPanel(engine::Node& parent, HiddenPictureController& hiddenPicture, GameMode mode,
                   GameMode* made = nullptr) const;

private:
    std::map<GameMode, Factory> _factories;
};
