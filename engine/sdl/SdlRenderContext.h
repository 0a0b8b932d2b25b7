#pragma once
// RenderContext over an SDL renderer (a window's or a software renderer on a surface). Maps
// canvas units (y up) to output pixels and uploads dirty texture rows before drawing.
//
// On the batched path a frame is first recorded: each draw becomes a command (a copy of a
// texture part, a filled rectangle or a run of triangles) in buffers kept between frames, so a
// steady frame allocates nothing. Finish then compares the frame with the one shown last,
// command by command: when the commands, their vertices and clips are the same and no texture
// has new pixels, the frame may be left undrawn (the window keeps showing the last one). When
// the output keeps its pixels between frames, only the damaged rectangle is drawn again: the
// places of the commands that differ, grown until no stretched copy or triangle run crosses
// its edge (a clip that cuts a stretched copy moves where it samples; one that cuts a fill or
// an unstretched copy only leaves pixels out). The pixels come out as a whole frame would draw
// them. Either way a command that a later opaque one hides entirely is not drawn, and one
// that a clip cuts exactly loses what later opaque ones overwrite across its width or height.
//
// SDL's software renderer stretches a copy into a scratch image of the destination's size and
// blits that with the tint and blending (or, untinted and unblended, stretches straight into
// the output); a clip that cuts the copy first shrinks it to a rounded part, stretched the same
// way. With that renderer a stretched copy is drawn 1:1 from a kept stretched image instead
// (made by the renderer itself, into a target texture; a cut part once the same cut comes
// again), stretched again only when the texture's pixels change: the same pixels without a
// stretch every frame, and a copy that a clip cuts exactly. An opaque tinted one comes from a
// kept tinted copy of that image, whose changed rows alone are tinted again. Path::Plain draws
// the recorded copies whole, as they are, for comparison. The geometry path draws each call at
// once, the way the engine drew before.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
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
    // Brings the output up to the recorded frame when force is set or anything visible changed
    // since the last drawn frame; false when nothing changed and force is not set (the output
    // still holds the last frame).
    bool Finish(bool force);
    // Whether the output still holds the last frame when the next one starts (a surface does; a
    // GPU back buffer after a present does not). Only then are frames drawn in part.
    void SetOutputKept(bool kept) { _outputKept = kept; }
    // The output lost what it showed (a window exposed again): the next frame is drawn whole.
    void InvalidateShown() { _shownValid = false; }
    // Output pixels drawn in the last drawn frame (benchmarks read it).
    long long LastDrawnArea() const { return _drawnArea; }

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
        Texture* Tex = nullptr; // compared by address only: the shown frame's may be gone
        bool Triangles = false;
        float X = 0, Y = 0, W = 0, H = 0;  // output pixels, y down (copies and fills)
        float U = 0, V = 0, Uw = 0, Vh = 0; // uv rectangle (copies)
        SDL_Color Tint{};
        int FirstVertex = 0, VertexCount = 0, FirstIndex = 0, IndexCount = 0;
        int Clip = -1; // index into the frame's clips, -1 for none
        // Filled in before drawing, once the textures are uploaded:
        SDL_Texture* Handle = nullptr;
        uint64_t Upload = 0;      // which upload of the texture's pixels it shows
        SDL_Rect Src{};           // texels (copies)
        SDL_Rect Out{};           // output pixels the copy lands on
        uint64_t PrevUpload = 0;  // the texture's upload before Upload, and the rows it changed
        int BandFirst = 0, BandLast = -1;
        SDL_Rect Box{};           // the output pixels it may touch: its place within its clip
        bool Clipped = false;     // its clip rectangle (when it has one), resolved
        SDL_Rect ClipRect{};
        bool Exact = false;       // a clip cuts it without moving its pixels (fills, 1:1 copies)
        bool Covers = false;      // it overwrites every pixel of Box, whatever lay below
        bool Stretched = false;   // drawn 1:1 from a kept stretched image
        bool Skip = false;        // nothing of it would show
        SDL_Rect Touch{};         // what of Box is drawn this frame (within the damage, not hidden)
    };
    // A texture part stretched to a size, as the software renderer would stretch it.
    struct StretchKey {
        const Texture* Tex;
        int X, Y, W, H, OutW, OutH;
        bool operator==(const StretchKey& o) const {
            return Tex == o.Tex && X == o.X && Y == o.Y && W == o.W && H == o.H && OutW == o.OutW && OutH == o.OutH;
        }
    };
    struct StretchHash {
        size_t operator()(const StretchKey& k) const;
    };
    struct StretchImage {
        SDL_Texture* Handle = nullptr;
        uint64_t Upload = 0; // the source's upload it was stretched from (0: not yet)
        uint64_t Used = 0;   // the drawn frame that last used it
        SDL_BlendMode Blend = SDL_BLENDMODE_BLEND;
        // Its copy tinted by TintedBy (drawn where it is opaque and tinted), and the rows of
        // the image that changed since that copy was made.
        SDL_Texture* Tinted = nullptr;
        SDL_Color TintedBy{};
        bool TintedValid = false;
        int StaleFirst = 0, StaleLast = -1;
    };
    struct Frame {
        std::vector<Command> Commands;
        std::vector<SDL_Vertex> Vertices;
        std::vector<int> Indices;
        std::vector<SDL_Rect> Clips;
        Vec2 Output;
        void Clear();
    };

    bool Recording() const { return GetPath() != Path::Geometry; }
    void Clear();
    void Prepare(Frame& frame);
    bool Same(const Command& a, const Frame& af, const Command& b, const Frame& bf, bool samePixels = true) const;
    // Where a command that differs from the shown one changes the output.
    SDL_Rect Changed(const Command& was, const Command& now) const;
    // The rectangle in which the recorded frame differs from the shown one (empty when nothing
    // does); false when only a whole frame will do.
    bool Damage(SDL_Rect* damage) const;
    void Cull(const SDL_Rect& area);
    void Execute(const Frame& frame, const SDL_Rect* area);
    // The kept stretched image for a command, stretched again when its source changed.
    StretchImage* StretchedFor(const Command& c, bool* drewInto);
    SDL_Texture* TintedFor(StretchImage& image, SDL_Color tint, int w, int h);
    // Whether a stretch a clip cuts was asked for lately (or is kept); remembers it if not.
    bool SeenCut(const StretchKey& key);
    void DropUnusedStretches();
    // The rows of a copy's output (from its top) that the rows of its texture's last upload
    // reach; false when none do.
    static bool BandRows(const Command& c, int* top, int* bottom);
    SDL_Rect ClipPixels() const;

    SDL_Renderer* _renderer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    float _scale = 1;
    Vec2 _canvas, _output;
    std::vector<SDL_Vertex> _scratch;
    std::vector<SDL_Rect> _covers;
    Frame _frame, _shown;
    int _clip = -1;
    bool _shownValid = false;
    bool _outputKept = false;
    bool _software = false;
    bool _culled = false; // the frame being drawn went through Cull
    Path _shownPath = Path::Batched;
    long long _drawnArea = 0;
    std::unordered_map<StretchKey, StretchImage, StretchHash> _stretches;
    std::array<StretchKey, 64> _recentCuts{};
    size_t _nextCut = 0;
    long long _stretchPixels = 0;
    uint64_t _drawnFrames = 0;
};

} // namespace engine
