/*
 * Guards actions with one flag, which stays set after an action returns until NotPressed or
 * NotPressedDelay clears it.
 */
#include "ui/SequenceInterrupter.h"

#include "engine/Tween.h"
#include "engine/TweenManager.h"

SequenceInterrupter::~SequenceInterrupter() = default;

void SequenceInterrupter::NotPressed() { _pressed = false; }

void SequenceInterrupter::NotPressedDelay(float seconds) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) {
        _pressed = false;
        return;
    }
    tweens->DelayedCall(seconds, [this] { _pressed = false; })->SetOwner(_life);
}

bool SequenceInterrupter::ButtonInPressed(const std::function<void()>& action) {
    if (_pressed) return false;
    // Set before the action runs, so a press made from inside the action is refused, and a release
    // made there lasts.
    _pressed = true;
    if (action) action();
    return true;
}
