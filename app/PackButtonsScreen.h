#pragma once
// The main screen until the catalogue screen arrives: one button per pack the player owns
// (Main/Packs/{packId}); a tap slides to the game screen and hands the pack to the level
// flow. The back key asks whether to quit.
#include <string>
#include <vector>

#include "app/IInitialized.h"
#include "app/IMainScreen.h"
#include "app/SequenceInterrupter.h"
#include "engine/Event.h"
#include "engine/Node.h"

class ManagerSingletons;

class PackButtonsScreen : public engine::Component, public IInitialized, public IMainScreen {
public:
    ::ManagerSingletons* ManagerSingletons = nullptr;
    SequenceInterrupter Sequence;

    void Initialized() override;
    void Back() override;

    // Builds the list (once the pools are ready).
    void Load();
    void OpenPack(const std::string& packId);
    const std::vector<std::string>& PackIds() const { return _ids; }

private:
    std::vector<std::string> _ids;
    engine::Subscription _poolsReady;
};
