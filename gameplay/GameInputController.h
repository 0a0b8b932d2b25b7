#pragma once
// Switches the whole interface input on or off; while it is off the device's back key is
// blocked too, so nothing can leave a screen mid-way (the mode introductions use it).
class HardwareButtons;
namespace engine {
class InputSystem;
}

class GameInputController {
public:
    // hardwareButtons may be null (no back key).
    GameInputController(engine::InputSystem& input, HardwareButtons* hardwareButtons);

    void SetInputEnabled(bool enabled);
    bool InputEnabled() const;

private:
    engine::InputSystem& _input;
    HardwareButtons* _hardwareButtons;
};
