/*
 * Keeps one factory per reveal mode and builds a level's panel from it. The constructor fills the
 * table with the built-in modes, Register and Unregister change it, and GetPanel looks the mode up
 * and runs its factory. A mode without an entry falls back to Clicks, and the caller learns
 * through made which mode it really got.
 */
#include "picture/PanelManager.h"

#include <string>

#include "engine/Log.h"
#include "picture/modes/PanelCarsController.h"
#include "picture/modes/PanelCleanerController.h"
#include "picture/modes/PanelClicksController.h"
#include "picture/modes/PanelGridController.h"
#include "picture/modes/PanelLimErasureController.h"
#include "picture/modes/PanelPuckController.h"
#include "picture/modes/PanelPuzzleController.h"
#include "picture/modes/PanelVacuumController.h"

PanelManager::PanelManager() {
    Register(GameMode::Clicks, &PanelClicksController::Create);
    Register(GameMode::Cleaner, &PanelCleanerController::Create);
    Register(GameMode::Grid, &PanelGridController::Create);
    Register(GameMode::Vacuum, &PanelVacuumController::Create);
    Register(GameMode::Cars, &PanelCarsController::Create);
    Register(GameMode::LimitedErasure, &PanelLimErasureController::Create);
    Register(GameMode::Puzzle, &PanelPuzzleController::Create);
    Register(GameMode::Puck, &PanelPuckController::Create);
}

// Registering a mode again replaces its factory; panels already made are not touched.
void PanelManager::Register(GameMode mode, Factory factory) { _factories[mode] = std::move(factory); }

PanelManager::Panel PanelManager::GetPanel(engine::Node& parent, HiddenPictureController& hiddenPicture, GameMode mode,
                                           GameMode* made) const {
    auto it = _factories.find(mode);
    if (it == _factories.end()) {
        engine::Log::Write("PanelManager", "no panel for " + std::string(GameModeController::Name(mode)) +
                                               "; the level plays as Clicks");
        it = _factories.find(GameMode::Clicks);
        // With Clicks unregistered too, the caller gets a Panel of two null pointers and *made
        // keeps its old value.
        if (it == _factories.end()) return {};
    }
    if (made) *made = it->first;
    return it->second(parent, hiddenPicture);
}
