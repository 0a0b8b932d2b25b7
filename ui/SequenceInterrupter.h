#pragma once
// The input lock shared by a screen's (or a dialog's) buttons: one guarded action at a time.
// A tap that arrives while an action holds the lock is dropped, so a second tap during a
// transition does nothing.
#include <functional>
#include <memory>

class SequenceInterrupter {
public:
    SequenceInterrupter() = default;
    SequenceInterrupter(const SequenceInterrupter&) = delete;
    SequenceInterrupter& operator=(const SequenceInterrupter&) = delete;
    ~SequenceInterrupter();

    bool ButtonPressed() const { return _pressed; }
    void InPressed() { _pressed = true; }
    void NotPressed();
    // Clears the flag after seconds of game time (a delayed call that dies with the lock).
    void NotPressedDelay(float seconds);
    // When the flag is clear: sets it and runs the action. When it is set: nothing.
    // Returns whether the action ran.
    bool ButtonInPressed(const std::function<void()>& action);

private:
    bool _pressed = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0); // delayed clears die with the lock
};
