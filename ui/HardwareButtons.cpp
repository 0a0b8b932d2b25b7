/*
 * Turns back events into at most one action per Update: the subscription only sets a flag, and
 * Update consumes it. Several presses between two updates therefore count as one.
 */
#include "ui/HardwareButtons.h"

#include "engine/InputSystem.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/ManagerSingletons.h"
#include "ui/ScreensControllers.h"

void HardwareButtons::Setup(engine::InputSystem& input) {
    _input = &input;
    _back = input.OnBack.Subscribe([this] { _pressed = true; });
}

void HardwareButtons::Update(const engine::FrameTime&) {
    if (!_pressed) return;
    // Cleared before the blocking checks, so a press made while blocked is dropped and not carried
    // out later.
    _pressed = false;
    if (Block || (_input && !_input->Enabled())) return;
    BackPressed();
}

void HardwareButtons::BackPressed() {
    if (!ManagerSingletons) return;
    if (ManagerSingletons->DialogController && ManagerSingletons->DialogController->IsDialogOpened()) {
        ManagerSingletons->DialogController->TopDialog()->Close(false);
        return;
    }
    if (ManagerSingletons->ScreensControllers) ManagerSingletons->ScreensControllers->Back();
}
