/*
 * Draws the whole grid in the first update, whatever the time step, and does nothing on later
 * ones.
 */
#include "picture/GridDrawAnim.h"

#include "picture/PrimitiveDrawer.h"

GridDrawAnim::GridDrawAnim(PixelBuffer& buffer, int halfThickness, int lines)
    : _buffer(buffer), _halfThickness(halfThickness), _lines(lines) {}

void GridDrawAnim::Update(float) {
    if (_complete) return;
    PrimitiveDrawer::DrawGrid(_buffer, _halfThickness, _lines);
    _complete = true;
}
