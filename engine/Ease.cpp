/*
 * Maps linear tween progress to eased progress with one closed formula per curve, once both ends
 * have been answered exactly.
 */
#include "engine/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float Pi = 3.14159265358979f;
constexpr float BackOvershoot = 1.70158f;
} // namespace

float ApplyEase(Ease ease, float t) {
    if (!(t > 0)) return 0; // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InSine: return 1 - std::cos(t * Pi / 2);
    case Ease::OutSine: return std::sin(t * Pi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * Pi)) / 2;
    case Ease::OutCubic: {
        float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::OutBack: {
        float u = t - 1;
        // At t = 0.5, u is -0.5 and the sum is 1 - 0.338 + 0.425 = 1.088, so the curve passes 1
        // before settling.
        return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
    }
    }
    return t;
}

} // namespace engine
