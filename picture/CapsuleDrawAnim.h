#pragma once
// A capsule (the segment a-b thickened by the radius) opened all at once.
//
// The eraser and the puck hand the cover driver one of these every frame, so their memory
// comes from a free list instead of the heap: the driver deletes a capsule once it is drawn,
// which parks its block for the next frame's, and after the first frames of a stroke or shot
// no capsule allocates. Only blocks of exactly this class are kept (a derived class with
// more fields goes to the heap unless it pools its own). The list is per thread; everything
// runs on the main thread, and a benchmark thread cannot race the game's.
#include <cstddef>
#include <functional>

#include "engine/Math.h"
#include "picture/IDrawAnim.h"

class PixelBuffer;

class CapsuleDrawAnim : public IDrawAnim {
public:
    CapsuleDrawAnim(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius,
                    std::function<void()> onComplete = {});
    // Draws the capsule and runs the callback; the animation is then complete.
    void Update(float dt) override;
    bool IsComplete() const override { return _complete; }

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Blocks parked for reuse on this thread.
    static std::size_t FreeBlocks();
    // Capsule blocks ever taken from the heap on this thread.
    static std::size_t HeapBlocks();
    // Blocks the free list keeps at most; more capsules pending at once than this go back to
    // the heap when they are done.
    static constexpr std::size_t MaxFreeBlocks = 64;

private:
    PixelBuffer& _buffer;
    engine::Vec2 _a, _b;
    float _radius;
    bool _complete = false;
    std::function<void()> _onComplete;
};
