/*
 * Owns the backend and the services and advances them frame by frame. RunLoop polls events, calls
 * Step to move time and run the game's phases, then Render to walk the node tree into the backend.
 * Create allows one runtime at a time and publishes it with its routine scheduler and tween
 * manager as the current ones; the destructor takes them down in a fixed order.
 */
#include "engine/Runtime.h"


#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Audio.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/OffscreenRender.h"
#include "engine/RenderContext.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/TweenManager.h"
#include "engine/WebClient.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;

} // namespace

// A group's alpha covers the node's own components and its children, while the clip is pushed
// after the components have drawn and limits only the children. The early returns come before any
// push, so the stacks stay balanced.
void DrawNodeTree(Node& node, RenderContext& ctx) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    auto* group = node.GetComponent<CanvasGroup>();
    if (group) {
        if (group->Alpha() <= 0.001f) return;
        ctx.PushAlpha(group->Alpha());
    }
    for (auto& c : node.Components()) c->Draw(ctx);
    bool clip = node.GetComponent<RectClip>() != nullptr;
    if (clip) ctx.PushClip(node.CanvasBounds());
    for (auto& child : node.Children()) DrawNodeTree(*child, ctx);
    if (clip) ctx.PopClip();
    if (group) ctx.PopAlpha();
}

// Members are destroyed from last to first, so the canvas outlives the input system and scene
// manager built on it, and the dispatcher outlives the web client.
struct Runtime::Services {
    Node canvas{"Canvas"};
    MainThreadDispatcher dispatcher;
    InputSystem input{canvas};
    RoutineScheduler routines;
    TweenManager tweens;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<WebClient> web;
};

std::unique_ptr<Runtime> Runtime::Create(const RuntimeOptions& options, std::string* error) {
    if (g_current) {
        if (error) *error = "another runtime is running";
        return nullptr;
    }
    std::unique_ptr<Runtime> rt(new Runtime());
    rt->_options = options;
    rt->_backend = options.Headless ? Backend::CreateHeadless(options.Window, error)
                                    : Backend::CreateWindow(options.Window, error);
    if (!rt->_backend) return nullptr;
    rt->_redrawOnlyOnChange = !options.Headless; // headless runs draw when asked (shots)
    rt->_s = std::make_unique<Services>();
    rt->_s->audio = std::make_unique<Audio>(options.OpenAudioDevice ? Audio::Mode::Device : Audio::Mode::Recording);
    // Set before the scene manager is built, so code run from its constructor already finds the
    // current objects.
    g_current = rt.get();
    RoutineScheduler::SetCurrent(&rt->_s->routines);
    TweenManager::SetCurrent(&rt->_s->tweens);
    rt->_s->scenes = std::make_unique<SceneManager>(rt->_s->canvas);
    rt->OnOutputResized();
    return rt;
}

Runtime::~Runtime() {
    if (_s) {
        _s->web.reset(); // stops workers before anything they call back into goes away
        _s->routines.StopAll();
        _s->tweens.KillAll();
    }
    // Clears the current pointers only while they still point here, so a scheduler set by someone
    // else stays in place.
    if (RoutineScheduler::Current() == (_s ? &_s->routines : nullptr)) RoutineScheduler::SetCurrent(nullptr);
    if (TweenManager::Current() == (_s ? &_s->tweens : nullptr)) TweenManager::SetCurrent(nullptr);
    _s.reset();
    _backend.reset();
    if (g_current == this) g_current = nullptr;
}

Runtime* Runtime::Current() { return g_current; }

Node& Runtime::Canvas() { return _s->canvas; }
Vec2 Runtime::CanvasSize() const { return _s->canvas.Size(); }
InputSystem& Runtime::Input() { return _s->input; }
RoutineScheduler& Runtime::Routines() { return _s->routines; }
TweenManager& Runtime::Tweens() { return _s->tweens; }
MainThreadDispatcher& Runtime::Dispatcher() { return _s->dispatcher; }
SceneManager& Runtime::Scenes() { return *_s->scenes; }
Audio& Runtime::GetAudio() { return *_s->audio; }
WebClient& Runtime::Web() {
    if (!_s->web) _s->web = std::make_unique<WebClient>(_s->dispatcher);
    return *_s->web;
}
bool Runtime::IsHeadless() const { return _backend->IsHeadless(); }

void Runtime::OnOutputResized() {
    // The smaller of the width and the safe height's ratios to the reference: the reference
    // then fits whole and the other direction gets the extra room.
    Vec2 out = _backend->OutputSize();
    Vec2 ref = _options.ReferenceCanvas;
    SafeArea insets = Device::Insets();
    float safeHeight = std::max(1.f, out.y - std::max(0.f, insets.Top) - std::max(0.f, insets.Bottom));
    float safeWidth = std::max(1.f, out.x - std::max(0.f, insets.Left) - std::max(0.f, insets.Right));
    // Insets shrink the scale, yet the canvas covers the whole output. With output 2000 x 1000, no
    // insets and a reference of 500 x 1000 the ratios are 4 and 1, so the scale is 1 and the
    // canvas 2000 x 1000; a MaxSceneAspect of 0.75 then gives a column width of 750.
    _scale = std::min(safeWidth / ref.x, safeHeight / ref.y);
    if (!(_scale > 0)) _scale = 1;
    Vec2 canvas{out.x / _scale, out.y / _scale};
    _s->canvas.SetRootRect(canvas);
    _s->scenes->SetColumnWidth(std::min(canvas.x, std::max(ref.x, canvas.y * _options.MaxSceneAspect)));
}

// Output y runs down, canvas y up. At scale 2 and canvas height 1000, pixel (100, 300) becomes
// (50, 850), and CanvasToOutput turns it back.
Vec2 Runtime::OutputToCanvas(Vec2 pixel) const {
    Vec2 canvas = _s->canvas.Size();
    return {pixel.x / _scale, canvas.y - pixel.y / _scale};
}

Vec2 Runtime::CanvasToOutput(Vec2 c) const {
    Vec2 canvas = _s->canvas.Size();
    return {c.x * _scale, (canvas.y - c.y) * _scale};
}

void Runtime::Step(double realDelta) {
    _clock.Advance(realDelta);
    const FrameTime& t = _clock.Time();
    _s->dispatcher.RunPending();
    _s->scenes->Update();
    _fixedAccumulator += t.GameDelta;
    int fixedSteps = 0;
    // Runs whole steps and keeps the rest for the next frame: if the step were 0.02, a delta of
    // 0.05 would give two steps and leave 0.01.
    while (_fixedAccumulator >= Clock::FixedStep && fixedSteps < 8) {
        _s->canvas.RunFixedUpdate(Clock::FixedStep);
        _fixedAccumulator -= Clock::FixedStep;
        ++fixedSteps;
    }
    if (fixedSteps == 8) _fixedAccumulator = 0; // do not spiral after a long stall
    _s->canvas.RunUpdate(t);
    _s->routines.Update(t);
    _s->tweens.Update(t);
    _s->canvas.RunLateUpdate(t);
    _s->routines.RunEndOfFrame();
    OnEndOfFrame.Invoke();
    _s->canvas.CollectDestroyed();
}

namespace {
// The tree is walked on each call, and EndDraw reports whether a frame was drawn. If not,
// drawCalls keeps the count of the last drawn frame.
bool RenderTree(Backend& backend, Node& canvas, RenderContext::Path path, bool force, int* drawCalls) {
    RenderContext& ctx = backend.BeginDraw(canvas.Size());
    ctx.SetPath(path);
    DrawNodeTree(canvas, ctx);
    bool drawn = backend.EndDraw(force);
    if (drawn) *drawCalls = ctx.DrawCalls();
    return drawn;
}
} // namespace

double Runtime::SteadySeconds() const {
    // Follows the clock that Step advances, so headless time depends on the deltas passed in and
    // not on how fast the run goes.
    if (IsHeadless()) return Time().RealTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Runtime::Render() {
    bool drawn = RenderTree(*_backend, _s->canvas, _drawPath, !_redrawOnlyOnChange, &_lastDrawCalls);
    if (drawn) ++_framesDrawn;
    return drawn;
}

std::optional<ImageRgba> Runtime::Capture() {
    // The request comes before the draw it applies to, and that draw is forced so an unchanged
    // tree is not skipped.
    _backend->RequestCapture();
    if (RenderTree(*_backend, _s->canvas, _drawPath, true, &_lastDrawCalls)) ++_framesDrawn;
    return _backend->Capture();
}

void Runtime::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    OnPause.Invoke(paused);
}

void Runtime::RunLoop() {
    using clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration<double>(1.0 / Clock::TargetFps);
    auto last = clock::now();
    while (!_quit) {
        auto start = clock::now();
        if (!_backend->PollEvents(*this)) break;
        // Measured from start to start, so time slept in the previous frame counts. After a stall
        // of 3 seconds, Step still gets only 0.1.
        double dt = std::chrono::duration<double>(start - last).count();
        last = start;
        Step(std::clamp(dt, 0.0, 0.1));
        Render();
        auto spent = clock::now() - start;
        if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
    OnQuit.Invoke();
}

} // namespace engine
