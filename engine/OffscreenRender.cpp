/*
 * Draws a list of nodes into a memory surface through a temporary SDL software renderer and copies
 * the requested area out as RGBA pixels. The whole canvas is rendered first, so nodes keep their
 * canvas positions, and the crop turns the y-up area into rows counted from the top. The surface
 * and renderer live only for the call and are released in reverse order of creation.
 */
#include "engine/OffscreenRender.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/sdl/SdlRenderContext.h"

namespace engine {

std::optional<ImageRgba> RenderOffscreen(const std::vector<Node*>& nodes, Vec2 canvasSize, Rect area,
                                         float pixelsPerUnit, Color background) {
    // Written as !(x > 0) so that NaN is refused too; x <= 0 would let it through.
    if (!(area.w > 0) || !(area.h > 0) || !(pixelsPerUnit > 0) || !(canvasSize.x > 0) || !(canvasSize.y > 0))
        return std::nullopt;
    // The whole canvas is drawn at the asked scale, then the area is cut out of it.
    const int fullW = static_cast<int>(std::ceil(canvasSize.x * pixelsPerUnit));
    const int fullH = static_cast<int>(std::ceil(canvasSize.y * pixelsPerUnit));
    // A 1080 x 1920 canvas at scale 5 needs 5400 x 9600 pixels and is refused, however small the
    // area.
    if (fullW <= 0 || fullH <= 0 || fullW > 8192 || fullH > 8192) return std::nullopt;
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, so rows can be copied
    // without conversion.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, fullW, fullH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("Offscreen", std::string("cannot create a surface: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error("Offscreen", std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::optional<ImageRgba> image;
    {
        // The inner scope destroys the context before the renderer it was given.
        SdlRenderContext ctx(renderer);
        ctx.BeginFrame(canvasSize, {static_cast<float>(fullW), static_cast<float>(fullH)});
        ctx.DrawRect(nullptr, {0, 0, canvasSize.x, canvasSize.y}, {}, background);
        for (Node* node : nodes)
            if (node) DrawNodeTree(*node, ctx);
        ctx.Finish(true);
        // The area in pixels, rows from the top.
        const int x0 = std::clamp(static_cast<int>(std::floor(area.x * pixelsPerUnit)), 0, fullW);
        const int x1 = std::clamp(static_cast<int>(std::ceil((area.x + area.w) * pixelsPerUnit)), 0, fullW);
        // Canvas height 100, area y 10, height 20 and scale 2 give rows 140 to 180. Floor and ceil
        // widen the area to whole pixels; clamping trims what lies off the canvas, and an area
        // wholly outside yields nullopt.
        const int y0 = std::clamp(static_cast<int>(std::floor((canvasSize.y - area.y - area.h) * pixelsPerUnit)), 0, fullH);
        const int y1 = std::clamp(static_cast<int>(std::ceil((canvasSize.y - area.y) * pixelsPerUnit)), 0, fullH);
        if (x1 > x0 && y1 > y0) {
            image.emplace();
            image->Width = x1 - x0;
            image->Height = y1 - y0;
            image->Pixels.resize(static_cast<size_t>(image->Width) * image->Height * 4);
            SDL_LockSurface(surface);
            // Copied row by row because a surface row is pitch bytes long, which can be more than
            // the bytes wanted from it.
            for (int y = 0; y < image->Height; ++y)
                std::memcpy(image->Pixels.data() + static_cast<size_t>(y) * image->Width * 4,
                            static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y + y0) * surface->pitch +
                                static_cast<size_t>(x0) * 4,
                            static_cast<size_t>(image->Width) * 4);
            SDL_UnlockSurface(surface);
            // Drawn over an opaque background: the image is opaque.
            for (size_t i = 3; i < image->Pixels.size(); i += 4) image->Pixels[i] = 255;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return image;
}

} // namespace engine
