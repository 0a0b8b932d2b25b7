#pragma once
// One robot vacuum cleaner of the vacuum mode: dropped on the picture by a tap, it turns and
// drives a few straight legs (its dots) and erases a track of fixed width behind it, one
// capsule a frame from where it was drawn last to where it is. The robot node is anchored at
// the picture layer's lower-left corner, so its anchored position is in cover pixels.
//
// Headings are degrees clockwise from straight up; the node's rotation is the negated heading.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "picture/CapsuleDrawAnim.h"

namespace engine {
class CanvasGroup;
class Sequence;
}
class PictureFadeController;

class VacuumView : public engine::Component {
public:
    struct Dot {
        engine::Vec2 Point;   // cover pixels
        float Heading = 0.f;  // the node's rotation at this dot (the negated heading)
    };

    // The track capsule of one frame. Robots add one per frame each, so these come from a
    // free list instead of the heap: after the first frames a running robot allocates nothing.
    // A capsule whose robot was removed at once (the mode reset) before it was drawn draws
    // nothing.
    class TrackAnim final : public CapsuleDrawAnim {
    public:
        TrackAnim(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius, std::weak_ptr<void> robot)
            : CapsuleDrawAnim(buffer, a, b, radius), _robot(std::move(robot)) {}
        void Update(float dt) override;
        bool IsComplete() const override { return _dropped || CapsuleDrawAnim::IsComplete(); }
        static void* operator new(std::size_t size);
        static void operator delete(void* block, std::size_t size);
        // Blocks waiting in the free list (for tests and the benchmark).
        static std::size_t FreeBlocks();
        // Blocks ever taken from the heap on this thread.
        static std::size_t HeapBlocks();

    private:
        std::weak_ptr<void> _robot;
        bool _dropped = false;
    };

    // Builds a robot node (body, two side brushes, no input) under parent.
    static VacuumView& Create(engine::Node& parent, const engine::Sprite& body, const engine::Sprite& brush);

    VacuumView(engine::CanvasGroup& group, engine::Node& leftBrush, engine::Node& rightBrush)
        : _group(group), _leftBrush(leftBrush), _rightBrush(rightBrush) {}

    // Places the robot at p (cover pixels) turned to the rotation, with the track radius; the
    // track goes to the cover driver; onGone runs once when the robot has stopped and faded.
    void Init(engine::Vec2 p, float rotation, float radius, PictureFadeController& fade, std::function<void()> onGone);
    void AddDot(engine::Vec2 point, float rotation) { _dots.push_back({point, rotation}); }
    // Scales the robot up and fades it in; from then on it stops on the given level events
    // (any may be null).
    void Show(engine::Event<>* gameSuccess, engine::Event<>* gameBack);
    // Drives the dots: for dot j a turn over rotTime, then a straight leg over stepTime.
    void Play(float rotTime, float stepTime);
    // Stops driving and erasing; fades out and shrinks, then runs onGone. At once (no fade)
    // when immediate or when no tweens run.
    void Stop(bool immediate = false);
    // Forgets onGone and every tween, for a robot whose owner goes away.
    void Abandon();
    // Keeps the listener to the mode's reset until the robot is gone.
    void SetResetListener(engine::Subscription listener) { _resetListener = std::move(listener); }

    void LateUpdate(const engine::FrameTime& time) override;

    bool IsAnimating() const { return _animating; }
    bool IsStopping() const { return _stopping; }
    const std::vector<Dot>& Dots() const { return _dots; }
    float TrackRadius() const { return _radius; }
    engine::Vec2 Position() const;

    // Fade time of showing and stopping, and the brush spin in degrees per second.
    float duration = 0.2f;
    float rotatingSpeed = 540.f;

    // The walk's length for the given timings.
    static float WalkTime(size_t dots, float rotTime, float stepTime);

private:
    void Finish();

    engine::CanvasGroup& _group;
    engine::Node& _leftBrush;
    engine::Node& _rightBrush;
    PictureFadeController* _fade = nullptr;
    std::vector<Dot> _dots;
    float _radius = 1.f;
    std::optional<engine::Vec2> _previous;
    bool _animating = false;
    bool _stopping = false;
    std::function<void()> _onGone;
    std::shared_ptr<engine::Sequence> _walk;
    engine::Subscriptions _levelEvents;
    engine::Subscription _resetListener;
    // The track of this walk; dropped when the robot is removed at once.
    std::shared_ptr<int> _track = std::make_shared<int>(0);
};
