#pragma once
// Runs tweens once per frame. Tweens are grouped by target (any pointer, usually a node or a
// component) so a screen can kill or complete everything that animates one element.
// Callbacks may start, kill or complete tweens (their own too) while the manager updates.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct Color;
struct FrameTime;
struct Vec2;
class Sequence;
class Tween;

class TweenManager {
public:
    TweenManager() = default;
    // Remaining tweens stop silently (no callbacks).
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    std::shared_ptr<Tween> To(float from, float to, float duration, std::function<void(float)> setter);
    std::shared_ptr<Tween> To(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
    std::shared_ptr<Tween> To(Color from, Color to, float duration, std::function<void(Color)> setter);
    // Calls back after the delay (game time unless realTime).
    std::shared_ptr<Tween> DelayedCall(float seconds, std::function<void()> callback, bool realTime = false);
    std::shared_ptr<Sequence> NewSequence();
    // Runs a tween made elsewhere (NodeTweens builds its own).
    void Add(std::shared_ptr<Tween> tween);

    // Advances every running tween by the frame's game time (or real time, see SetUpdate).
    // Tweens created during the update start moving from the next frame.
    void Update(const FrameTime& time);

    // Kills every tween of the target, sequence children included; returns how many.
    int Kill(const void* target, bool complete = false);
    int Complete(const void* target) { return Kill(target, true); }
    bool IsTweening(const void* target) const;
    void KillAll(bool complete = false);
    // Running tweens (sequence children are counted with their sequence).
    size_t Count() const;

    // The manager of the running game (tests set their own).
    static TweenManager* Current();
    static void SetCurrent(TweenManager* manager);

private:
    std::vector<std::shared_ptr<Tween>> Matching(const void* target) const;
    void Compact();

    std::vector<std::shared_ptr<Tween>> _tweens;
    int _depth = 0; // > 0 while _tweens is being walked
};

} // namespace engine
