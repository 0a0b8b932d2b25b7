/*
 * Clears one lane of the cover as a sweep from left to right. Each update advances the sweep by
 * speed times frame time, takes the lane's rows from LaneRows and clears the columns reached since
 * the last update. A lane without rows skips the drawing but still runs to the end and fires the
 * callback.
 */
#include "picture/LineDrawAnim.h"

#include <algorithm>

#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"

LineDrawAnim::LineDrawAnim(PixelBuffer& buffer, int lane, int laneCount, float duration,
                           std::function<void()> onComplete)
    : _buffer(buffer), _lane(lane), _laneCount(laneCount), _limitX(static_cast<float>(buffer.Width())),
      _limitY(static_cast<float>(buffer.Height())), _speedX(duration > 0 ? _limitX / duration : 0.f),
      _speedY(duration > 0 ? _limitY / duration : 0.f), _onComplete(std::move(onComplete)) {}

bool LineDrawAnim::LaneRows(int lane, int laneCount, int height, int& fromRow, int& toRow) {
    if (laneCount <= 0 || lane < 0 || lane >= laneCount || height <= 0) return false;
    // With height 100 and 3 lanes the size is 33: lane 0 covers rows 0 to 33, lane 1 rows 33 to
    // 66, the last lane rows 66 to 99.
    const int size = height / laneCount;
    fromRow = size * lane;
    // The last lane runs to the top row; the others end on the next lane's first row.
    toRow = lane == laneCount - 1 ? height - 1 : std::min(height - 1, size * (lane + 1));
    return fromRow <= toRow;
}

void LineDrawAnim::Update(float dt) {
    if (_complete) return;
    dt = std::max(0.f, dt);
    _x = _speedX > 0 ? std::min(_limitX, _x + _speedX * dt) : _limitX;
    _y = _speedY > 0 ? std::min(_limitY, _y + _speedY * dt) : _limitY;
    int fromRow, toRow;
    if (LaneRows(_lane, _laneCount, _buffer.Height(), fromRow, toRow)) {
        // Columns cleared so far: 0 .. the sweep position, never past the right edge.
        const int to = std::min(_buffer.Width() - 1, static_cast<int>(_x));
        const int from = std::max(0, _drawnTo);
        if (to >= from) {
            PrimitiveDrawer::AlphaRectangle(_buffer, fromRow, toRow, from, to, 0);
            _drawnTo = to;
        }
    }
    if (_x >= _limitX && _y >= _limitY) {
        _complete = true;
        // The callback is moved to a local first, so it stays alive while it runs even if it
        // destroys this animation.
        if (auto done = std::move(_onComplete)) done();
    }
}
