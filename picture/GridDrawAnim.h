/*
 * An animation that completes after one update; it holds the buffer by reference, so the buffer
 * must outlive it.
 */
#pragma once
// The diamond lattice opened all at once.
#include "picture/IDrawAnim.h"

class PixelBuffer;

class GridDrawAnim : public IDrawAnim {
public:
    GridDrawAnim(PixelBuffer& buffer, int halfThickness, int lines);
    void Update(float dt) override;
    bool IsComplete() const override { return _complete; }

private:
    PixelBuffer& _buffer;
    int _halfThickness, _lines;
    bool _complete = false;
};
