#include "picture/CapsuleDrawAnim.h"

#include "picture/PrimitiveDrawer.h"

CapsuleDrawAnim::CapsuleDrawAnim(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius,
                                 std::function<void()> onComplete)
    : _buffer(buffer), _a(a), _b(b), _radius(radius), _onComplete(std::move(onComplete)) {}

void CapsuleDrawAnim::Update(float) {
    if (_complete) return;
    PrimitiveDrawer::DrawCapsule(_buffer, _a, _b, _radius);
    _complete = true;
    if (_onComplete) _onComplete();
}
