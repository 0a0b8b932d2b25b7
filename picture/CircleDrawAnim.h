#pragma once
// A round hole that grows from radius 0 to its full radius at constant speed, drawing only the
// new ring each frame, with a soft rim of fadeSubRadius pixels.
#include <functional>

#include "engine/Math.h"
#include "picture/IDrawAnim.h"

class PixelBuffer;

class CircleDrawAnim : public IDrawAnim {
public:
    // A duration of 0 (or less) opens the whole hole in the first update.
    CircleDrawAnim(PixelBuffer& buffer, engine::Vec2 centre, float radius, float fadeSubRadius, float duration,
                   std::function<void()> onComplete = {});
    void Update(float dt) override;
    bool IsComplete() const override { return _complete; }
    float CurrentRadius() const { return _current; }

private:
    PixelBuffer& _buffer;
    int _x, _y;
    float _radius, _fadeSubRadius, _speed;
    float _current = 0;
    bool _complete = false;
    std::function<void()> _onComplete;
};
