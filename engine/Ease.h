#pragma once
// Easing curves for tweens: each maps linear progress t in [0, 1] to eased progress, with
// f(0) = 0 and f(1) = 1 exactly. OutBack overshoots past 1 on the way.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    OutCubic,
    OutBack,
};

// Eased progress for t; t is clamped to [0, 1] first.
float ApplyEase(Ease ease, float t);

} // namespace engine
