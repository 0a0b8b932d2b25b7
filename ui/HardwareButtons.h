#pragma once
// The device's back key. Checked once per frame: when a dialog is open, the newest one closes
// through its own Close(false), so its close actions run (a download is cancelled, a header
// unlocked); otherwise the screen goes back (ScreensControllers::Back). Ignored while Block is
// set (the level flow sets it while interface input is off) and while input is off.
#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class InputSystem;
}
class ManagerSingletons;

class HardwareButtons : public engine::Component {
public:
    ::ManagerSingletons* ManagerSingletons = nullptr;
    bool Block = false;

    void Setup(engine::InputSystem& input);
    void Update(const engine::FrameTime&) override;
    // What one press of the back key does now.
    void BackPressed();

private:
    engine::InputSystem* _input = nullptr;
    bool _pressed = false;
    engine::Subscription _back;
};
