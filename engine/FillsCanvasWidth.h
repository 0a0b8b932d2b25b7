#pragma once
// Keeps a node's left and right edges on the canvas's sides whatever column its parents sit
// in: a screen's background or a dialog's dimmer inside the centred scene column of a wide
// window still covers the whole window. The node keeps its vertical placement; its x anchors
// become 0..1 of its parent and the insets follow the parent's place every late update.
#include "engine/Node.h"

namespace engine {

class FillsCanvasWidth : public Component {
public:
    void OnEnable() override { Fit(); }
    void LateUpdate(const FrameTime&) override { Fit(); }
    void Fit();

    float Margin = 0; // canvas units past each side (a sliding node shows no seam)
};

} // namespace engine
