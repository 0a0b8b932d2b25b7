/*
 * Keeps the input system's enabled flag and the back key's block opposite to each other, with the
 * input system alone answering InputEnabled.
 */
#include "gameplay/GameInputController.h"

#include "engine/InputSystem.h"
#include "ui/HardwareButtons.h"

GameInputController::GameInputController(engine::InputSystem& input, HardwareButtons* hardwareButtons)
    : _input(input), _hardwareButtons(hardwareButtons) {}

void GameInputController::SetInputEnabled(bool enabled) {
    _input.SetEnabled(enabled);
    if (_hardwareButtons) _hardwareButtons->Block = !enabled;
}

bool GameInputController::InputEnabled() const { return _input.Enabled(); }
