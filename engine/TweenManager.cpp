/*
 * Keeps the list of running tweens and advances each top-level one per frame by real or game time.
 * The factory methods wrap a setter in a tween and register it at once, so chained set-up calls
 * act on a tween already in the list. Tweens later placed in a sequence are skipped here, as the
 * sequence drives them. Callbacks may add or kill tweens mid-loop, so _depth counts nested passes
 * and stopped entries are erased when the outermost one ends.
 */
#include "engine/TweenManager.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
namespace {

// A plain pointer that owns nothing; the destructor clears it if it points at the manager being
// destroyed.
TweenManager* g_current = nullptr;

// The end value is hit exactly at the end, whatever rounding from + (to - from) * 1 gives.
float Mix(float a, float b, float t) { return t == 1.f ? b : a + (b - a) * t; }

} // namespace

TweenManager::~TweenManager() {
    // The raised depth keeps a nested call from compacting the list while this loop indexes it.
    ++_depth;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        auto tween = _tweens[i];
        tween->DieSilently();
    }
    _tweens.clear();
    if (g_current == this) g_current = nullptr;
}

TweenManager* TweenManager::Current() { return g_current; }
void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (!tween || !tween->IsActive() || tween->InSequence()) return;
    // A duplicate entry would advance the tween twice a frame.
    if (std::find(_tweens.begin(), _tweens.end(), tween) != _tweens.end()) return;
    _tweens.push_back(std::move(tween));
}

std::shared_ptr<Tween> TweenManager::To(float from, float to, float duration, std::function<void(float)> setter) {
    auto tween = std::make_shared<Tween>(duration, [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(Mix(from, to, e));
    });
    Add(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::To(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter) {
    auto tween = std::make_shared<Tween>(duration, [from, to, setter = std::move(setter)](float e) {
        if (setter) setter({Mix(from.x, to.x, e), Mix(from.y, to.y, e)});
    });
    Add(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::To(Color from, Color to, float duration, std::function<void(Color)> setter) {
    auto tween = std::make_shared<Tween>(duration, [from, to, setter = std::move(setter)](float e) {
        if (setter) setter({Mix(from.r, to.r, e), Mix(from.g, to.g, e), Mix(from.b, to.b, e), Mix(from.a, to.a, e)});
    });
    Add(tween);
    return tween;
}

// The callback is the tween's apply function, not its OnComplete: Kill(false) during the delay
// drops it unrun, while Kill(true) runs it at once.
std::shared_ptr<Tween> TweenManager::DelayedCall(float seconds, std::function<void()> callback, bool realTime) {
    // A zero-length tween after a delay: it applies once, at its end (also when completed early).
    auto tween = std::make_shared<Tween>(0.f, [callback = std::move(callback)](float) {
        if (callback) callback();
    });
    tween->SetDelay(seconds);
    tween->SetUpdate(realTime);
    tween->SetEase(Ease::Linear);
    Add(tween);
    return tween;
}

std::shared_ptr<Sequence> TweenManager::NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    Add(sequence);
    return sequence;
}

void TweenManager::Update(const FrameTime& time) {
    ++_depth;
    // The count is fixed up front, so tweens added by callbacks first advance on the next update.
    // Indexing survives the reallocation such an add can cause.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count && i < _tweens.size(); ++i) {
        std::shared_ptr<Tween> tween = _tweens[i]; // keeps it alive through its callbacks
        if (!tween->IsActive() || tween->InSequence()) continue;
        tween->Update(tween->IsRealTime() ? time.RealDelta : time.GameDelta);
    }
    // Erasing in a nested pass would shift entries under the outer loop's index and make it skip
    // some.
    if (--_depth == 0) Compact();
}

std::vector<std::shared_ptr<Tween>> TweenManager::Matching(const void* target) const {
    std::vector<std::shared_ptr<Tween>> found;
    if (!target) return found; // untargeted tweens are not a group
    for (const auto& tween : _tweens) {
        if (!tween->IsActive() || tween->InSequence() || tween->OwnerGone()) continue;
        if (tween->Target() == target) found.push_back(tween);
        // Children are searched even when the sequence's own target differs, so one child can be
        // killed while the rest play on.
        if (auto* sequence = dynamic_cast<const Sequence*>(tween.get()))
            sequence->ForEachChild([&](Tween& child) {
                if (child.IsActive() && !child.OwnerGone() && child.Target() == target)
                    found.push_back(child.shared_from_this());
            });
    }
    return found;
}

int TweenManager::Kill(const void* target, bool complete) {
    ++_depth;
    int killed = 0;
    // Matching lists a sequence before its children. If both share the target, killing the
    // sequence stops the child, which is then skipped, so the pair counts as 1.
    for (auto& tween : Matching(target)) {
        // An earlier kill (a sequence, or a callback) may have stopped this one already.
        if (!tween->IsActive() || tween->OwnerGone()) continue;
        tween->Kill(complete);
        ++killed;
    }
    if (--_depth == 0) Compact();
    return killed;
}

bool TweenManager::IsTweening(const void* target) const { return !Matching(target).empty(); }

void TweenManager::KillAll(bool complete) {
    ++_depth;
    // Works on a copy, so tweens added by callbacks during the kill are left running.
    std::vector<std::shared_ptr<Tween>> tweens = _tweens;
    for (auto& tween : tweens)
        if (!tween->InSequence()) tween->Kill(complete);
    if (--_depth == 0) Compact();
}

size_t TweenManager::Count() const {
    // A sequence counts as one whatever it holds, and stopped tweens still waiting to be erased
    // are left out.
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const std::shared_ptr<Tween>& t) {
        return t->IsActive() && !t->InSequence() && !t->OwnerGone();
    }));
}

void TweenManager::Compact() {
    // Tweens that joined a sequence can go as well, since its item list holds them.
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(),
                                 [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->InSequence(); }),
                  _tweens.end());
}

} // namespace engine
