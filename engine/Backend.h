#pragma once
// A place the game runs in: a real window, or an offscreen surface for headless runs.
#include <memory>
#include <optional>
#include <string>

#include "engine/ImageCodec.h"
#include "engine/Math.h"

namespace engine {

class RenderContext;
class Runtime;
class Texture;

struct BackendOptions {
    int Width = 540;   // output pixels
    int Height = 960;
    std::string Title = "Glimmo";
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;
    // Delivers window and input events to the runtime; false when the player closed the window.
    virtual bool PollEvents(Runtime& runtime) = 0;
    // Output size in pixels.
    virtual Vec2 OutputSize() const = 0;
    // Starts a frame's drawing and returns the context to draw with.
    virtual RenderContext& BeginDraw(Vec2 canvasSize) = 0;
    // Ends it: the frame reaches the output when force is set or anything visible changed since
    // the last frame shown (a window keeps showing that one otherwise). An output that keeps its
    // pixels is drawn again only where the frame changed. True when drawn.
    virtual bool EndDraw(bool force) = 0;
    // Brings a texture's GPU copy up to date now (uploads its dirty rows), outside a draw.
    virtual void PrepareTexture(Texture& texture) = 0;
    // Asks that the next drawing be kept for Capture (a window's pixels are gone after present).
    virtual void RequestCapture() {}
    // Forgets what the output shows: the next frame is drawn whole, not only where it changed
    // (tests and benchmarks compare the two).
    virtual void InvalidateOutput() {}
    // Reads back what the last drawing showed.
    virtual std::optional<ImageRgba> Capture() = 0;
    // The system clipboard. A window uses the desktop's (SDL's); headless keeps the text here,
    // so tests and scripts read what was copied.
    virtual bool SetClipboardText(const std::string& text) {
        _clipboard = text;
        return true;
    }
    virtual std::string ClipboardText() const { return _clipboard; }

    static std::unique_ptr<Backend> CreateWindow(const BackendOptions& options, std::string* error);
    static std::unique_ptr<Backend> CreateHeadless(const BackendOptions& options, std::string* error);

private:
    std::string _clipboard;
};

} // namespace engine
