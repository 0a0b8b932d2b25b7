#pragma once
// A plain main screen for the tests of the shell (screens, header, dialogs, back key) that run
// without the real main screen: one button per pack the player owns (Main/Packs/{packId}); a
// tap slides to the game screen and hands the pack to the level flow. The back key asks
// whether to quit. ShellStandIns plugs it in.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/IInitialized.h"
#include "ui/IMainScreen.h"
#include "ui/SequenceInterrupter.h"

class ManagerSingletons;

class PackButtonsScreen : public engine::Component, public IInitialized, public IMainScreen {
public:
    ::ManagerSingletons* ManagerSingletons = nullptr;
    SequenceInterrupter Sequence;

    void Initialized() override;
    void Back() override;
    std::string CatalogueVersion() const override { return {}; }

    // Builds the list (once the pools are ready).
    void Load();
    void OpenPack(const std::string& packId);
    const std::vector<std::string>& PackIds() const { return _ids; }

private:
    std::vector<std::string> _ids;
    engine::Subscription _poolsReady;
};
