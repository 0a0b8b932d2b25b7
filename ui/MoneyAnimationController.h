#pragma once
// The coin counter's pulse: the animated element grows to PulseScale times its size over
// PulseDuration, runs the given action at the peak, and shrinks back to 1 over PulseDuration.
// A pulse started while another runs replaces it from the element's current size (the earlier
// one's peak action is dropped; the new one's runs instead).
#include <functional>

#include "engine/Node.h"

class MoneyAnimationController : public engine::Component {
public:
    // The element that pulses; null: this component's own node.
    engine::Node* AnimatedElement = nullptr;
    float PulseDuration = 0.2f;
    float PulseScale = 1.1f;

    void PlayAnimation(std::function<void()> action);
    bool IsPlaying() const { return _playing; }

private:
    bool _playing = false;
};
