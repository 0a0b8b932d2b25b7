#pragma once
// A plain game screen for the tests of the shell that run without the level flow: opening a
// pack shows its title and icon in the header, the level number, the level's picture on its
// card and one empty slot per letter of the word. Back (the header's button or the back key)
// slides to the main screen. ShellStandIns plugs it in.
#include <string>

#include "engine/Node.h"
#include "ui/IGameFlow.h"
#include "ui/IInitialized.h"
#include "ui/SequenceInterrupter.h"

class ManagerSingletons;

class GameScreenPreview : public engine::Component, public IInitialized, public IGameFlow {
public:
    ::ManagerSingletons* ManagerSingletons = nullptr;
    SequenceInterrupter Sequence;

    void Initialized() override;
    void StartGame(const std::string& packId) override;
    void Back() override;

    const std::string& CurrentPack() const { return _pack; }

private:
    std::string _pack;
};
