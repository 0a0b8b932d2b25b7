#pragma once
// RenderContext over an SDL renderer (a window's or a software renderer on a surface). Maps
// canvas units (y up) to output pixels and uploads dirty texture rows before drawing.
//
// On the batched path a frame is first recorded: each draw becomes a command (a copy of a
// texture part, a filled rectangle or a run of triangles) in buffers kept between frames, so a
// steady frame allocates nothing. Finish then compares the frame with the one shown last:
// when the commands, their vertices and clips are the same and no texture has new pixels, the
// frame may be left undrawn (the window keeps showing the last one). The geometry path draws
// each call at once, the way the engine drew before.
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/RenderContext.h"

namespace engine {

class SdlRenderContext : public RenderContext {
public:
    explicit SdlRenderContext(SDL_Renderer* renderer);
    ~SdlRenderContext() override;

    // Sets the mapping for a frame: the canvas fills the output. The geometry path clears the
    // output here; the batched path clears in Finish, only when it draws.
    void BeginFrame(Vec2 canvasSize, Vec2 outputSize);
    // Draws the recorded frame when force is set or anything visible changed since the last
    // drawn frame; false when nothing was drawn (the output still holds the last frame).
    bool Finish(bool force);

    using RenderContext::DrawTriangles;
    void DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void DrawRect(Texture* texture, Rect canvasRect, Rect uv, Color tint) override;
    float PixelsPerUnit() const override { return _scale; }

    // Makes sure the GPU copy of a texture is current (uploads only its dirty rows).
    SDL_Texture* Upload(Texture& texture);

protected:
    void ApplyClip() override;

private:
    struct Command {
        Texture* Tex = nullptr;
        bool Triangles = false;
        float X = 0, Y = 0, W = 0, H = 0;  // output pixels, y down (copies and fills)
        float U = 0, V = 0, Uw = 0, Vh = 0; // uv rectangle (copies)
        SDL_Color Tint{};
        int FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
        int Clip = -1; // index into the frame's clips, -1 for none
        bool operator==(const Command& o) const;
    };
    struct Frame {
        std::vector<Command> Commands;
        std::vector<SDL_Vertex> Vertices;
        std::vector<int> Indices;
        std::vector<SDL_Rect> Clips;
        Vec2 Output;
        void Clear();
        bool operator==(const Frame& o) const;
    };

    bool Recording() const { return GetPath() == Path::Batched; }
    bool NeedsUpload(Texture& texture) const;
    void Clear();
    void Execute(const Frame& frame);
    SDL_Rect ClipPixels() const;

    SDL_Renderer* _renderer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    float _scale = 1;
    Vec2 _canvas, _output;
    std::vector<SDL_Vertex> _scratch;
    Frame _frame, _shown;
    int _clip = -1;
    bool _uploadedSinceShown = false;
    bool _shownValid = false;
};

} // namespace engine
