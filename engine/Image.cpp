/*
 * Turns a sprite or plain colour into draw calls for one node. Draw works out the tint and
 * rectangle once, then takes one of three routes: a plain quad, DrawSliced for a bordered sprite,
 * or DrawFilled for a partial image. Local y grows upwards while texture v grows downwards, so
 * DrawSliced and DrawFilled flip v. The sprite, type and fill setters only store state that Draw
 * reads.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/RenderContext.h"

namespace engine {

Image::Image(Sprite sprite, Color color) : _sprite(std::move(sprite)), _color(color) {
    if (_sprite.HasBorder()) _type = Type::Sliced;
}

// A Filled image keeps its fill when the sprite is swapped. Sliced also stays when the new sprite
// has no border, and Draw then falls back to the plain quad.
void Image::SetSprite(Sprite sprite) {
    _sprite = std::move(sprite);
    if (_sprite.HasBorder() && _type == Type::Simple) _type = Type::Sliced;
}

void Image::SetFill(FillMethod method, float amount) {
    _type = Type::Filled;
    _fillMethod = method;
    SetFillAmount(amount);
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.f, 1.f); }

void Image::SetNativeSize() {
    // Takes the region's pixels as they are, without dividing by PixelsPerUnit.
    if (_sprite.Valid()) GetNode().SetSize({_sprite.Region.w, _sprite.Region.h});
}

namespace {
// Converts the pixel region to fractions of the texture: {64, 0, 32, 32} on a 256x128 texture
// gives {0.25, 0, 0.125, 0.25}.
Rect UvOf(const Sprite& s) {
    if (!s.Tex) return {0, 0, 1, 1};
    float tw = static_cast<float>(s.Tex->Width()), th = static_cast<float>(s.Tex->Height());
    return {s.Region.x / tw, s.Region.y / th, s.Region.w / tw, s.Region.h / th};
}
} // namespace

void Image::Draw(RenderContext& ctx) {
    Color tint = _color;
    tint.a *= ctx.Alpha();
    if (tint.a <= 0.001f) return;
    Node& node = GetNode();
    Affine m = node.LocalToCanvas();
    Rect r = node.LocalRect();
    // Shrinks the longer side and centres the result, before the type is looked at, so it holds
    // for all types. A square sprite in a 200x100 node gets w = 100 and moves 50 to the right.
    if (_preserveAspect && _sprite.Valid() && _sprite.Region.h > 0 && r.h > 0) {
        float aspect = _sprite.Region.w / _sprite.Region.h;
        if (r.w / r.h > aspect) {
            float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    if (_type == Type::Sliced && _sprite.HasBorder()) {
        DrawSliced(ctx, m, r, tint);
        return;
    }
    if (_type == Type::Filled) {
        DrawFilled(ctx, m, r, tint);
        return;
    }
    Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}),
                       m.Apply({r.x, r.y + r.h})};
    ctx.DrawQuad(_sprite.Tex.get(), corners, UvOf(_sprite), tint);
}

void Image::DrawSliced(RenderContext& ctx, const Affine& m, Rect r, Color tint) {
    const Sprite& s = _sprite;
    float tw = static_cast<float>(s.Tex->Width()), th = static_cast<float>(s.Tex->Height());
    float ppu = s.PixelsPerUnit > 0 ? s.PixelsPerUnit : 1;
    // Border sizes in canvas units, shrunk together when the node is smaller than the corners.
    float bl = s.BorderLeft / ppu, br = s.BorderRight / ppu, bb = s.BorderBottom / ppu, bt = s.BorderTop / ppu;
    // The smaller factor is used for all four borders, which keeps the corners in proportion.
    // Borders of 20 + 20 in a node 30 wide give 0.75, so both become 15 and the middle column has
    // no width.
    float sx = (bl + br) > r.w && (bl + br) > 0 ? r.w / (bl + br) : 1;
    float sy = (bb + bt) > r.h && (bb + bt) > 0 ? r.h / (bb + bt) : 1;
    float k = std::min(sx, sy);
    bl *= k; br *= k; bb *= k; bt *= k;
    float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
    float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
    // Texture coordinates: v runs from the top of the region.
    float us[4] = {s.Region.x / tw, (s.Region.x + s.BorderLeft) / tw, (s.Region.x + s.Region.w - s.BorderRight) / tw,
                   (s.Region.x + s.Region.w) / tw};
    // Row 0 is the bottom of the node, so it gets the largest v.
    float vs[4] = {(s.Region.y + s.Region.h) / th, (s.Region.y + s.Region.h - s.BorderBottom) / th,
                   (s.Region.y + s.BorderTop) / th, s.Region.y / th};
    if (ctx.GetPath() == RenderContext::Path::Geometry) {
        // The former path, kept as it was: two fresh lists and one triangle call.
        std::vector<Vertex> v;
        v.reserve(16);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) v.push_back({m.Apply({xs[i], ys[j]}), tint, {us[i], vs[j]}});
        std::vector<int> idx;
        idx.reserve(54);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Corners of one patch in the 4x4 grid, stored row by row: i = 1, j = 1 gives 5,
                // 6, 10, 9. Nine patches of two triangles make 54 indices.
                int a = j * 4 + i, b = a + 1, c = a + 5, d = a + 4;
                idx.insert(idx.end(), {a, b, c, a, c, d});
            }
        ctx.DrawTriangles(s.Tex.get(), v, idx);
        return;
    }
    if (IsUpright(m)) {
        // Nine copies; patches the node's size squeezed to nothing are left out.
        float cx[4], cy[4];
        // Here x depends on the column alone and y on the row alone, so four points per axis
        // describe the grid.
        for (int i = 0; i < 4; ++i) {
            cx[i] = m.Apply({xs[i], ys[0]}).x;
            cy[i] = m.Apply({xs[0], ys[i]}).y;
        }
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Rect dst{cx[i], cy[j], cx[i + 1] - cx[i], cy[j + 1] - cy[j]};
                if (dst.w <= 0 || dst.h <= 0) continue;
                // v falls as j rises, so the source starts at vs[j + 1] to keep its height
                // positive.
                ctx.DrawRect(s.Tex.get(), dst, {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, tint);
            }
        return;
    }
    // Rotated or mirrored: one triangle call from buffers on the stack.
    Vertex v[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v[j * 4 + i] = {m.Apply({xs[i], ys[j]}), tint, {us[i], vs[j]}};
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            int a = j * 4 + i, b = a + 1, c = a + 5, d = a + 4;
            for (int k : {a, b, c, a, c, d}) idx[n++] = k;
        }
    ctx.DrawTriangles(s.Tex.get(), v, 16, idx, 54);
}

void Image::DrawFilled(RenderContext& ctx, const Affine& m, Rect r, Color tint) {
    if (_fillAmount <= 0) return;
    Rect uv = UvOf(_sprite);
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        Rect part = r;
        Rect partUv = uv;
        if (_fillMethod == FillMethod::Horizontal) {
            part.w *= _fillAmount;
            partUv.w *= _fillAmount;
        } else {
            part.h *= _fillAmount;
            // The fill grows from the bottom, which is the far end of v: an amount of 0.25 on a
            // full texture starts at v = 0.75.
            partUv.y += uv.h * (1 - _fillAmount);
            partUv.h *= _fillAmount;
        }
        Vec2 c[4] = {m.Apply({part.x, part.y}), m.Apply({part.x + part.w, part.y}),
                     m.Apply({part.x + part.w, part.y + part.h}), m.Apply({part.x, part.y + part.h})};
        ctx.DrawQuad(_sprite.Tex.get(), c, partUv, tint);
        return;
    }
    // Radial fill: clockwise from the top, as a fan of thin slices.
    const int segments = std::max(2, static_cast<int>(std::ceil(64 * _fillAmount)));
    Vec2 center = r.Center();
    // At most 64 slices: the fan fits buffers on the stack.
    Vertex v[66];
    int idx[64 * 3];
    int nv = 0, ni = 0;
    auto uvAt = [&](Vec2 p) {
        float fx = (p.x - r.x) / r.w, fy = (p.y - r.y) / r.h;
        return Vec2{uv.x + fx * uv.w, uv.y + (1 - fy) * uv.h};
    };
    auto edgePoint = [&](float angle) {
        // Point on the rectangle's edge along the ray from the centre.
        float dx = std::sin(angle), dy = std::cos(angle);
        // Distance along the ray to the side edges, and below to the top and bottom; the nearer
        // one wins. A ray almost parallel to an edge gets a huge distance instead of a division by
        // zero.
        float tx = std::fabs(dx) > 1e-6f ? (r.w * 0.5f) / std::fabs(dx) : 1e9f;
        float ty = std::fabs(dy) > 1e-6f ? (r.h * 0.5f) / std::fabs(dy) : 1e9f;
        float t = std::min(tx, ty);
        return Vec2{center.x + dx * t, center.y + dy * t};
    };
    v[nv++] = {m.Apply(center), tint, uvAt(center)};
    for (int i = 0; i <= segments; ++i) {
        float angle = 2 * 3.14159265f * _fillAmount * i / segments;
        Vec2 p = edgePoint(angle);
        v[nv++] = {m.Apply(p), tint, uvAt(p)};
        if (i > 0) {
            idx[ni++] = 0;
            // Rim point i sits at vertex i + 1, so this slice joins the previous rim point to the
            // current one.
            idx[ni++] = i;
            idx[ni++] = i + 1;
        }
    }
    ctx.DrawTriangles(_sprite.Tex.get(), v, nv, idx, ni);
}

} // namespace engine
