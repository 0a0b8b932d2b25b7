#include "engine/sdl/SdlRenderContext.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {
namespace {

// The GPU side of a Texture. It remembers which renderer made it, and frees itself only while
// that renderer is still alive.
struct GpuTexture {
    SDL_Texture* Handle = nullptr;
    SDL_Renderer* Owner = nullptr;
    std::weak_ptr<bool> OwnerAlive;
    int Width = 0, Height = 0;
    ~GpuTexture() {
        if (Handle && !OwnerAlive.expired()) SDL_DestroyTexture(Handle);
    }
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

} // namespace

SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlRenderContext::~SdlRenderContext() { *_alive = false; }

void SdlRenderContext::BeginFrame(Vec2 canvasSize, Vec2 outputSize) {
    _canvas = canvasSize;
    _output = outputSize;
    _scale = canvasSize.x > 0 ? outputSize.x / canvasSize.x : 1;
    ResetStats();
    SDL_RenderSetClipRect(_renderer, nullptr);
}

SDL_Texture* SdlRenderContext::Upload(Texture& texture) {
    auto& handle = texture.GpuHandle();
    auto* gpu = static_cast<GpuTexture*>(handle.get());
    if (!gpu || gpu->Owner != _renderer || gpu->OwnerAlive.expired() || gpu->Width != texture.Width() ||
        gpu->Height != texture.Height()) {
        auto fresh = std::make_shared<GpuTexture>();
        fresh->Owner = _renderer;
        fresh->OwnerAlive = _alive;
        fresh->Width = texture.Width();
        fresh->Height = texture.Height();
        fresh->Handle = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          texture.Width(), texture.Height());
        if (!fresh->Handle) {
            Log::Error("Render", std::string("cannot create texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(fresh->Handle, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh->Handle, texture.Smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        handle = fresh;
        gpu = fresh.get();
        texture.MarkDirty();
    }
    if (texture.IsDirty()) {
        int y0 = texture.DirtyFirstRow(), y1 = texture.DirtyLastRow();
        SDL_Rect band{0, y0, texture.Width(), y1 - y0 + 1};
        SDL_UpdateTexture(gpu->Handle, &band, texture.Pixels() + static_cast<size_t>(y0) * texture.Pitch(),
                          texture.Pitch());
        texture.AddUploadedRows(band.h);
        texture.ClearDirty();
    }
    return gpu->Handle;
}

void SdlRenderContext::DrawTriangles(Texture* texture, const std::vector<Vertex>& vertices,
                                     const std::vector<int>& indices) {
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    if (texture && !tex) return;
    const float alpha = Alpha();
    _scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& s = _scratch[i];
        s.position.x = v.Position.x * _scale;
        s.position.y = (_canvas.y - v.Position.y) * _scale;
        s.color = SDL_Color{ToByte(v.Tint.r), ToByte(v.Tint.g), ToByte(v.Tint.b), ToByte(v.Tint.a * alpha)};
        s.tex_coord.x = v.Uv.x;
        s.tex_coord.y = v.Uv.y;
    }
    SDL_RenderGeometry(_renderer, tex, _scratch.data(), static_cast<int>(_scratch.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++_drawCalls;
}

void SdlRenderContext::ApplyClip() {
    if (!HasClip()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    Rect c = Clip();
    SDL_Rect r{static_cast<int>(std::floor(c.x * _scale)), static_cast<int>(std::floor((_canvas.y - c.y - c.h) * _scale)),
               static_cast<int>(std::ceil(c.w * _scale)), static_cast<int>(std::ceil(c.h * _scale))};
    if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
    SDL_RenderSetClipRect(_renderer, &r);
}

} // namespace engine
