/*
 * Sweeps a dirt pattern across the cover, each update stamping the columns between the old and the
 * new position. The strength is read from the shared value at every stamp, so a wipe started later
 * changes it for this one too.
 */
#include "picture/CleanerDrawAnim.h"

#include <algorithm>

#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"

namespace {
// Null dirt gives a null pattern; the wipe then runs its full time without drawing.
std::shared_ptr<const StampPattern> Turned(const std::vector<uint8_t>* dirt, int lineLength) {
    if (!dirt) return nullptr;
    auto pattern = std::make_shared<StampPattern>();
    StampPattern::FromLines(*dirt, lineLength, *pattern);
    return pattern;
}
} // namespace

CleanerDrawAnim::CleanerDrawAnim(PixelBuffer& buffer, std::shared_ptr<WipeStrength> shared,
                                 std::shared_ptr<const std::vector<uint8_t>> dirt, int lineLength, int strength,
                                 float duration, bool back)
    : CleanerDrawAnim(buffer, std::move(shared), Turned(dirt.get(), lineLength), strength, duration, back) {}

CleanerDrawAnim::CleanerDrawAnim(PixelBuffer& buffer, std::shared_ptr<WipeStrength> shared,
                                 std::shared_ptr<const StampPattern> pattern, int strength, float duration, bool back)
    : _buffer(buffer), _shared(shared ? std::move(shared) : std::make_shared<WipeStrength>()),
      _pattern(std::move(pattern)), _limit(static_cast<float>(buffer.Width())),
      _speed(duration > 0 ? _limit / duration : 0.f), _back(back) {
    // Goes through the member because the parameter may be moved from; a strength of 300 is stored
    // as 255.
    _shared->Value = std::clamp(strength, 0, 255);
}

void CleanerDrawAnim::Update(float dt) {
    if (IsComplete()) return;
    const float from = _position;
    // Width 200 over 0.5 seconds gives speed 400, so a dt of 0.1 moves 40 columns.
    const float to = _speed > 0 ? std::min(_limit, _position + _speed * std::max(0.f, dt)) : _limit;
    _position = to;
    if (_pattern)
        PrimitiveDrawer::DrawRectangleByMask(_buffer, static_cast<int>(from), static_cast<int>(to), *_pattern,
                                             _shared->Value, _back);
}
