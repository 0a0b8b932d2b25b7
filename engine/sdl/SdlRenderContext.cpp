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
    uint64_t Upload = 0; // numbers the last upload of its pixels, unique across textures
    uint64_t PrevUpload = 0; // the upload before it (0 when the texture was made anew)
    int BandFirst = 0, BandLast = -1; // the rows the last upload changed
    SDL_BlendMode Blend = SDL_BLENDMODE_BLEND;
    ~GpuTexture() {
        if (Handle && !OwnerAlive.expired()) SDL_DestroyTexture(Handle);
    }
};

uint64_t g_uploads = 0;

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return Empty(inner) || (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
                            inner.y + inner.h <= outer.y + outer.h);
}

// What of rectangle a a cover leaves, when the cover spans a across its whole width or height
// from one side (else a itself).
SDL_Rect Uncovered(SDL_Rect a, const SDL_Rect& r) {
    if (Empty(a)) return a;
    if (r.x <= a.x && r.x + r.w >= a.x + a.w) {
        const int top = a.y, bottom = a.y + a.h;
        if (r.y <= top && r.y + r.h > top) a = {a.x, r.y + r.h, a.w, bottom - (r.y + r.h)};
        else if (r.y < bottom && r.y + r.h >= bottom) a = {a.x, top, a.w, r.y - top};
    } else if (r.y <= a.y && r.y + r.h >= a.y + a.h) {
        const int left = a.x, right = a.x + a.w;
        if (r.x <= left && r.x + r.w > left) a = {r.x + r.w, a.y, right - (r.x + r.w), a.h};
        else if (r.x < right && r.x + r.w >= right) a = {left, a.y, r.x - left, a.h};
    }
    if (Empty(a)) return {0, 0, 0, 0};
    return a;
}

bool Equal(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The part of a stretched copy that SDL's software renderer draws when a clip cuts it, with its
// own arithmetic: the source shrunk in proportion, both rounded to whole pixels; it then
// stretches that part to that place. 0: nothing is drawn; 1: a stretch; 2: a plain copy.
int CutStretch(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, const Texture& texture, SDL_Rect* partSrc,
               SDL_Rect* partDst) {
    const double scaleW = static_cast<double>(dst.w) / src.w, scaleH = static_cast<double>(dst.h) / src.h;
    double dx0 = dst.x - clip.x, dx1 = dst.x + dst.w - clip.x, dy0 = dst.y - clip.y, dy1 = dst.y + dst.h - clip.y;
    double sx0 = src.x, sx1 = src.x + src.w, sy0 = src.y, sy1 = src.y + src.h;
    if (dx0 < 0) {
        sx0 -= dx0 / scaleW;
        dx0 = 0;
    }
    if (dx1 > clip.w) {
        sx1 -= (dx1 - clip.w) / scaleW;
        dx1 = clip.w;
    }
    if (dy0 < 0) {
        sy0 -= dy0 / scaleH;
        dy0 = 0;
    }
    if (dy1 > clip.h) {
        sy1 -= (dy1 - clip.h) / scaleH;
        dy1 = clip.h;
    }
    dx0 += clip.x;
    dx1 += clip.x;
    dy0 += clip.y;
    dy1 += clip.y;
    SDL_Rect s{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
               static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
    SDL_Rect d{static_cast<int>(std::round(dx0)), static_cast<int>(std::round(dy0)),
               static_cast<int>(std::round(dx1 - dx0)), static_cast<int>(std::round(dy1 - dy0))};
    const SDL_Rect whole{0, 0, texture.Width(), texture.Height()};
    SDL_IntersectRect(&whole, &s, &s);
    SDL_IntersectRect(&clip, &d, &d);
    if (d.w == 0 || d.h == 0 || s.w <= 0 || s.h <= 0) return 0;
    if (s.w == d.w && s.h == d.h) return 2;
    *partSrc = s;
    *partDst = d;
    return 1;
}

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

SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info;
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE);
    _stretches.reserve(256);
}

SdlRenderContext::~SdlRenderContext() {
    for (auto& [key, image] : _stretches) {
        SDL_DestroyTexture(image.Handle);
        if (image.Tinted) SDL_DestroyTexture(image.Tinted);
    }
    *_alive = false;
}

size_t SdlRenderContext::StretchHash::operator()(const StretchKey& k) const {
    size_t h = std::hash<const void*>()(k.Tex);
    for (int v : {k.X, k.Y, k.W, k.H, k.OutW, k.OutH}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

void SdlRenderContext::Frame::Clear() {
    Commands.clear();
    Vertices.clear();
    Indices.clear();
    Clips.clear();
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

void SdlRenderContext::Prepare(Frame& frame) {
    for (Command& c : frame.Commands) {
        c.Skip = false;
        c.Stretched = false;
        c.Handle = nullptr;
        c.Upload = 0;
        c.Box = {0, 0, 0, 0};
        if (c.Tex) {
            c.Handle = Upload(*c.Tex);
            if (!c.Handle) {
                c.Skip = true;
                continue;
            }
            c.Upload = GpuOf(*c.Tex)->Upload;
        }
        c.Clipped = c.Clip >= 0;
        if (c.Clipped) c.ClipRect = frame.Clips[static_cast<size_t>(c.Clip)];
        SDL_Rect place;
        if (c.Triangles) {
            // The pixels whose centres the triangles may cover, with a pixel to spare.
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (int i = 0; i < c.VertexCount; ++i) {
                const SDL_FPoint& p = frame.Vertices[static_cast<size_t>(c.FirstVertex + i)].position;
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            const int px = static_cast<int>(std::floor(x0)) - 1, py = static_cast<int>(std::floor(y0)) - 1;
            place = {px, py, static_cast<int>(std::ceil(x1)) + 1 - px, static_cast<int>(std::ceil(y1)) + 1 - py};
            c.Exact = false;
            c.Covers = false;
        } else {
            // SDL takes the whole-pixel rectangle as it is (its edges are whole already).
            place = {static_cast<int>(c.X), static_cast<int>(c.Y), static_cast<int>(c.W), static_cast<int>(c.H)};
            if (c.Tex) {
                const float tw = static_cast<float>(c.Tex->Width()), th = static_cast<float>(c.Tex->Height());
                const int x0 = static_cast<int>(std::lround(c.U * tw)), y0 = static_cast<int>(std::lround(c.V * th));
                const SDL_Rect src{x0, y0, static_cast<int>(std::lround((c.U + c.Uw) * tw)) - x0,
                                   static_cast<int>(std::lround((c.V + c.Vh) * th)) - y0};
                // SDL keeps the part inside the texture and draws nothing when none is.
                c.Src = Intersect(src, {0, 0, c.Tex->Width(), c.Tex->Height()});
                if (Empty(c.Src)) {
                    c.Skip = true;
                    continue;
                }
                c.Exact = c.Src.w == place.w && c.Src.h == place.h;
                if (!c.Exact && _software && GetPath() == Path::Batched && c.Tex->Smooth()) {
                    // A stretch the clip does not cut (or one reaching past the output, which
                    // the renderer stretches whole first anyway) comes from a kept stretched
                    // image; one the clip cuts, from the image of the part the renderer would
                    // stretch.
                    const SDL_Rect output{0, 0, static_cast<int>(_output.x), static_cast<int>(_output.y)};
                    if (!c.Clipped || Contains(c.ClipRect, place) || !Contains(output, place)) {
                        c.Stretched = true;
                    } else {
                        SDL_Rect src, out;
                        const int cut = CutStretch(c.Src, place, Intersect(c.ClipRect, output), *c.Tex, &src, &out);
                        if (cut == 0) {
                            c.Skip = true;
                            continue;
                        }
                        // Kept only once the same cut is seen again: one that moves every frame
                        // (a list scrolling under its clip) is stretched as recorded instead.
                        if (cut == 1 && SeenCut({c.Tex, src.x, src.y, src.w, src.h, out.w, out.h})) {
                            c.Stretched = true;
                            c.Src = src;
                            place = out;
                        }
                    }
                    c.Exact = c.Stretched;
                }
                const GpuTexture* gpu = GpuOf(*c.Tex);
                c.PrevUpload = gpu->PrevUpload;
                c.BandFirst = gpu->BandFirst;
                c.BandLast = gpu->BandLast;
                // An opaque texture drawn fully opaque is copied without blending.
                c.Covers = gpu->Opaque && c.Tint.a == 255;
            } else {
                c.Exact = true;
                c.Covers = c.Tint.a == 255;
            }
        }
        c.Out = place;
        c.Box = c.Clipped ? Intersect(place, c.ClipRect) : place;
    }
}

bool SdlRenderContext::Same(const Command& a, const Frame& af, const Command& b, const Frame& bf,
                            bool samePixels) const {
    if (a.Tex != b.Tex || (samePixels && a.Upload != b.Upload) || a.Triangles != b.Triangles ||
        a.Clipped != b.Clipped || (a.Clipped && !Equal(a.ClipRect, b.ClipRect)) || a.Tint.r != b.Tint.r ||
        a.Tint.g != b.Tint.g || a.Tint.b != b.Tint.b || a.Tint.a != b.Tint.a)
        return false;
    if (a.Triangles)
        return a.VertexCount == b.VertexCount && a.IndexCount == b.IndexCount &&
               std::memcmp(af.Vertices.data() + a.FirstVertex, bf.Vertices.data() + b.FirstVertex,
                           static_cast<size_t>(a.VertexCount) * sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(af.Indices.data() + a.FirstIndex, bf.Indices.data() + b.FirstIndex,
                           static_cast<size_t>(a.IndexCount) * sizeof(int)) == 0;
    return a.X == b.X && a.Y == b.Y && a.W == b.W && a.H == b.H && a.U == b.U && a.V == b.V && a.Uw == b.Uw &&
           a.Vh == b.Vh;
}

SDL_Rect SdlRenderContext::Changed(const Command& was, const Command& now) const {
    // A copy that only shows one upload of new rows since: the output rows those rows reach.
    const bool band = !now.Triangles && now.Exact && now.Tex && was.Upload != 0 && now.PrevUpload == was.Upload &&
                      Same(was, _shown, now, _frame, false);
    if (!band) return Union(was.Box, now.Box);
    int top = 0, bottom = -1;
    if (!BandRows(now, &top, &bottom)) return {0, 0, 0, 0};
    return Intersect({now.Out.x, now.Out.y + top, now.Out.w, bottom - top + 1}, now.Box);
}

bool SdlRenderContext::BandRows(const Command& c, int* top, int* bottom) {
    const int first = std::max(c.BandFirst, c.Src.y) - c.Src.y;
    const int last = std::min(c.BandLast, c.Src.y + c.Src.h - 1) - c.Src.y;
    if (last < first) return false;
    *top = first;
    *bottom = last;
    if (c.Stretched) {
        // A stretched row blends the two source rows nearest its centre: a margin of rows on
        // both sides covers the renderer's rounding.
        const double rows = static_cast<double>(c.Out.h) / c.Src.h;
        *top = std::max(0, static_cast<int>(std::floor((first - 2) * rows)) - 2);
        *bottom = std::min(c.Out.h - 1, static_cast<int>(std::ceil((last + 3) * rows)) + 2);
    }
    return *top <= *bottom;
}

bool SdlRenderContext::Damage(SDL_Rect* damage) const {
    if (!_shownValid || !(_frame.Output == _shown.Output)) return false;
    const std::vector<Command>& was = _shown.Commands;
    const std::vector<Command>& now = _frame.Commands;
    const size_t n = was.size(), m = now.size(), common = std::min(n, m);
    // Commands line up from both ends; in between they pair off when the counts agree, and
    // every place of a command that differs (as it was and as it is) is damaged.
    size_t head = 0, tail = 0;
    while (head < common && Same(was[head], _shown, now[head], _frame)) ++head;
    while (tail < common - head && Same(was[n - 1 - tail], _shown, now[m - 1 - tail], _frame)) ++tail;
    SDL_Rect d{0, 0, 0, 0};
    if (n == m) {
        for (size_t i = head; i < n - tail; ++i)
            if (!Same(was[i], _shown, now[i], _frame)) d = Union(d, Changed(was[i], now[i]));
    } else {
        for (size_t i = head; i < n - tail; ++i) d = Union(d, was[i].Box);
        for (size_t i = head; i < m - tail; ++i) d = Union(d, now[i].Box);
    }
    // A stretched copy or a triangle run that the damage reaches is drawn whole.
    for (bool grew = !Empty(d); grew;) {
        grew = false;
        for (const Command& c : now)
            if (!c.Exact && !Empty(Intersect(c.Box, d)) && !Contains(d, c.Box)) {
                d = Union(d, c.Box);
                grew = true;
            }
    }
    *damage = d;
    return true;
}

void SdlRenderContext::Cull(const SDL_Rect& area) {
    // From the top down: what a later opaque command overwrites whole is left out.
    constexpr size_t MaxCovers = 8;
    _covers.clear();
    for (size_t i = _frame.Commands.size(); i-- > 0;) {
        Command& c = _frame.Commands[i];
        if (c.Skip) continue;
        const SDL_Rect touched = Intersect(c.Box, area);
        bool hidden = Empty(touched);
        for (size_t k = 0; !hidden && k < _covers.size(); ++k) hidden = Contains(_covers[k], touched);
        if (hidden) {
            c.Skip = true;
            continue;
        }
        // A command a clip cuts exactly keeps only what no later opaque command overwrites
        // across its whole width or height.
        c.Touch = touched;
        if (c.Exact)
            for (const SDL_Rect& r : _covers) c.Touch = Uncovered(c.Touch, r);
        if (Empty(c.Touch)) {
            c.Skip = true;
            continue;
        }
        if (!c.Covers) continue;
        if (_covers.size() < MaxCovers) {
            _covers.push_back(touched);
            continue;
        }
        auto smallest = std::min_element(_covers.begin(), _covers.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
            return static_cast<long long>(a.w) * a.h < static_cast<long long>(b.w) * b.h;
        });
        if (static_cast<long long>(smallest->w) * smallest->h < static_cast<long long>(touched.w) * touched.h)
            *smallest = touched;
    }
}

bool SdlRenderContext::Finish(bool force) {
    if (!Recording()) return true;
    if (GetPath() != _shownPath) _shownValid = false; // drawn another way: start afresh
    _shownPath = GetPath();
    Prepare(_frame);
    const SDL_Rect screen{0, 0, static_cast<int>(_output.x), static_cast<int>(_output.y)};
    const bool plain = GetPath() == Path::Plain;
    SDL_Rect damage = screen;
    if (Damage(&damage)) damage = Intersect(damage, screen);
    if (Empty(damage)) {
        if (!force) return false;
        // The output still shows this very frame, or must be drawn again whole.
        if (_outputKept && !plain) {
            _drawnArea = 0;
            ResetStats();
            return true;
        }
        damage = screen;
    }
    if (!_outputKept || plain) damage = screen;
    const bool whole = Contains(damage, screen);
    _culled = !plain;
    if (_culled) Cull(damage);
    if (whole) {
        Clear();
    } else {
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(_renderer, &damage);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    Execute(_frame, whole ? nullptr : &damage);
    std::swap(_frame, _shown);
    _shownValid = true;
    _drawnArea = static_cast<long long>(damage.w) * damage.h;
    ++_drawnFrames;
    DropUnusedStretches();
    return true;
}

void SdlRenderContext::Execute(const Frame& frame, const SDL_Rect* area) {
    bool clipSet = false, clipOn = false;
    SDL_Rect clipRect{};
    for (const Command& c : frame.Commands) {
        if (c.Skip) continue;
        SDL_Texture* tex = c.Handle;
        // Within the damage, every command is cut to it (on top of its own clip); one a clip
        // cuts exactly, to what of it shows.
        const bool trimmed = _culled && c.Exact;
        const bool on = area || c.Clipped || trimmed;
        const SDL_Rect rect = trimmed ? c.Touch : area ? (c.Clipped ? Intersect(c.ClipRect, *area) : *area) : c.ClipRect;
        if (!clipSet || on != clipOn || (on && !Equal(rect, clipRect))) {
            SDL_RenderSetClipRect(_renderer, on ? &rect : nullptr);
            clipSet = true;
            clipOn = on;
            clipRect = rect;
        }
        if (c.Triangles) {
            if (tex) UseBlend(*c.Tex, tex, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(_renderer, tex, frame.Vertices.data() + c.FirstVertex, c.VertexCount,
                               frame.Indices.data() + c.FirstIndex, c.IndexCount);
        } else if (c.Stretched) {
            bool drewInto = false;
            StretchImage* image = StretchedFor(c, &drewInto);
            if (drewInto) clipSet = false; // drawing into the image set the output's clip aside
            if (!image) continue;
            const SDL_Rect src{0, 0, c.Out.w, c.Out.h};
            const SDL_FRect dst{static_cast<float>(c.Out.x), static_cast<float>(c.Out.y), static_cast<float>(c.Out.w),
                                static_cast<float>(c.Out.h)};
            if (c.Covers && (c.Tint.r != 255 || c.Tint.g != 255 || c.Tint.b != 255)) {
                // Opaque and tinted: copied untinted from a kept tinted copy of the image.
                SDL_Texture* tinted = TintedFor(*image, c.Tint, c.Out.w, c.Out.h);
                clipSet = false;
                if (tinted) {
                    SDL_RenderSetClipRect(_renderer, on ? &rect : nullptr);
                    clipSet = true;
                    SDL_RenderCopyF(_renderer, tinted, &src, &dst);
                    ++_drawCalls;
                    continue;
                }
            }
            SDL_SetTextureColorMod(image->Handle, c.Tint.r, c.Tint.g, c.Tint.b);
            SDL_SetTextureAlphaMod(image->Handle, c.Tint.a);
            const SDL_BlendMode blend = c.Covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (image->Blend != blend) SDL_SetTextureBlendMode(image->Handle, blend);
            image->Blend = blend;
            if (!clipSet) {
                SDL_RenderSetClipRect(_renderer, on ? &rect : nullptr);
                clipSet = true;
            }
            SDL_RenderCopyF(_renderer, image->Handle, &src, &dst);
        } else if (tex) {
            const SDL_FRect dst{c.X, c.Y, c.W, c.H};
            SDL_SetTextureColorMod(tex, c.Tint.r, c.Tint.g, c.Tint.b);
            SDL_SetTextureAlphaMod(tex, c.Tint.a);
            // An opaque texture drawn fully opaque covers what is below: blending it would give
            // the same pixels, only slower.
            UseBlend(*c.Tex, tex, c.Covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(_renderer, tex, &c.Src, &dst);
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

SdlRenderContext::StretchImage* SdlRenderContext::StretchedFor(const Command& c, bool* drewInto) {
    const int w = c.Out.w, h = c.Out.h;
    const StretchKey key{c.Tex, c.Src.x, c.Src.y, c.Src.w, c.Src.h, w, h};
    auto it = _stretches.find(key);
    if (it == _stretches.end()) {
        StretchImage fresh;
        fresh.Handle = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!fresh.Handle) return nullptr;
        SDL_SetTextureBlendMode(fresh.Handle, fresh.Blend);
        it = _stretches.emplace(key, fresh).first;
        _stretchPixels += static_cast<long long>(w) * h;
    }
    StretchImage& image = it->second;
    image.Used = _drawnFrames;
    if (image.Upload == c.Upload) return &image;
    // The renderer stretches the part into the image the way it would stretch it into the
    // output: no tint, no blending (the copy out of the image applies them).
    SDL_Texture* source = c.Handle;
    UseBlend(*c.Tex, source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetRenderTarget(_renderer, image.Handle);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderCopy(_renderer, source, &c.Src, nullptr);
    SDL_SetRenderTarget(_renderer, nullptr);
    // The rows of the image that changed, for its tinted copy.
    int top = 0, bottom = h - 1;
    if (!(image.Upload != 0 && c.PrevUpload == image.Upload && BandRows(c, &top, &bottom))) {
        top = 0;
        bottom = h - 1;
    }
    if (top <= bottom) {
        image.StaleFirst = image.StaleFirst <= image.StaleLast ? std::min(image.StaleFirst, top) : top;
        image.StaleLast = std::max(image.StaleLast, bottom);
    }
    image.Upload = c.Upload;
    *drewInto = true;
    return &image;
}

SDL_Texture* SdlRenderContext::TintedFor(StretchImage& image, SDL_Color tint, int w, int h) {
    if (!image.Tinted) {
        image.Tinted = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!image.Tinted) return nullptr;
        SDL_SetTextureBlendMode(image.Tinted, SDL_BLENDMODE_NONE);
        image.TintedValid = false;
    }
    const bool sameTint = image.TintedValid && image.TintedBy.r == tint.r && image.TintedBy.g == tint.g &&
                          image.TintedBy.b == tint.b;
    if (!sameTint || image.StaleFirst <= image.StaleLast) {
        // The renderer tints the image's changed rows into the copy as it would tint them into
        // the output: the same blit, unblended.
        const SDL_Rect rows = sameTint ? SDL_Rect{0, image.StaleFirst, w, image.StaleLast - image.StaleFirst + 1}
                                       : SDL_Rect{0, 0, w, h};
        SDL_SetTextureColorMod(image.Handle, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(image.Handle, 255);
        if (image.Blend != SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(image.Handle, SDL_BLENDMODE_NONE);
        image.Blend = SDL_BLENDMODE_NONE;
        SDL_SetRenderTarget(_renderer, image.Tinted);
        SDL_RenderSetClipRect(_renderer, &rows);
        SDL_RenderCopy(_renderer, image.Handle, nullptr, nullptr);
        SDL_SetRenderTarget(_renderer, nullptr);
        image.TintedBy = tint;
        image.TintedValid = true;
        image.StaleFirst = 0;
        image.StaleLast = -1;
    }
    return image.Tinted;
}

bool SdlRenderContext::SeenCut(const StretchKey& key) {
    if (_stretches.count(key)) return true;
    for (const StretchKey& k : _recentCuts)
        if (k == key) return true;
    _recentCuts[_nextCut] = key;
    _nextCut = (_nextCut + 1) % _recentCuts.size();
    return false;
}

void SdlRenderContext::DropUnusedStretches() {
    // Images no drawn frame used for a while go; past a few screens' worth of pixels, so do
    // those the last frame did not use.
    const long long budget = 4LL * static_cast<long long>(_output.x) * static_cast<long long>(_output.y);
    for (auto it = _stretches.begin(); it != _stretches.end();) {
        const uint64_t idle = _drawnFrames - it->second.Used;
        if (idle > 600 || (_stretchPixels > budget && idle > 0)) {
            _stretchPixels -= static_cast<long long>(it->first.OutW) * it->first.OutH;
            SDL_DestroyTexture(it->second.Handle);
            if (it->second.Tinted) SDL_DestroyTexture(it->second.Tinted);
            it = _stretches.erase(it);
        } else {
            ++it;
        }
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
        const bool fresh = gpu->Upload == 0;
        gpu->PrevUpload = fresh ? 0 : gpu->Upload;
        gpu->Upload = ++g_uploads;
        gpu->BandFirst = y0;
        gpu->BandLast = y1;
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
    // Both edges are rounded outwards from where they fall, so the clip holds every pixel an
    // image placed exactly on it touches (rounding the size on its own could leave the far
    // edge one pixel short, and a picture's last column uncovered).
    const int left = static_cast<int>(std::floor(c.x * _scale));
    const int top = static_cast<int>(std::floor((_canvas.y - c.y - c.h) * _scale));
    const int right = static_cast<int>(std::ceil((c.x + c.w) * _scale));
    const int bottom = static_cast<int>(std::ceil((_canvas.y - c.y) * _scale));
    SDL_Rect r{left, top, right - left, bottom - top};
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
