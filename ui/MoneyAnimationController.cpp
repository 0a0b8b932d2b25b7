#include "ui/MoneyAnimationController.h"

#include <memory>

#include "engine/NodeTweens.h"
#include "engine/Tween.h"

void MoneyAnimationController::PlayAnimation(std::function<void()> action) {
    engine::Node& element = AnimatedElement ? *AnimatedElement : GetNode();
    engine::tw::Kill(element);
    _playing = true;
    engine::Node* target = &element;
    const float duration = PulseDuration;
    // The tweens belong to the element: they stop with it, and the callbacks run only while it
    // (and this component, on it or above it) still exists.
    std::weak_ptr<void> life = GetNode().Lifetime();
    engine::tw::Scale(element, PulseScale, duration)->OnComplete([this, life, target, duration, action] {
        if (action) action();
        if (life.expired()) return;
        engine::tw::Scale(*target, 1.f, duration)->OnComplete([this, life] {
            if (!life.expired()) _playing = false;
        });
    });
}
