#pragma once
// A capsule (the segment a-b thickened by the radius) opened all at once.
#include <functional>

#include "engine/Math.h"
#include "picture/IDrawAnim.h"

class PixelBuffer;

class CapsuleDrawAnim : public IDrawAnim {
public:
    CapsuleDrawAnim(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius,
                    std::function<void()> onComplete = {});
    // Draws the capsule and runs the callback; the animation is then complete.
    void Update(float dt) override;
    bool IsComplete() const override { return _complete; }

private:
    PixelBuffer& _buffer;
    engine::Vec2 _a, _b;
    float _radius;
    bool _complete = false;
    std::function<void()> _onComplete;
};
