#pragma once
// The running engine: backend, canvas, frame clock and the per-frame services (input, routines,
// tweens, the main-thread queue, scenes, audio). One exists at a time; tests make their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Event.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Math.h"
#include "engine/RenderContext.h"

namespace engine {

class Audio;
class InputSystem;
class Node;
class RoutineScheduler;
class SceneManager;
class TweenManager;
class WebClient;

struct RuntimeOptions {
    bool Headless = true;
    BackendOptions Window;
    // The canvas is scaled so the whole reference fits inside the output's safe area on any
    // shape: a taller screen gets a taller canvas, a wider one a wider canvas, never a
    // smaller one.
    Vec2 ReferenceCanvas{720, 1280};
    // Scenes live in a centred column at most this wide for its height (width / height), so a
    // landscape window shows the portrait game in the middle; nodes with FillsCanvasWidth
    // (backgrounds, dimmers) still reach the window's sides.
    float MaxSceneAspect = 0.75f;
    bool OpenAudioDevice = false;    // headless runs record sounds instead
};

class Runtime {
public:
    // Null with an error when no backend can start.
    static std::unique_ptr<Runtime> Create(const RuntimeOptions& options, std::string* error);
    ~Runtime();

    static Runtime* Current();

    Node& Canvas();
    Vec2 CanvasSize() const;
    InputSystem& Input();
    RoutineScheduler& Routines();
    TweenManager& Tweens();
    MainThreadDispatcher& Dispatcher();
    SceneManager& Scenes();
    Audio& GetAudio();
    WebClient& Web();
    Clock& GetClock() { return _clock; }
    const FrameTime& Time() const { return _clock.Time(); }
    // Seconds on a clock nobody can set: the system's steady clock in a window (it runs on
    // while the game is in the background), the stepped real time headless (tests drive it).
    double SteadySeconds() const;
    Backend& GetBackend() { return *_backend; }
    bool IsHeadless() const;

    // One frame of game logic: queued actions, fixed steps, update, routines, tweens, late
    // update, end of frame, destroyed nodes collected.
    void Step(double realDelta);
    // Draws the tree through the backend. With redraw-on-change (the window's default) a frame
    // in which nothing visible changed is not drawn again; false then.
    bool Render();
    void SetRedrawOnlyOnChange(bool on) { _redrawOnlyOnChange = on; }
    bool RedrawOnlyOnChange() const { return _redrawOnlyOnChange; }
    // Frames that reached the output (tests and benchmarks read it).
    uint64_t FramesDrawn() const { return _framesDrawn; }
    // How images reach the renderer (the batched path unless a benchmark asks for the other).
    void SetDrawPath(RenderContext::Path path) { _drawPath = path; }
    // Draw calls of the last drawn frame.
    int LastDrawCalls() const { return _lastDrawCalls; }
    // Draws and reads back the frame.
    std::optional<ImageRgba> Capture();
    // Runs frames at the target rate until Quit (window use).
    void RunLoop();
    void Quit() { _quit = true; }
    bool QuitRequested() const { return _quit; }

    // The backend reports the output size (or the safe-area insets changed); the canvas is
    // scaled to fit the reference within the safe area and the scene column is laid out.
    void OnOutputResized();
    // Output pixels per canvas unit.
    float Scale() const { return _scale; }
    // Going to the background and coming back (the window minimised, the phone's home key).
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }
    Event<bool> OnPause; // true when going to the background
    Event<> OnQuit;
    Event<> OnEndOfFrame;

    // Pixel position in the output to canvas units.
    Vec2 OutputToCanvas(Vec2 pixel) const;
    Vec2 CanvasToOutput(Vec2 canvas) const;

private:
    Runtime() = default;
    struct Services;

    RuntimeOptions _options;
    std::unique_ptr<Backend> _backend;
    Clock _clock;
    std::unique_ptr<Services> _s;
    double _fixedAccumulator = 0;
    bool _quit = false;
    bool _paused = false;
    float _scale = 1;
    bool _redrawOnlyOnChange = false;
    uint64_t _framesDrawn = 0;
    RenderContext::Path _drawPath = RenderContext::Path::Batched;
    int _lastDrawCalls = 0;
};

} // namespace engine
