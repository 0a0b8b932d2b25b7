/*
 * Runs one robot from appearing to vanishing and queues the erasing capsules along its way. Init
 * resets a pooled robot, Show brings it in and ties it to the level events, Play turns _dots into
 * a tween sequence, and LateUpdate adds a capsule from the last position to the present one. Stop
 * ends the run and Finish reports it through _onGone. Queued capsules watch _track, so replacing
 * that object cancels those not drawn yet.
 */
#include "picture/modes/VacuumView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "picture/PictureFadeController.h"

namespace {
// Freed track capsules, ready for the next frame's. Everything runs on the main thread; the
// list is per thread all the same, so a benchmark thread cannot race the game's.
struct FreeList {
    static constexpr std::size_t MaxBlocks = 256;
    std::vector<void*> Blocks;
    std::size_t Heap = 0;
    FreeList() { Blocks.reserve(64); }
    ~FreeList() {
        for (void* b : Blocks) ::operator delete(b);
    }
};
FreeList& Free() {
    thread_local FreeList list;
    return list;
}

// The rotation equal to target (mod 360) nearest to from, so a turn never spins the long way.
float NearestTurn(float from, float target) {
    // fmod leaves delta between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20, and the result is 370.
    float delta = std::fmod(target - from, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    return from + delta;
}
} // namespace

// Blocks are reused only for the exact size of TrackAnim, as the list does not record sizes; a
// larger derived class goes to the heap. Heap counts fresh TrackAnim blocks and is not lowered
// when they are freed.
void* VacuumView::TrackAnim::operator new(std::size_t size) {
    auto& list = Free();
    if (size == sizeof(TrackAnim) && !list.Blocks.empty()) {
        void* block = list.Blocks.back();
        list.Blocks.pop_back();
        return block;
    }
    if (size == sizeof(TrackAnim)) ++list.Heap;
    return ::operator new(size);
}

void VacuumView::TrackAnim::operator delete(void* block, std::size_t size) {
    if (!block) return;
    auto& list = Free().Blocks;
    if (size == sizeof(TrackAnim) && list.size() < FreeList::MaxBlocks) {
        list.push_back(block);
        return;
    }
    ::operator delete(block);
}

void VacuumView::TrackAnim::Update(float dt) {
    if (_robot.expired()) {
        _dropped = true;
        return;
    }
    CapsuleDrawAnim::Update(dt);
}

std::size_t VacuumView::TrackAnim::FreeBlocks() { return Free().Blocks.size(); }
std::size_t VacuumView::TrackAnim::HeapBlocks() { return Free().Heap; }

VacuumView& VacuumView::Create(engine::Node& parent, const engine::Sprite& body, const engine::Sprite& brush) {
    engine::Node& node = parent.AddChild("Vacuum");
    node.SetAnchor({0, 0});
    node.SetSizeDelta({72, 72});
    auto& group = node.AddComponent<engine::CanvasGroup>(1.f);
    group.SetBlocksInput(false);
    auto makeBrush = [&](const char* name, float x) -> engine::Node& {
        engine::Node& b = node.AddChild(name);
        b.Place({0.5f, 0.5f}, {x, 22}, {30, 30});
        b.AddComponent<engine::Image>(brush).SetRaycastTarget(false);
        return b;
    };
    engine::Node& left = makeBrush("BrushLeft", -26);
    engine::Node& right = makeBrush("BrushRight", 26);
    engine::Node& bodyNode = node.AddChild("Body");
    bodyNode.Stretch();
    bodyNode.AddComponent<engine::Image>(body).SetRaycastTarget(false);
    return node.AddComponent<VacuumView>(group, left, right);
}

// A returning robot may still be shrunk, transparent and marked as stopping, so all of that is
// restored. _dots is emptied too: the legs have to be filled in after Init and before Play.
void VacuumView::Init(engine::Vec2 p, float rotation, float radius, PictureFadeController& fade,
                      std::function<void()> onGone) {
    engine::Node& node = GetNode();
    engine::tw::Kill(node);
    _walk.reset();
    _levelEvents.Clear();
    node.SetAnchor({0, 0});
    node.SetAnchoredPosition(p);
    node.SetRotation(rotation);
    node.SetLocalScale(1.f);
    _group.SetAlpha(1.f);
    _fade = &fade;
    _dots.clear();
    _radius = radius;
    // Otherwise the first capsule would stretch from the last run's end to the new start.
    _previous.reset();
    _animating = false;
    _stopping = false;
    _onGone = std::move(onGone);
}

engine::Vec2 VacuumView::Position() const { return GetNode().AnchoredPosition(); }

float VacuumView::WalkTime(size_t dots, float rotTime, float stepTime) {
    return static_cast<float>(dots) * (stepTime + rotTime);
}

void VacuumView::Show(engine::Event<>* gameSuccess, engine::Event<>* gameBack) {
    engine::Node& node = GetNode();
    if (engine::TweenManager::Current() && duration > 0) {
        node.SetLocalScale(0.f);
        _group.SetAlpha(0.f);
        engine::tw::Scale(node, 1.f, duration)->SetEase(engine::Ease::OutSine);
        engine::tw::Fade(_group, 1.f, duration);
    }
    for (engine::Event<>* e : {gameSuccess, gameBack})
        if (e) _levelEvents += e->Subscribe([this] { Stop(); });
}

void VacuumView::Play(float rotTime, float stepTime) {
    _animating = true;
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) {
        // Nothing drives the walk: the robot only erases where it stands.
        return;
    }
    engine::Node& node = GetNode();
    auto walk = tweens->NewSequence();
    walk->SetOwner(node.Lifetime());
    float rotation = node.Rotation();
    for (size_t j = 0; j < _dots.size(); ++j) {
        // With rotTime 0.25 and stepTime 0.5, the leg with j = 2 turns at 1.5 s and moves from
        // 1.75 s to 2.25 s.
        const float at = static_cast<float>(j) * (rotTime + stepTime);
        // Carried along in a variable because no turn has run yet while the sequence is built;
        // node.Rotation() would still give the starting angle.
        rotation = NearestTurn(rotation, _dots[j].Heading);
        walk->Insert(at, engine::tw::Rotate(node, rotation, rotTime)->SetEase(engine::Ease::InOutQuad));
        walk->Insert(at + rotTime, engine::tw::Move(node, _dots[j].Point, stepTime)->SetEase(engine::Ease::Linear));
    }
    walk->InsertCallback(WalkTime(_dots.size(), rotTime, stepTime), [this] {
        _walk.reset(); // the walk is ending by itself
        Stop();
    });
    _walk = walk;
}

void VacuumView::LateUpdate(const engine::FrameTime& time) {
    if (!_animating || !_fade) return;
    const float spin = rotatingSpeed * static_cast<float>(time.GameDelta);
    _leftBrush.SetRotation(std::fmod(_leftBrush.Rotation() + spin, 360.f));
    _rightBrush.SetRotation(std::fmod(_rightBrush.Rotation() - spin, 360.f));
    const engine::Vec2 now = Position();
    // In the first frame both ends coincide, so the capsule is a dot under the robot.
    const engine::Vec2 from = _previous.value_or(now);
    _fade->AddAnim(std::unique_ptr<IDrawAnim>(new TrackAnim(_fade->Pixels(), from, now, _radius, _track)));
    _previous = now;
}

void VacuumView::Stop(bool immediate) {
    // An immediate stop may still cut short a fade-out already running; a repeated ordinary one
    // must not restart it.
    if (_stopping && !immediate) return;
    _levelEvents.Clear();
    _animating = false;
    if (_walk) {
        auto walk = std::move(_walk);
        walk->Kill();
    }
    engine::Node& node = GetNode();
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (immediate || !tweens || duration <= 0) {
        engine::tw::Kill(node);
        if (immediate) _track = std::make_shared<int>(0); // capsules not yet drawn are dropped
        _stopping = true;
        Finish();
        return;
    }
    // An ordinary stop keeps _track, so capsules already queued are still drawn while the robot
    // fades.
    _stopping = true;
    engine::tw::Kill(node);
    auto out = tweens->NewSequence();
    out->SetOwner(node.Lifetime());
    out->Append(engine::tw::Fade(_group, 0.f, duration));
    out->Append(engine::tw::Scale(node, 0.f, duration));
    out->AppendCallback([this] { Finish(); });
}

void VacuumView::Finish() {
    _resetListener.Reset();
    // Taken out and cleared before the call, since gone() may hand the robot back for reuse and a
    // new Init would set _onGone again. A moved-from std::function has no specified content, hence
    // the explicit null.
    if (auto gone = std::move(_onGone)) {
        _onGone = nullptr;
        gone();
    }
}

// Ends the run silently: _onGone is dropped uncalled, queued capsules are cancelled, and the
// robot's scale and alpha stay as they are until the next Init.
void VacuumView::Abandon() {
    _onGone = nullptr;
    _levelEvents.Clear();
    _resetListener.Reset();
    _animating = false;
    _walk.reset();
    _track = std::make_shared<int>(0);
    engine::tw::Kill(GetNode());
}
