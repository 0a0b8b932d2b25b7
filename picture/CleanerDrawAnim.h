#pragma once
// One wipe of the dirt pattern across the cover (the wiper mode). The wipe strength is one
// value shared by every wipe of a level: starting a wipe sets it for the wipes still running.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "picture/IDrawAnim.h"

class PixelBuffer;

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
    void Update(float dt) override;
    bool IsComplete() const override { return _position >= _limit; }

private:
    PixelBuffer& _buffer;
    std::shared_ptr<WipeStrength> _shared;
    std::shared_ptr<const std::vector<uint8_t>> _dirt;
    int _lineLength;
    float _limit, _speed;
    float _position = 0;
    bool _back;
};
