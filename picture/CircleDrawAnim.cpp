/*
 * Opens a round hole step by step: each update draws the ring between the previous and the new
 * radius, and the one that reaches the full radius runs the callback.
 */
#include "picture/CircleDrawAnim.h"

#include <algorithm>
#include <cmath>

#include "picture/PrimitiveDrawer.h"

namespace {
int TruncToInt(float v) {
    // Casting NaN or an out-of-range float to int is undefined, hence the 0 and the clamp.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9f, 1e9f));
}
} // namespace

CircleDrawAnim::CircleDrawAnim(PixelBuffer& buffer, engine::Vec2 centre, float radius, float fadeSubRadius,
                               float duration, std::function<void()> onComplete)
    : _buffer(buffer), _x(TruncToInt(centre.x)), _y(TruncToInt(centre.y)),
      _radius(std::isfinite(radius) ? std::max(0.f, radius) : 0.f), _fadeSubRadius(fadeSubRadius),
      _speed(duration > 0 ? _radius / duration : 0.f), _onComplete(std::move(onComplete)) {}

void CircleDrawAnim::Update(float dt) {
    if (_complete) return;
    const float previous = _current;
    // Radius 50 over 0.5 seconds gives speed 100, so a dt of 0.1 adds 10.
    const float step = _speed > 0 ? _speed * std::max(0.f, dt) : _radius;
    _current = std::min(_radius, previous + step);
    PrimitiveDrawer::DrawSubCircle(_buffer, _x, _y, _current, previous, _radius, _fadeSubRadius);
    if (_current >= _radius) {
        _complete = true;
        // Run from a local, so the function stays alive even if the callback destroys this
        // animation.
        if (auto done = std::move(_onComplete)) done();
    }
}
