#pragma once
// RenderContext over an SDL renderer (a window's or a software renderer on a surface). Maps
// canvas units (y up) to output pixels and uploads dirty texture rows before drawing.
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/RenderContext.h"

namespace engine {

class SdlRenderContext : public RenderContext {
public:
    explicit SdlRenderContext(SDL_Renderer* renderer);
    ~SdlRenderContext() override;

    // Sets the mapping for a frame: the canvas fills the output.
    void BeginFrame(Vec2 canvasSize, Vec2 outputSize);

    void DrawTriangles(Texture* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override;
    float PixelsPerUnit() const override { return _scale; }

    // Makes sure the GPU copy of a texture is current (uploads only its dirty rows).
    SDL_Texture* Upload(Texture& texture);

protected:
    void ApplyClip() override;

private:
    SDL_Renderer* _renderer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    float _scale = 1;
    Vec2 _canvas, _output;
    std::vector<SDL_Vertex> _scratch;
};

} // namespace engine
