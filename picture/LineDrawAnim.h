#pragma once
// A horizontal lane of the cover cleared from the left edge to the right edge over the
// duration (the cars mode). The cover is split into laneCount bands of rows; neighbouring
// bands share their boundary row.
#include <functional>

#include "picture/IDrawAnim.h"

class PixelBuffer;

class LineDrawAnim : public IDrawAnim {
public:
    // lane -1 draws nothing but still takes its time; a lane outside 0..laneCount-1 draws
    // nothing either. A duration of 0 (or less) clears the whole lane in the first update.
    LineDrawAnim(PixelBuffer& buffer, int lane, int laneCount, float duration, std::function<void()> onComplete = {});
    void Update(float dt) override;
    bool IsComplete() const override { return _complete; }

    // The band of rows the lane covers (inclusive); false when it draws nothing.
    static bool LaneRows(int lane, int laneCount, int height, int& fromRow, int& toRow);

private:
    PixelBuffer& _buffer;
    int _lane, _laneCount;
    float _limitX, _limitY, _speedX, _speedY;
    // Kept unrounded, so a slow sweep still moves on in frames shorter than one pixel's worth.
    float _x = 0, _y = 0;
    int _drawnTo = -1; // last column cleared
    bool _complete = false;
    std::function<void()> _onComplete;
};
