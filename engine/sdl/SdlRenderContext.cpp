#include "engine/sdl/SdlRenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // Every pixel uploaded so far has alpha 255 (kept conservatively: a band with a
    // transparent pixel clears it until the whole texture is uploaded again).
    bool Opaque = false;
    SDL_BlendMode Blend = SDL_BLENDMODE_BLEND;
    ~GpuTexture() {
        if (Handle && !OwnerAlive.expired()) SDL_DestroyTexture(Handle);
    }
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

bool RowsOpaque(const uint8_t* rgba, size_t pixels) {
    uint8_t all = 255;
    for (size_t i = 0; i < pixels; ++i) all &= rgba[i * 4 + 3];
    return all == 255;
}

GpuTexture* GpuOf(Texture& texture) { return static_cast<GpuTexture*>(texture.GpuHandle().get()); }

// The blend mode is the texture's own state in SDL: set only when it changes.
void UseBlend(Texture& texture, SDL_Texture* handle, SDL_BlendMode blend) {
    GpuTexture* gpu = GpuOf(texture);
    if (!gpu || gpu->Blend == blend) return;
    SDL_SetTextureBlendMode(handle, blend);
    gpu->Blend = blend;
}

} // namespace

SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlRenderContext::~SdlRenderContext() { *_alive = false; }

bool SdlRenderContext::Command::operator==(const Command& o) const {
    return Tex == o.Tex && Triangles == o.Triangles && X == o.X && Y == o.Y && W == o.W && H == o.H && U == o.U &&
           V == o.V && Uw == o.Uw && Vh == o.Vh && Tint.r == o.Tint.r && Tint.g == o.Tint.g && Tint.b == o.Tint.b &&
           Tint.a == o.Tint.a && FirstVertex == o.FirstVertex && VertexCount == o.VertexCount &&
           FirstIndex == o.FirstIndex && IndexCount == o.IndexCount && Clip == o.Clip;
}

void SdlRenderContext::Frame::Clear() {
    Commands.clear();
    Vertices.clear();
    Indices.clear();
    Clips.clear();
}

bool SdlRenderContext::Frame::operator==(const Frame& o) const {
    if (!(Output == o.Output) || Commands != o.Commands || Indices != o.Indices || Clips.size() != o.Clips.size() ||
        Vertices.size() != o.Vertices.size())
        return false;
    for (size_t i = 0; i < Clips.size(); ++i)
        if (std::memcmp(&Clips[i], &o.Clips[i], sizeof(SDL_Rect)) != 0) return false;
    return Vertices.empty() || std::memcmp(Vertices.data(), o.Vertices.data(), Vertices.size() * sizeof(SDL_Vertex)) == 0;
}

void SdlRenderContext::Clear() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

void SdlRenderContext::BeginFrame(Vec2 canvasSize, Vec2 outputSize) {
    _canvas = canvasSize;
    _output = outputSize;
    _scale = canvasSize.x > 0 ? outputSize.x / canvasSize.x : 1;
    ResetStats();
    _frame.Clear();
    _frame.Output = outputSize;
    _clip = -1;
    if (!Recording()) {
        Clear();
        _shownValid = false;
    }
}

bool SdlRenderContext::NeedsUpload(Texture& texture) const {
    auto* gpu = static_cast<GpuTexture*>(texture.GpuHandle().get());
    return texture.IsDirty() || !gpu || gpu->Owner != _renderer || gpu->OwnerAlive.expired() ||
           gpu->Width != texture.Width() || gpu->Height != texture.Height();
}

bool SdlRenderContext::Finish(bool force) {
    if (!Recording()) return true;
    bool changed = force || !_shownValid || _uploadedSinceShown || !(_frame == _shown);
    if (!changed)
        for (const Command& c : _frame.Commands)
            if (c.Tex && NeedsUpload(*c.Tex)) {
                changed = true;
                break;
            }
    if (!changed) return false;
    Clear();
    Execute(_frame);
    std::swap(_frame, _shown);
    _shownValid = true;
    _uploadedSinceShown = false;
    return true;
}

void SdlRenderContext::Execute(const Frame& frame) {
    int clip = -1;
    for (const Command& c : frame.Commands) {
        SDL_Texture* tex = c.Tex ? Upload(*c.Tex) : nullptr;
        if (c.Tex && !tex) continue;
        if (c.Clip != clip) {
            clip = c.Clip;
            SDL_RenderSetClipRect(_renderer, clip < 0 ? nullptr : &frame.Clips[static_cast<size_t>(clip)]);
        }
        if (c.Triangles) {
            if (tex) UseBlend(*c.Tex, tex, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(_renderer, tex, frame.Vertices.data() + c.FirstVertex, c.VertexCount,
                               frame.Indices.data() + c.FirstIndex, c.IndexCount);
        } else if (tex) {
            const float tw = static_cast<float>(c.Tex->Width()), th = static_cast<float>(c.Tex->Height());
            const int x0 = static_cast<int>(std::lround(c.U * tw)), y0 = static_cast<int>(std::lround(c.V * th));
            const SDL_Rect src{x0, y0, static_cast<int>(std::lround((c.U + c.Uw) * tw)) - x0,
                               static_cast<int>(std::lround((c.V + c.Vh) * th)) - y0};
            const SDL_FRect dst{c.X, c.Y, c.W, c.H};
            SDL_SetTextureColorMod(tex, c.Tint.r, c.Tint.g, c.Tint.b);
            SDL_SetTextureAlphaMod(tex, c.Tint.a);
            // An opaque texture drawn fully opaque covers what is below: blending it would give
            // the same pixels, only slower.
            GpuTexture* gpu = GpuOf(*c.Tex);
            UseBlend(*c.Tex, tex, gpu->Opaque && c.Tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(_renderer, tex, &src, &dst);
        } else {
            const SDL_FRect dst{c.X, c.Y, c.W, c.H};
            SDL_SetRenderDrawColor(_renderer, c.Tint.r, c.Tint.g, c.Tint.b, c.Tint.a);
            if (c.Tint.a == 255) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRectF(_renderer, &dst);
            if (c.Tint.a == 255) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        }
        ++_drawCalls;
    }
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
        const uint8_t* rows = texture.Pixels() + static_cast<size_t>(y0) * texture.Pitch();
        SDL_UpdateTexture(gpu->Handle, &band, rows, texture.Pitch());
        const size_t pixels = static_cast<size_t>(band.w) * static_cast<size_t>(band.h);
        if (band.h == texture.Height()) gpu->Opaque = RowsOpaque(rows, pixels);
        else if (gpu->Opaque) gpu->Opaque = RowsOpaque(rows, pixels);
        texture.AddUploadedRows(band.h);
        texture.ClearDirty();
        _uploadedSinceShown = true;
    }
    return gpu->Handle;
}

void SdlRenderContext::DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                     int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    const float alpha = Alpha();
    auto convert = [&](const Vertex& v) {
        SDL_Vertex s;
        s.position.x = v.Position.x * _scale;
        s.position.y = (_canvas.y - v.Position.y) * _scale;
        s.color = SDL_Color{ToByte(v.Tint.r), ToByte(v.Tint.g), ToByte(v.Tint.b), ToByte(v.Tint.a * alpha)};
        s.tex_coord.x = v.Uv.x;
        s.tex_coord.y = v.Uv.y;
        return s;
    };
    if (Recording()) {
        Command c;
        c.Tex = texture;
        c.Triangles = true;
        c.FirstVertex = static_cast<int>(_frame.Vertices.size());
        c.VertexCount = vertexCount;
        c.FirstIndex = static_cast<int>(_frame.Indices.size());
        c.IndexCount = indexCount;
        c.Clip = _clip;
        for (int i = 0; i < vertexCount; ++i) _frame.Vertices.push_back(convert(vertices[i]));
        _frame.Indices.insert(_frame.Indices.end(), indices, indices + indexCount);
        _frame.Commands.push_back(c);
        return;
    }
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    if (texture && !tex) return;
    if (tex) UseBlend(*texture, tex, SDL_BLENDMODE_BLEND);
    _scratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) _scratch[static_cast<size_t>(i)] = convert(vertices[i]);
    SDL_RenderGeometry(_renderer, tex, _scratch.data(), vertexCount, indices, indexCount);
    ++_drawCalls;
}

void SdlRenderContext::DrawRect(Texture* texture, Rect r, Rect uv, Color tint) {
    if (!Recording()) {
        RenderContext::DrawRect(texture, r, uv, tint);
        return;
    }
    if (r.w <= 0 || r.h <= 0) return;
    const float alpha = Alpha();
    // Edges snap to whole pixels the way triangles cover them (a pixel is inside when its
    // centre is), so neighbouring patches of a nine-slice image meet without a seam.
    const float x0 = std::round(r.x * _scale), x1 = std::round((r.x + r.w) * _scale);
    const float y0 = std::round((_canvas.y - r.y - r.h) * _scale), y1 = std::round((_canvas.y - r.y) * _scale);
    if (x1 <= x0 || y1 <= y0) return;
    Command c;
    c.Tex = texture;
    c.X = x0;
    c.Y = y0;
    c.W = x1 - x0;
    c.H = y1 - y0;
    c.U = uv.x;
    c.V = uv.y;
    c.Uw = uv.w;
    c.Vh = uv.h;
    c.Tint = SDL_Color{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a * alpha)};
    c.Clip = _clip;
    _frame.Commands.push_back(c);
}

SDL_Rect SdlRenderContext::ClipPixels() const {
    Rect c = Clip();
    SDL_Rect r{static_cast<int>(std::floor(c.x * _scale)), static_cast<int>(std::floor((_canvas.y - c.y - c.h) * _scale)),
               static_cast<int>(std::ceil(c.w * _scale)), static_cast<int>(std::ceil(c.h * _scale))};
    if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
    return r;
}

void SdlRenderContext::ApplyClip() {
    if (Recording()) {
        if (!HasClip()) {
            _clip = -1;
            return;
        }
        _frame.Clips.push_back(ClipPixels());
        _clip = static_cast<int>(_frame.Clips.size()) - 1;
        return;
    }
    if (!HasClip()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect r = ClipPixels();
    SDL_RenderSetClipRect(_renderer, &r);
}

} // namespace engine
