#pragma once
// Makes the share picture: the screenshot layout drawn off screen into a new RGBA image, at the
// scale asked for, while the screen goes on showing the game.
#include <functional>
#include <optional>

#include "app/ScreenshotView.h"
#include "engine/ImageCodec.h"
#include "engine/Math.h"

class ScreenshotController {
public:
    ScreenshotView screenshotView;
    engine::Vec2 canvasSize;       // the canvas the layout stands on
    engine::Color background;      // behind the level
    float pixelsPerUnit = 1;

    // onCompleted hears the image, or nullopt when there was nothing to draw or no renderer;
    // the level's tiles are back on the game screen once it has returned.
    void Screenshot(const std::function<void(std::optional<engine::ImageRgba> image)>& onCompleted);
};
