// The headless backend: no window. The same tree is drawn by SDL's software renderer onto an
// offscreen RGBA surface, so a screenshot shows exactly what a window would; input comes from
// scripts and tests.
#include <SDL.h>

#include <cstring>

#include "engine/Backend.h"
#include "engine/sdl/SdlRenderContext.h"

namespace engine {
namespace {

// Owns a surface, the software renderer that draws into it and the render context on top. Start
// must succeed before any drawing or capture, since those calls use the members without a test. A
// frame goes from BeginDraw through the returned context to EndDraw, after which Capture can copy
// the pixels out.
class HeadlessBackend : public Backend {
public:
    // Goes from user to used: the context works through the renderer and the renderer draws into
    // the surface, so the surface is freed last. The null tests cover a Start that stopped
    // half-way.
    ~HeadlessBackend() override {
        _context.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_surface) SDL_FreeSurface(_surface);
    }

    bool Start(const BackendOptions& options, std::string* error) {
        // RGBA32 puts the bytes in the order R, G, B, A on any machine, so Capture can copy rows
        // as they are and find alpha in every fourth byte.
        _surface = SDL_CreateRGBSurfaceWithFormat(0, options.Width, options.Height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!_surface) {
            if (error) *error = std::string("cannot create the offscreen surface: ") + SDL_GetError();
            return false;
        }
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) {
            if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
            return false;
        }
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        _context = std::make_unique<SdlRenderContext>(_renderer);
        _context->SetOutputKept(true); // the surface keeps its pixels between frames
        return true;
    }

    void PrepareTexture(Texture& texture) override { _context->Upload(texture); }
    void InvalidateOutput() override { _context->InvalidateShown(); }

    bool IsHeadless() const override { return true; }
    bool PollEvents(Runtime&) override { return true; }
    Vec2 OutputSize() const override { return {static_cast<float>(_surface->w), static_cast<float>(_surface->h)}; }

    RenderContext& BeginDraw(Vec2 canvasSize) override {
        _context->BeginFrame(canvasSize, OutputSize());
        return *_context;
    }

    // When the context's Finish returns false nothing is presented, and the caller is told so.
    bool EndDraw(bool force) override {
        if (!_context->Finish(force)) return false;
        SDL_RenderPresent(_renderer);
        return true;
    }

    std::optional<ImageRgba> Capture() override {
        ImageRgba image;
        image.Width = _surface->w;
        image.Height = _surface->h;
        image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 4);
        SDL_LockSurface(_surface);
        // Rows are copied one by one because the surface's pitch may be more than width * 4. At a
        // width of 100, row 2 lands at byte 800 of the image but is read from 2 * pitch.
        for (int y = 0; y < image.Height; ++y)
            std::memcpy(image.Pixels.data() + static_cast<size_t>(y) * image.Width * 4,
                        static_cast<uint8_t*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch,
                        static_cast<size_t>(image.Width) * 4);
        SDL_UnlockSurface(_surface);
        // The surface has no meaningful alpha once drawn over black; report it opaque.
        for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
        return image;
    }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlRenderContext> _context;
};

} // namespace

std::unique_ptr<Backend> Backend::CreateHeadless(const BackendOptions& options, std::string* error) {
    auto backend = std::make_unique<HeadlessBackend>();
    // On failure the destructor of backend frees whatever Start had made.
    if (!backend->Start(options, error)) return nullptr;
    return backend;
}

} // namespace engine
