/*
 * Advances a playhead in seconds and turns it into a loop index, a position in that loop and an
 * eased progress passed to a function. Update adds the frame's delta and calls Goto, which calls
 * the virtual Render and then ends the tween through Finish, or leaves a sequence child alive at
 * its end. Sequence overrides Render to seek along a sorted item list, moving children with Goto
 * and firing the callbacks it passes. Callbacks may stop the very tween that is running, so
 * _active is rechecked after them, and _calling and _seeking postpone cleanup until the outermost
 * call returns.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace engine {
namespace {

// Summing frame deltas drifts by a few ulps; a playhead this close to a mark has reached it.
constexpr double TimeEpsilon = 1e-6;

// Tells a token that was set, even if it has since expired, from an empty one. expired() is true
// for both, so relying on it alone would kill tweens that have no owner.
bool HasToken(const std::weak_ptr<void>& token) {
    const std::weak_ptr<void> empty;
    return token.owner_before(empty) || empty.owner_before(token);
}

} // namespace

// --- Tween -------------------------------------------------------------------------------

Tween::Tween(float duration, std::function<void(float)> apply)
    : _apply(std::move(apply)), _duration(duration > 0 ? duration : 0) {}

Tween::~Tween() = default;

std::shared_ptr<Tween> Tween::SetDelay(float seconds) {
    _delay = seconds > 0 ? seconds : 0;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetEase(Ease ease) {
    _ease = ease;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1 (forever), and 0 becomes 1.
    _loops = loops < 0 ? -1 : std::max(loops, 1);
    _loopType = type;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetUpdate(bool realTime) {
    _realTime = realTime;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetTarget(const void* target) {
    _target = target;
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::SetOwner(std::weak_ptr<void> owner) {
    // Must come before the move, which empties owner.
    _hasOwner = HasToken(owner);
    _owner = std::move(owner);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnUpdate(Callback callback) {
    _onUpdate = std::move(callback);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnComplete(Callback callback) {
    _onComplete = std::move(callback);
    return shared_from_this();
}

std::shared_ptr<Tween> Tween::OnKill(Callback callback) {
    _onKill = std::move(callback);
    return shared_from_this();
}

bool Tween::OwnerGone() const { return _hasOwner && _owner.expired(); }

// A zero-length tween ignores its loop count, which also keeps Goto from dividing by a zero
// duration.
int Tween::EffectiveLoops() const { return _duration > 0 ? _loops : 1; }

double Tween::TotalDuration() const {
    int loops = EffectiveLoops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
    return _delay + _duration * loops;
}

void Tween::Update(double dt) {
    if (!_active) return;
    if (OwnerGone()) {
        DieSilently();
        return;
    }
    // Pausing is honoured here but not in Goto, so a paused child still moves when its sequence
    // seeks.
    if (_paused) return;
    Goto(_time + dt);
}

void Tween::Goto(double time) {
    if (!_active) return;
    if (OwnerGone()) {
        DieSilently();
        return;
    }
    _time = time;
    const double local = time - _delay;
    if (local < 0) return; // still in its delay

    const int loops = EffectiveLoops();
    const bool done = loops >= 0 && local >= _duration * loops - TimeEpsilon;
    // Seeking sends finished children to their end again on later frames; returning here keeps
    // them from applying and firing OnComplete again.
    if (done && _reachedEnd) return; // a sequence child that already sits at its end
    // Moving back off the end rearms OnComplete for the next time the end is reached.
    if (!done) _reachedEnd = false;

    int loop = 0;
    double position = _duration;
    // The last frame stays in the last loop at its full length. Dividing instead would put local 6
    // with duration 2 and 3 loops at the start of a fourth loop.
    if (done) {
        loop = loops - 1;
    } else {
        // With duration 2, local 3.5 gives loop 1 and position 1.5, which Yoyo mirrors to 0.5.
        const double whole = std::floor(local / _duration);
        loop = whole < std::numeric_limits<int>::max() ? static_cast<int>(whole) : std::numeric_limits<int>::max();
        position = std::clamp(local - whole * _duration, 0.0, _duration);
    }
    if (_loopType == LoopType::Yoyo && loop % 2 == 1) position = _duration - position;

    // While _calling is above 0, a stop from inside a callback leaves _apply and _onUpdate in
    // place, so a function is not destroyed while it runs. The block below releases them
    // afterwards.
    ++_calling;
    Render(position, loop);
    if (_active && _onUpdate && !OwnerGone()) _onUpdate();
    --_calling;

    if (!_active) {
        if (_calling == 0) ReleaseFunctions();
        return;
    }
    if (!done || _reachedEnd) return;
    if (InSequence()) {
        _reachedEnd = true;
        FireComplete();
    } else {
        Finish(true);
    }
}

void Tween::Render(double position, int /*loop*/) {
    if (!_apply) return;
    const float progress = _duration > 0 ? static_cast<float>(position / _duration) : 1.f;
    _apply(ApplyEase(_ease, progress));
}

void Tween::Kill(bool complete) {
    if (!_active) return;
    if (OwnerGone()) {
        DieSilently();
        return;
    }
    if (complete) {
        Complete();
        return;
    }
    Finish(false);
}

void Tween::Complete() {
    // Completing from a callback run by this very completion (OnUpdate) is already under way.
    if (!_active || _completing) return;
    if (OwnerGone()) {
        DieSilently();
        return;
    }
    _completing = true;
    if (EffectiveLoops() < 0) {
        // Looping forever: end with the loop in progress.
        const double local = std::max(0.0, _time - _delay);
        const double whole = std::floor(local / _duration);
        // Makes the loop count finite so that TotalDuration is too: with duration 2 and local 5,
        // whole is 2, _loops becomes 3 and the end lies at delay + 6.
        _loops = whole + 1 < std::numeric_limits<int>::max() ? static_cast<int>(whole) + 1
                                                             : std::numeric_limits<int>::max();
    }
    Goto(TotalDuration());
    // A sequence child stays alive at its end in Goto; completing it ends it.
    if (_active) Finish(true);
    _completing = false;
}

void Tween::FireComplete() {
    if (!_onComplete || OwnerGone()) return;
    Callback callback = _onComplete; // the callback may replace itself
    callback();
}

void Tween::Finish(bool completed) {
    if (!_active) return;
    // Cleared before anything else runs, so a Kill or Complete made from a callback below returns
    // at once.
    _active = false;
    // Read before it is overwritten: a sequence child that fired OnComplete in Goto must not fire
    // it again when its sequence finishes.
    const bool completeFired = _reachedEnd;
    _reachedEnd = true;
    OnStopped(completed, false);
    // Moved to locals, so the callbacks outlive any change they make to this tween and their
    // captures are freed on return.
    Callback onComplete = std::move(_onComplete);
    Callback onKill = std::move(_onKill);
    _onComplete = nullptr;
    _onKill = nullptr;
    if (_calling == 0) ReleaseFunctions();
    // Callbacks can destroy the owner (a node destroyed from OnComplete): check before each.
    if (completed && !completeFired && onComplete && !OwnerGone()) onComplete();
    if (onKill && !OwnerGone()) onKill();
}

void Tween::DieSilently() {
    if (!_active) return;
    _active = false;
    OnStopped(false, true);
    _onComplete = nullptr;
    _onKill = nullptr;
    if (_calling == 0) ReleaseFunctions();
}

void Tween::ReleaseFunctions() {
    // Drops what the callbacks captured (which may include this tween) once it has stopped.
    _apply = nullptr;
    _onUpdate = nullptr;
}

// --- Sequence ----------------------------------------------------------------------------

Sequence::Sequence() : Tween(0, nullptr) { _ease = Ease::Linear; }

Sequence::~Sequence() {
    // Children may be held elsewhere and outlive the sequence, so their raw _parent pointer has to
    // be cleared.
    for (auto& item : _items)
        if (item.Child && item.Child->_parent == this) {
            item.Child->DieSilently();
            item.Child->_parent = nullptr;
        }
}

std::shared_ptr<Sequence> Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

void Sequence::Add(double start, std::shared_ptr<Tween> child, Callback call) {
    if (_locked || !IsActive()) {
        Log::Error("Tween", "a sequence cannot change once it has started");
        return;
    }
    start = std::max(0.0, start);
    if (child) {
        bool isAncestor = false;
        // The walk starts at this sequence, so adding it to itself is refused too. A cycle would
        // make ForEachChild recurse without end.
        for (const Tween* s = this; s; s = s->_parent) isAncestor = isAncestor || s == child.get();
        if (isAncestor || child->_parent || !child->IsActive()) {
            Log::Error("Tween", "tween not added: it is stopped, already in a sequence or contains this one");
            return;
        }
        child->_parent = this;
        child->_time = 0;
        // An endless child would make the timeline's own length infinite.
        if (child->EffectiveLoops() < 0) {
            Log::Write("Tween", "a tween looping forever plays once inside a sequence");
            child->_loops = 1;
        }
    }
    const double end = start + (child ? child->TotalDuration() : 0);
    // upper_bound inserts after items with an equal start, which keeps them in the order they were
    // added.
    auto at = std::upper_bound(_items.begin(), _items.end(), start,
                               [](double s, const Item& item) { return s < item.Start; });
    _items.insert(at, Item{start, std::move(child), std::move(call)});
    _lastAddedStart = start;
    // Only a later end extends the timeline: a 1 s Append and then a 2 s Join give 2, where the
    // next Append starts.
    _duration = std::max(_duration, end);
}

std::shared_ptr<Sequence> Sequence::Append(std::shared_ptr<Tween> tween) {
    if (tween) Add(_duration, std::move(tween), nullptr);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Join(std::shared_ptr<Tween> tween) {
    if (tween) Add(_lastAddedStart, std::move(tween), nullptr);
    return Self();
}

std::shared_ptr<Sequence> Sequence::Insert(float time, std::shared_ptr<Tween> tween) {
    if (tween) Add(time, std::move(tween), nullptr);
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    if (_locked) {
        Log::Error("Tween", "a sequence cannot change once it has started");
    } else {
        // A Join after the interval runs alongside it: after 1 s of tweens and a 0.5 s interval,
        // it starts at 1.
        _lastAddedStart = _duration;
        _duration += seconds > 0 ? seconds : 0;
    }
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(Callback callback) {
    if (callback) Add(_duration, nullptr, std::move(callback));
    return Self();
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float time, Callback callback) {
    if (callback) Add(time, nullptr, std::move(callback));
    return Self();
}

void Sequence::ForEachChild(const std::function<void(Tween&)>& visit) const {
    for (const auto& item : _items) {
        if (!item.Child) continue;
        visit(*item.Child);
        if (auto* nested = dynamic_cast<const Sequence*>(item.Child.get())) nested->ForEachChild(visit);
    }
}

void Sequence::Render(double position, int loop) {
    _locked = true;
    double t = position;
    // The ease bends the timeline as a whole; the clamp holds a curve that overshoots within the
    // timeline.
    if (_ease != Ease::Linear && _duration > 0)
        t = std::clamp(static_cast<double>(ApplyEase(_ease, static_cast<float>(position / _duration))) * _duration,
                       0.0, _duration);
    ++_seeking;
    if (_last >= 0 && loop != _lastLoop) {
        // Play out the loop that was running, then start the new one.
        const bool wasBackwards = _loopType == LoopType::Yoyo && _lastLoop % 2 == 1;
        // An odd yoyo loop runs backwards, so it ends at 0.
        const double boundary = wasBackwards ? 0 : _duration;
        Seek(_last, boundary, true);
        if (IsActive()) {
            if (_loopType == LoopType::Restart) {
                Seek(boundary, 0, false); // children back to their start values
                // Back to -1 rather than 0, so that callbacks placed at time 0 fire again in the
                // new loop.
                _last = -1;
            } else {
                _last = boundary;
            }
        }
    }
    _lastLoop = loop;
    if (IsActive()) Seek(_last, t, true);
    --_seeking;
    // OnStopped leaves the list alone during a seek, so a sequence stopped by a callback is
    // emptied here.
    if (!IsActive() && _seeking == 0) _items.clear();
}

void Sequence::Seek(double from, double to, bool fireCallbacks) {
    // Items are visited by index with their fields copied out: a callback may kill this
    // sequence (which empties the list once the seek is over).
    if (to >= from) {
        for (size_t i = 0; i < _items.size() && IsActive(); ++i) {
            const double start = _items[i].Start;
            if (start > to + TimeEpsilon) break;
            if (!_items[i].Child) {
                // Forward seeks fire callbacks in (from, to]. One at 2 fires when moving from 1 to
                // 2, and not again when moving on from 2.
                if (fireCallbacks && from + TimeEpsilon < start) {
                    // Set before the call, so a callback that completes this sequence resumes from
                    // here and does not fire itself again.
                    _last = start;
                    Callback call = _items[i].Call;
                    call();
                }
                continue;
            }
            std::shared_ptr<Tween> child = _items[i].Child;
            if (child->IsActive()) child->Goto(std::max(0.0, to - start));
        }
    } else {
        // Latest first, so when several children drive the same value, the earliest one writes
        // last and its start value stands.
        for (size_t i = _items.size(); i-- > 0 && IsActive();) {
            if (i >= _items.size()) continue;
            const double start = _items[i].Start;
            if (start >= from + TimeEpsilon) continue; // not reached yet: untouched
            if (!_items[i].Child) {
                // Backward seeks fire callbacks in [to, from), so one lying exactly on a yoyo
                // turning point does not fire twice.
                if (fireCallbacks && to - TimeEpsilon <= start && start < from - TimeEpsilon) {
                    _last = start;
                    Callback call = _items[i].Call;
                    call();
                }
                continue;
            }
            std::shared_ptr<Tween> child = _items[i].Child;
            // Goto shows nothing during a delay, so a rewind stops at the delay's end. A child at
            // 1 with delay 0.5, rewound to 0, goes to 0.5 rather than -1 and shows its first
            // frame.
            if (child->IsActive()) child->Goto(std::max(to - start, child->_delay));
        }
    }
    if (IsActive()) _last = to;
}

void Sequence::OnStopped(bool completed, bool silent) {
    // Strong copies keep the children alive while their callbacks run.
    std::vector<std::shared_ptr<Tween>> children;
    for (auto& item : _items)
        if (item.Child) children.push_back(item.Child);
    for (auto& child : children) {
        if (silent)
            child->DieSilently();
        else
            child->Finish(completed);
    }
    if (_seeking == 0) _items.clear();
}

} // namespace engine
