/*
 * Runs one tutorial hand as a small state machine stepped by Update. StartSequence or StartAnim
 * picks the phase, Update advances it by the frame's game time, and a move or a finite press
 * sequence passes through a fade into Destroy. Strokes share _from, _to and _elapsed, while a ring
 * keeps its own clock and advances whatever the phase. Wave count, ring parent and pool have to be
 * set before the first StartSequence, because the rings are built there once.
 */
#include "tutorials/TutorialHandView.h"

#include <algorithm>

#include "engine/CanvasGroup.h"
#include "engine/Ease.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace {
constexpr const char* Tag = "TutorialHandView";
constexpr engine::Vec2 HandSize{96, 120};
constexpr engine::Vec2 RingSize{120, 120};
} // namespace

TutorialHandView& TutorialHandView::Create(engine::Node& parent, const engine::Sprite& sprite) {
    engine::Node& node = parent.AddChild("Hand");
    node.Place({0.5f, 0.5f}, {0, 0}, HandSize, {0.5f, 1.f});
    auto& group = node.AddComponent<engine::CanvasGroup>();
    // Neither the group nor the image takes input, so a press on the hand can reach what lies
    // beneath it.
    group.SetBlocksInput(false);
    node.AddComponent<engine::Image>(sprite).SetRaycastTarget(false);
    auto& hand = node.AddComponent<TutorialHandView>();
    hand._group = &group;
    return hand;
}

engine::Vec2 TutorialHandView::StrokeTarget(engine::Vec2 base, float length, bool up) {
    return {base.x, base.y + (up ? -length : length)};
}

engine::Vec2 TutorialHandView::Eased(engine::Vec2 from, engine::Vec2 to, float t) {
    // The clamp makes a late frame land exactly on the target. At t = 0.25 the curve gives 2 *
    // 0.25 * 0.25 = 0.125, so a move from 0 to 60 stands at 7.5.
    const float k = engine::ApplyEase(engine::Ease::InOutQuad, std::clamp(t, 0.f, 1.f));
    return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}

// Also fixes the base that later strokes are measured from. A stroke already under way keeps its
// _from and _to, so the next Update puts the hand back on that path.
void TutorialHandView::SetPosition(engine::Vec2 position) {
    _base = position;
    GetNode().SetAnchoredPosition(position);
}

void TutorialHandView::SetRotate(float degrees) { GetNode().SetRotation(degrees); }

void TutorialHandView::SetCountDown(int count) {
    if (count > 0 || count == -1) _countDown = count;
}

void TutorialHandView::StartSequence(bool firstUp) {
    if (_destroyed) return;
    MakeRings();
    _firstUp = firstUp;
    _cyclesDone = 0;
    _half = 0;
    _phase = Phase::Pressing;
    BeginStroke(!firstUp);
}

void TutorialHandView::StartAnim() {
    if (_destroyed) return;
    // Returning before the phase changes leaves whatever the hand was doing untouched.
    if (!_end) {
        engine::Log::Write(Tag, "\tEnd position not set");
        return;
    }
    _from = GetNode().AnchoredPosition();
    _to = *_end;
    _elapsed = 0;
    _phase = Phase::Moving;
}

void TutorialHandView::BeginStroke(bool up) {
    // With a base of y = 500, LengthMove 60 and firstUp false, the strokes run 500 to 440, 440 to
    // 560, then 560 to 440. Without a base each target is counted from where the hand stands: 500
    // to 440, then back to 500.
    const engine::Vec2 base = _base ? *_base : GetNode().AnchoredPosition();
    _from = GetNode().AnchoredPosition();
    _to = StrokeTarget(base, LengthMove, up);
    _elapsed = 0;
}

void TutorialHandView::MakeRings() {
    if (!_rings.empty()) return;
    engine::Node& parent = _ringParent ? *_ringParent : *GetNode().Parent();
    for (int i = 0; i < _waveCount; ++i) {
        Ring ring;
        if (_ringPool) {
            PoolItem& item = _ringPool->Pop();
            item.GetNode().SetParent(parent);
            ring.Item = &item;
            ring.Node = &item.GetNode();
        } else {
            ring.Node = &parent.AddChild("Ring" + std::to_string(i));
            ring.Node->SetSize(RingSize);
            ring.Node->AddComponent<engine::Image>(engine::Color{1, 1, 1, 0.5f}).SetRaycastTarget(false);
        }
        ring.Node->SetAnchor({0.5f, 0.5f});
        ring.Node->SetLocalScale(0);
        // Ripples fade through this group; a pooled ring may already have one from an earlier use.
        if (!ring.Node->GetComponent<engine::CanvasGroup>()) ring.Node->AddComponent<engine::CanvasGroup>();
        ring.Life = ring.Node->Lifetime();
        _rings.push_back(ring);
    }
    // The hand is drawn above its rings.
    if (&parent == GetNode().Parent()) GetNode().SetAsLastSibling();
}

void TutorialHandView::ThrowRipple(bool up) {
    if (_rings.empty()) return;
    // Rings are taken in turn: with two, the slots run 0, 1, 0. A ring whose node is gone uses up
    // its turn without a ripple.
    Ring& ring = _rings[_nextRing++ % _rings.size()];
    if (ring.Life.expired()) return;
    // The ring's place is the hand's point shifted along the hand's own parent's y.
    engine::Node& hand = GetNode();
    const engine::Affine toCanvas = hand.Parent()->LocalToCanvas();
    // Subtracting the mapped origin leaves a pure offset, with the parent's scale and rotation but
    // not its translation.
    const engine::Vec2 origin = toCanvas.Apply({0, 0});
    const engine::Vec2 step = toCanvas.Apply({0, up ? -LengthMove : LengthMove});
    const engine::Vec2 at = hand.CanvasPosition();
    ring.Node->SetCanvasPosition({at.x + step.x - origin.x, at.y + step.y - origin.y});
    ring.Node->SetLocalScale(0);
    if (auto* group = ring.Node->GetComponent<engine::CanvasGroup>()) group->SetAlpha(1);
    ring.Elapsed = 0;
}

void TutorialHandView::UpdateRings(float dt) {
    for (Ring& ring : _rings) {
        if (ring.Elapsed < 0 || ring.Life.expired()) continue;
        ring.Elapsed += dt;
        const float t = Duration > 0 ? std::min(ring.Elapsed / Duration, 1.f) : 1.f;
        ring.Node->SetLocalScale(t);
        if (auto* group = ring.Node->GetComponent<engine::CanvasGroup>()) group->SetAlpha(1 - t);
        if (t >= 1) {
            // Ready for the next ripple: nothing, opaque.
            ring.Node->SetLocalScale(0);
            if (auto* group = ring.Node->GetComponent<engine::CanvasGroup>()) group->SetAlpha(1);
            ring.Elapsed = -1;
        }
    }
}

void TutorialHandView::BeginFade() {
    _phase = Phase::Fading;
    _elapsed = 0;
}

void TutorialHandView::Update(const engine::FrameTime& time) {
    if (_destroyed) return;
    const float dt = static_cast<float>(time.GameDelta);
    // Rings advance before the phase, so a ripple thrown in this frame starts to grow in the next
    // one, in step with the stroke begun with it.
    UpdateRings(dt);
    switch (_phase) {
    case Phase::Idle:
    case Phase::Done: return;
    case Phase::Pressing: {
        _elapsed += dt;
        const float t = Duration > 0 ? _elapsed / Duration : 1.f;
        GetNode().SetAnchoredPosition(Eased(_from, _to, t));
        // Time beyond Duration is dropped when the next stroke resets _elapsed: at 0.15 s a frame,
        // a 0.4 s stroke ends on the third frame, at 0.45 s.
        if (t < 1) return;
        if (_half == 0) {
            _half = 1;
            ThrowRipple(!_firstUp);
            BeginStroke(_firstUp);
            return;
        }
        ++_cyclesDone;
        _half = 0;
        // Read at the end of a cycle, so a count set during the sequence still takes effect.
        if (_countDown != -1 && _cyclesDone >= _countDown) {
            BeginFade();
            return;
        }
        BeginStroke(!_firstUp);
        return;
    }
    case Phase::Moving: {
        _elapsed += dt;
        const float t = Duration > 0 ? std::min(_elapsed / Duration, 1.f) : 1.f;
        GetNode().SetAnchoredPosition({_from.x + (_to.x - _from.x) * t, _from.y + (_to.y - _from.y) * t});
        if (t >= 1) BeginFade();
        return;
    }
    case Phase::Fading: {
        _elapsed += dt;
        const float t = Duration > 0 ? std::min(_elapsed / Duration, 1.f) : 1.f;
        if (_group) _group->SetAlpha(1 - t);
        if (t >= 1) Destroy();
        return;
    }
    }
}

void TutorialHandView::Destroy() {
    if (_destroyed) return;
    // Set first, so a nested call, for example from the destroy action, returns at once.
    _destroyed = true;
    _phase = Phase::Done;
    for (Ring& ring : _rings) {
        if (ring.Life.expired()) continue;
        // Rings go back to the pool only here, so a hand has to end through Destroy for them to be
        // reused.
        if (ring.Item && _ringPool) _ringPool->Push(*ring.Item);
        else ring.Node->Destroy();
    }
    _rings.clear();
    GetNode().Destroy();
    if (auto action = std::move(_onHandDestroyed)) action();
}
