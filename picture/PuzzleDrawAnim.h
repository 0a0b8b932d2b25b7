#pragma once
// The pixels of one puzzle piece fading from covered to open over the duration.
#include <vector>

#include "picture/IDrawAnim.h"
#include "picture/PixelBuffer.h"

class PuzzleDrawAnim : public IDrawAnim {
public:
    // A duration of 0 (or less) opens the piece in the first update.
    PuzzleDrawAnim(PixelBuffer& buffer, std::vector<PixelPos> positions, float duration);
    // The piece as row runs (as the span fill finds it): each frame writes whole runs.
    PuzzleDrawAnim(PixelBuffer& buffer, std::vector<PixelSpan> spans, float duration);
    void Update(float dt) override;
    bool IsComplete() const override { return _complete; }

private:
    PixelBuffer& _buffer;
    std::vector<PixelPos> _positions;
    std::vector<PixelSpan> _spans;
    float _duration, _remaining;
    bool _complete = false;
};
