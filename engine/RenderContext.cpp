#include "engine/RenderContext.h"

namespace engine {

void RenderContext::DrawQuad(Texture* texture, const Vec2 corners[4], Rect uv, Color tint) {
    std::vector<Vertex> v{
        {corners[0], tint, {uv.x, uv.y + uv.h}},
        {corners[1], tint, {uv.x + uv.w, uv.y + uv.h}},
        {corners[2], tint, {uv.x + uv.w, uv.y}},
        {corners[3], tint, {uv.x, uv.y}},
    };
    static const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, v, indices);
}

void RenderContext::PushClip(Rect canvasRect) {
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
