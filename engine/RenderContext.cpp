/*
 * Reduces rectangles and four-corner quads to the backend's triangle or rectangle calls, and keeps
 * the clip stack. DrawQuad chooses the route from the current path and the corners; each change to
 * the clip stack ends in ApplyClip.
 */
#include "engine/RenderContext.h"

namespace engine {
namespace {
constexpr int QuadIndices[6] = {0, 1, 2, 0, 2, 3};
} // namespace

void RenderContext::DrawRect(Texture* texture, Rect r, Rect uv, Color tint) {
    // Canvas y points up but v counts from the top, so the two lower corners take uv.y + uv.h.
    const Vertex v[4] = {
        {{r.x, r.y}, tint, {uv.x, uv.y + uv.h}},
        {{r.x + r.w, r.y}, tint, {uv.x + uv.w, uv.y + uv.h}},
        {{r.x + r.w, r.y + r.h}, tint, {uv.x + uv.w, uv.y}},
        {{r.x, r.y + r.h}, tint, {uv.x, uv.y}},
    };
    DrawTriangles(texture, v, 4, QuadIndices, 6);
}

void RenderContext::DrawQuad(Texture* texture, const Vec2 corners[4], Rect uv, Color tint) {
    if (_path == Path::Geometry) {
        // The former path, kept as it was: a vertex list per quad.
        std::vector<Vertex> v{
            {corners[0], tint, {uv.x, uv.y + uv.h}},
            {corners[1], tint, {uv.x + uv.w, uv.y + uv.h}},
            {corners[2], tint, {uv.x + uv.w, uv.y}},
            {corners[3], tint, {uv.x, uv.y}},
        };
        static const std::vector<int> indices{0, 1, 2, 0, 2, 3};
        DrawTriangles(texture, v, indices);
        return;
    }
    // The comparisons are exact, so a slightly rotated, mirrored or zero-size quad goes to the
    // triangles below. Corners (10,20), (40,20), (40,60), (10,60) pass and become a rectangle at
    // 10,20 of 30 by 40.
    const bool upright = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[3].x &&
                         corners[1].x == corners[2].x && corners[1].x > corners[0].x && corners[3].y > corners[0].y;
    if (upright) {
        DrawRect(texture, {corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[3].y - corners[0].y}, uv,
                 tint);
        return;
    }
    const Vertex v[4] = {
        {corners[0], tint, {uv.x, uv.y + uv.h}},
        {corners[1], tint, {uv.x + uv.w, uv.y + uv.h}},
        {corners[2], tint, {uv.x + uv.w, uv.y}},
        {corners[3], tint, {uv.x, uv.y}},
    };
    DrawTriangles(texture, v, 4, QuadIndices, 6);
}

void RenderContext::PushClip(Rect canvasRect) {
    // A nested clip can only narrow the one around it, so the top entry alone describes the whole
    // clip.
    if (!_clips.empty()) canvasRect = canvasRect.Intersect(_clips.back());
    _clips.push_back(canvasRect);
    ApplyClip();
}

void RenderContext::PopClip() {
    if (_clips.empty()) return;
    _clips.pop_back();
    ApplyClip();
}

} // namespace engine
