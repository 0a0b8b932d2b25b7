#pragma once
// Tweens: a value driven from start to end over time, and sequences of them. A tween is held
// by shared_ptr (the TweenManager keeps the running ones); setters return it so calls chain:
//
//   tweens.To(0.f, 1.f, 0.3f, setAlpha)->SetEase(Ease::OutSine)->OnComplete(done);
//
// A tween bound to an owner token dies silently (no callbacks at all) once the token expires.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"

namespace engine {

class Sequence;
class TweenManager;

enum class LoopType {
    Restart, // every loop runs start to end
    Yoyo,    // every second loop runs back from end to start
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    // apply receives the eased progress (0 at the start, 1 at the end) every frame it runs.
    Tween(float duration, std::function<void(float eased)> apply);
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- set-up (chainable) ---------------------------------------------------------------
    std::shared_ptr<Tween> SetDelay(float seconds);
    std::shared_ptr<Tween> SetEase(Ease ease);
    // loops: how many times it runs; -1 repeats until killed.
    std::shared_ptr<Tween> SetLoops(int loops, LoopType type = LoopType::Restart);
    // realTime: advance by real time, ignoring the time scale.
    std::shared_ptr<Tween> SetUpdate(bool realTime);
    std::shared_ptr<Tween> SetTarget(const void* target);
    std::shared_ptr<Tween> SetOwner(std::weak_ptr<void> owner);
    std::shared_ptr<Tween> OnUpdate(Callback callback);   // after every applied frame
    std::shared_ptr<Tween> OnComplete(Callback callback); // once, on reaching the end
    std::shared_ptr<Tween> OnKill(Callback callback);     // once, when it stops for any reason

    // --- control --------------------------------------------------------------------------
    // Stops the tween. With complete, it first jumps to its end value and fires OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end value (the end of the current loop when looping forever), fires
    // OnComplete and stops.
    void Complete();
    void Pause() { _paused = true; }
    void Play() { _paused = false; }

    bool IsActive() const { return _active; }
    bool IsPlaying() const { return _active && !_paused; }
    float Duration() const { return static_cast<float>(_duration); }
    float Delay() const { return static_cast<float>(_delay); }
    int Loops() const { return _loops; }
    Ease GetEase() const { return _ease; }
    bool IsRealTime() const { return _realTime; }
    const void* Target() const { return _target; }
    // Delay plus all loops, in seconds (infinite when looping forever).
    double TotalDuration() const;

    // Advances the tween by dt seconds (the manager calls this).
    void Update(double dt);
    // Puts the playhead at `time` seconds since the tween began (delay included).
    void Goto(double time);

protected:
    // Shows the tween at `position` seconds into one loop (0..duration, already mirrored for
    // a yoyo loop); `loop` is the loop's index.
    virtual void Render(double position, int loop);
    // The tween has just stopped; `completed` says whether it reached its end, `silent` that
    // its owner is gone and no callback may run.
    virtual void OnStopped(bool /*completed*/, bool /*silent*/) {}
    bool OwnerGone() const;
    // Sequence children are driven by their sequence and stay alive when they reach their
    // end, so the sequence can rewind them.
    bool InSequence() const { return _parent != nullptr; }
    Ease EaseCurve() const { return _ease; }

private:
    friend class Sequence;
    friend class TweenManager;

    int EffectiveLoops() const; // -1 forever; a zero-length tween runs once
    void Finish(bool completed);
    void DieSilently();
    void FireComplete();
    void ReleaseFunctions();

    std::function<void(float)> _apply;
    Callback _onUpdate, _onComplete, _onKill;
    double _duration;
    double _delay = 0;
    double _time = 0; // since the tween began, delay included
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Ease::OutQuad;
    bool _realTime = false;
    bool _paused = false;
    bool _active = true;
    bool _reachedEnd = false; // a sequence child that has played to its end
    bool _completing = false;
    bool _hasOwner = false;
    int _calling = 0;         // > 0 while _apply or _onUpdate runs
    const void* _target = nullptr;
    std::weak_ptr<void> _owner;
    Sequence* _parent = nullptr;
};

// A timeline of tweens and callbacks. Its children are driven by the sequence only; killing or
// completing the sequence does the same to them. Its ease is linear unless set.
class Sequence : public Tween {
public:
    Sequence();
    ~Sequence() override;

    // Adds at the end of the timeline.
    std::shared_ptr<Sequence> Append(std::shared_ptr<Tween> tween);
    // Adds at the start of the last added item, so it runs alongside it.
    std::shared_ptr<Sequence> Join(std::shared_ptr<Tween> tween);
    std::shared_ptr<Sequence> Insert(float time, std::shared_ptr<Tween> tween);
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    std::shared_ptr<Sequence> AppendCallback(Callback callback);
    std::shared_ptr<Sequence> InsertCallback(float time, Callback callback);

    // Visits the child tweens (nested sequences' children included).
    void ForEachChild(const std::function<void(Tween&)>& visit) const;

protected:
    void Render(double position, int loop) override;
    void OnStopped(bool completed, bool silent) override;

private:
    struct Item {
        double Start = 0;
        std::shared_ptr<Tween> Child; // or
        Callback Call;
    };
    void Add(double start, std::shared_ptr<Tween> child, Callback call);
    void Seek(double from, double to, bool fireCallbacks);
    std::shared_ptr<Sequence> Self();

    std::vector<Item> _items; // by start time; equal starts keep their order
    double _lastAddedStart = 0;
    double _last = -1; // timeline position last shown; -1 before the first frame
    int _lastLoop = 0;
    int _seeking = 0;
    bool _locked = false; // started playing: the timeline no longer changes
};

} // namespace engine
