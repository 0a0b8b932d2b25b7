#pragma once
// One wipe of the dirt pattern across the cover (the wiper mode). The wipe strength is one
// value shared by every wipe of a level: starting a wipe sets it for the wipes still running.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "picture/IDrawAnim.h"

class PixelBuffer;
struct StampPattern;

// The strength shared by the wipes of one level (0..255); the wiper mode owns it.
struct WipeStrength {
    int Value = 255;
};

class CleanerDrawAnim : public IDrawAnim {
public:
    // dirt: the pattern's alpha bytes as lines of lineLength. The sweep always runs from 0 up
    // to the cover width; back only mirrors the columns. A duration of 0 (or less) wipes the
    // whole width in the first update.
    CleanerDrawAnim(PixelBuffer& buffer, std::shared_ptr<WipeStrength> shared,
                    std::shared_ptr<const std::vector<uint8_t>> dirt, int lineLength, int strength, float duration,
                    bool back);
    // The same from the pattern already turned around for stamping (the wiper mode keeps one
    // per scale; the other form turns its lines around once here).
    CleanerDrawAnim(PixelBuffer& buffer, std::shared_ptr<WipeStrength> shared,
                    std::shared_ptr<const StampPattern> pattern, int strength, float duration, bool back);
    void Update(float dt) override;
    bool IsComplete() const override { return _position >= _limit; }

private:
    PixelBuffer& _buffer;
    std::shared_ptr<WipeStrength> _shared;
    std::shared_ptr<const StampPattern> _pattern;
    float _limit, _speed;
    float _position = 0;
    bool _back;
};
