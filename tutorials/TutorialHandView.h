#pragma once
// The animated hand of the tutorials. It presses (short strokes down and up along y with
// in-out quadratic easing, a ripple ring thrown at each press) for a number of cycles or for
// ever, or moves once at constant speed to an end position; then it fades out and destroys
// itself. Everything runs on the game's frame time, so a test steps it frame by frame.
//
// One press cycle of StartSequence(firstUp) takes 2 * Duration: a stroke away from the press
// point, then a ripple and a stroke onto it.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "ui/PoolController.h"

namespace engine {
class CanvasGroup;
}

class TutorialHandView : public engine::Component {
public:
    // The hand's picture under parent (named "Hand"), with its opacity group.
    static TutorialHandView& Create(engine::Node& parent, const engine::Sprite& sprite);

    // Distance of one press stroke, layout units; time of one stroke, one move and the fade.
    float LengthMove = 60.f;
    float Duration = 0.4f;

    // Plays press cycles (see above); the repeat count says how many.
    void StartSequence(bool firstUp);
    // Moves to the end position over Duration, then fades out; without an end position the
    // hand stays where it is.
    void StartAnim();

    void SetPosition(engine::Vec2 position);
    void SetRotate(float degrees);
    void SetCountWave(int count) { _waveCount = count > 0 ? count : 1; }
    void SetEndPosition(engine::Vec2 position) { _end = position; }
    // A positive number of cycles, or -1 for ever; anything else is ignored.
    void SetCountDown(int count);
    void SetParentWave(engine::Node* parent) { _ringParent = parent; }
    // Rings come from this pool when set (the game's wave pool), else the hand makes its own.
    void SetRingPool(PoolController::ViewPool* pool) { _ringPool = pool; }
    void SetEventDestroy(std::function<void()> action) { _onHandDestroyed = std::move(action); }

    // Gives the rings back, destroys the hand and runs the destroy action (once).
    void Destroy();

    int CountDown() const { return _countDown; }
    bool IsDestroyed() const { return _destroyed; }
    // The rings in use (for the views' tests).
    size_t RingCount() const { return _rings.size(); }

    // Where a stroke of the given direction ends: the base shifted by -length when up, else +length.
    static engine::Vec2 StrokeTarget(engine::Vec2 base, float length, bool up);
    // The in-out quadratic curve from `from` to `to` at share t (0..1).
    static engine::Vec2 Eased(engine::Vec2 from, engine::Vec2 to, float t);

    void Update(const engine::FrameTime& time) override;

private:
    enum class Phase { Idle, Pressing, Moving, Fading, Done };
    struct Ring {
        engine::Node* Node = nullptr;
        PoolItem* Item = nullptr;
        std::weak_ptr<void> Life;
        float Elapsed = -1; // < 0: waiting
    };

    void BeginStroke(bool up);
    void ThrowRipple(bool up);
    void MakeRings();
    void UpdateRings(float dt);
    void BeginFade();

    engine::CanvasGroup* _group = nullptr;
    std::optional<engine::Vec2> _base, _end;
    int _waveCount = 1;
    int _countDown = 1;
    engine::Node* _ringParent = nullptr;
    PoolController::ViewPool* _ringPool = nullptr;
    std::function<void()> _onHandDestroyed;
    std::vector<Ring> _rings;
    size_t _nextRing = 0;

    Phase _phase = Phase::Idle;
    bool _firstUp = false;
    int _cyclesDone = 0;
    int _half = 0; // 0: the stroke away, 1: the ripple and the stroke onto the point
    float _elapsed = 0;
    engine::Vec2 _from, _to;
    bool _destroyed = false;
};
