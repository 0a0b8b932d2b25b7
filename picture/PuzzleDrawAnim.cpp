/*
 * Fades a fixed set of cover pixels by writing one common alpha to all of them on each update,
 * worked out from the time left. A constructor fills either the position list or the run list, and
 * Update writes whichever is not empty.
 */
#include "picture/PuzzleDrawAnim.h"

#include <algorithm>

#include "picture/PrimitiveDrawer.h"

PuzzleDrawAnim::PuzzleDrawAnim(PixelBuffer& buffer, std::vector<PixelPos> positions, float duration)
    : _buffer(buffer), _positions(std::move(positions)), _duration(duration > 0 ? duration : 0.f),
      _remaining(_duration) {}

PuzzleDrawAnim::PuzzleDrawAnim(PixelBuffer& buffer, std::vector<PixelSpan> spans, float duration)
    : _buffer(buffer), _spans(std::move(spans)), _duration(duration > 0 ? duration : 0.f), _remaining(_duration) {}

void PuzzleDrawAnim::Update(float dt) {
    if (_complete) return;
    _remaining = std::max(0.f, _remaining - std::max(0.f, dt));
    const float share = _duration > 0 ? _remaining / _duration : 0.f;
    // The fraction is cut off: with 0.5 of 2 seconds left, 0.25 * 255 = 63.75 is written as 63.
    const auto value = static_cast<uint8_t>(std::clamp(share, 0.f, 1.f) * 255.f);
    if (!_positions.empty()) PrimitiveDrawer::SetAlpha(_buffer, _positions, value);
    if (!_spans.empty()) PrimitiveDrawer::SetAlpha(_buffer, _spans, value);
    // Set after the write, so the last update has already put down 0.
    if (_remaining <= 0) _complete = true;
}
