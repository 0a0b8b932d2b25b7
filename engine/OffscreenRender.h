#pragma once
// Drawing parts of the UI tree into an image instead of the output: the share picture of a
// level is made this way while the screen goes on showing the game. The nodes are drawn where
// they stand on the canvas, in the order given, over a background colour; the image is the
// area asked for, at the scale asked for. A software renderer of its own does the drawing, so
// the window's renderer and its frame are left alone (the textures drawn are uploaded to the
// window's renderer again on its next frame).
#include <optional>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Math.h"

namespace engine {

class Node;
class RenderContext;

// Draws a node and its active children (the frame loop's tree walk).
void DrawNodeTree(Node& node, RenderContext& ctx);

// area: canvas units (y up) of the canvas whose size is canvasSize. nullopt when the renderer
// cannot be made or the area is empty.
std::optional<ImageRgba> RenderOffscreen(const std::vector<Node*>& nodes, Vec2 canvasSize, Rect area,
                                         float pixelsPerUnit, Color background);

} // namespace engine
