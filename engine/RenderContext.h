#pragma once
// What components draw with. Positions are canvas units (y up); the backend maps them to
// pixels. Group opacity and clipping are stacks kept while the tree is walked.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Texture;

struct Vertex {
    Vec2 Position;  // canvas units
    Color Tint;
    Vec2 Uv;        // 0..1 over the texture, v from the top
};

class RenderContext {
public:
    // How images reach the renderer. Batched draws unrotated rectangles as copies and keeps
    // every buffer between frames; a backend may draw only what changed, leave out what is
    // hidden and keep stretched images. Plain records the same copies and draws every one of
    // them, whole frames as recorded (the pixels Batched must match). Geometry sends every
    // image through the triangle path with fresh vertex lists, the way the engine drew before
    // (kept to measure against).
    enum class Path { Batched, Plain, Geometry };

    virtual ~RenderContext() = default;

    // Triangles; texture may be null for plain colour. Tints are multiplied by the group alpha.
    virtual void DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    void DrawTriangles(Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
        DrawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                      static_cast<int>(indices.size()));
    }
    // An unrotated rectangle in canvas units showing the uv part of the texture (or plain colour
    // when texture is null). The default draws two triangles; a backend may copy instead.
    virtual void DrawRect(Texture* texture, Rect canvasRect, Rect uv, Color tint);
    // Canvas units to output pixels (text is rasterised at this scale to stay sharp).
    virtual float PixelsPerUnit() const = 0;

    // Quad from four canvas corners (lower-left, lower-right, upper-right, upper-left). An
    // unrotated, unmirrored quad goes to DrawRect on the batched path.
    void DrawQuad(Texture* texture, const Vec2 corners[4], Rect uv, Color tint);

    void SetPath(Path path) { _path = path; }
    Path GetPath() const { return _path; }

    void PushAlpha(float alpha) { _alpha.push_back(Alpha() * alpha); }
    void PopAlpha() { if (!_alpha.empty()) _alpha.pop_back(); }
    float Alpha() const { return _alpha.empty() ? 1.f : _alpha.back(); }

    void PushClip(Rect canvasRect);
    void PopClip();
    bool HasClip() const { return !_clips.empty(); }
    Rect Clip() const { return _clips.empty() ? Rect{} : _clips.back(); }

    // Counts draw calls of the frame (benchmarks read it).
    int DrawCalls() const { return _drawCalls; }
    void ResetStats() { _drawCalls = 0; }

protected:
    virtual void ApplyClip() = 0;
    int _drawCalls = 0;

private:
    std::vector<float> _alpha;
    std::vector<Rect> _clips;
    Path _path = Path::Batched;
};

// True when the transform neither rotates nor mirrors: rectangles stay upright rectangles.
inline bool IsUpright(const Affine& m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

} // namespace engine
