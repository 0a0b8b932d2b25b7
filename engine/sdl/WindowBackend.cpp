// The window backend: an SDL window with its renderer; the mouse acts as the finger and
// Escape, Backspace or the phone's back key are the back key.
#include <SDL.h>

#include "engine/Backend.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/sdl/SdlRenderContext.h"
#include "engine/sdl/SdlVideo.h"

namespace engine {
namespace {

class WindowBackend : public Backend {
public:
    ~WindowBackend() override {
        _context.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        if (_videoAcquired) SdlVideo::Release();
    }

    bool Start(const BackendOptions& options, std::string* error) {
        if (!SdlVideo::Acquire(error)) return false;
        _videoAcquired = true;
        // Without a display SDL falls back to drivers that draw nowhere; a window nobody can
        // see is a failure, unless that driver was asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        if ((name == "offscreen" || name == "dummy" || name.empty()) && !(wanted && name == wanted)) {
            if (error) *error = "no display found (SDL has only its '" + name + "' video driver here)";
            return false;
        }
        _window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.Width,
                                   options.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) {
            if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
            return false;
        }
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        _context = std::make_unique<SdlRenderContext>(_renderer);
        // The software renderer draws into the window's surface, which keeps its pixels after a
        // present; a GPU back buffer does not, so there every frame is drawn whole.
        SDL_RendererInfo info;
        _context->SetOutputKept(SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
        return true;
    }

    void PrepareTexture(Texture& texture) override { _context->Upload(texture); }
    void InvalidateOutput() override { _context->InvalidateShown(); }

    bool IsHeadless() const override { return false; }

    Vec2 OutputSize() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    bool PollEvents(Runtime& runtime) override {
        SDL_Event e;
        bool open = true;
        auto toCanvas = [&](int x, int y) {
            // Mouse coordinates are in window points; the output may be in larger pixels.
            int ww = 1, wh = 1;
            SDL_GetWindowSize(_window, &ww, &wh);
            Vec2 out = OutputSize();
            return runtime.OutputToCanvas({x * out.x / ww, y * out.y / wh});
        };
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) runtime.Input().PointerDown(toCanvas(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                runtime.Input().PointerMove(toCanvas(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) runtime.Input().PointerUp(toCanvas(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                // One notch scrolls a third of a typical card; the pointer's place picks the view.
                const float notch = 60.f;
                float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                runtime.Input().Wheel(toCanvas(mx, my), {-e.wheel.x * notch * dir, e.wheel.y * notch * dir});
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                      e.key.keysym.sym == SDLK_AC_BACK))
                    runtime.Input().Back();
                break;
            case SDL_APP_WILLENTERBACKGROUND: runtime.SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: runtime.SetPaused(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) runtime.SetPaused(true);
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) runtime.SetPaused(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) runtime.OnOutputResized();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    _exposed = true;
                break;
            default: break;
            }
        }
        return open;
    }

    RenderContext& BeginDraw(Vec2 canvasSize) override {
        _context->BeginFrame(canvasSize, OutputSize());
        return *_context;
    }

    bool EndDraw(bool force) override {
        // A window shown again or resized has lost what it showed: draw it whole, whatever changed.
        if (_exposed) _context->InvalidateShown();
        if (!_context->Finish(force || _wantCapture || _exposed)) return false;
        _exposed = false;
        // Read back before presenting: after a present the back buffer is undefined.
        if (_wantCapture) {
            _captured = ReadPixels();
            _wantCapture = false;
        }
        SDL_RenderPresent(_renderer);
        return true;
    }

    std::optional<ImageRgba> Capture() override {
        // The caller draws a frame right after asking; the pixels are read before the present.
        auto result = std::move(_captured);
        _captured.reset();
        return result;
    }

    void RequestCapture() override { _wantCapture = true; }

    bool SetClipboardText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        Log::Error("Window", std::string("cannot copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    std::string ClipboardText() const override {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }

private:
    std::optional<ImageRgba> ReadPixels() {
        Vec2 size = OutputSize();
        ImageRgba image;
        image.Width = static_cast<int>(size.x);
        image.Height = static_cast<int>(size.y);
        image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 4);
        if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.Pixels.data(), image.Width * 4) != 0)
            return std::nullopt;
        return image;
    }

    SDL_Window* _window = nullptr;
    bool _videoAcquired = false;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlRenderContext> _context;
    bool _wantCapture = false;
    bool _exposed = true;
    std::optional<ImageRgba> _captured;
};

} // namespace

std::unique_ptr<Backend> Backend::CreateWindow(const BackendOptions& options, std::string* error) {
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->Start(options, error)) return nullptr;
    return backend;
}

} // namespace engine
