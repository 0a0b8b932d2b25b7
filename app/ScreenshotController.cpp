#include "app/ScreenshotController.h"

#include "engine/OffscreenRender.h"

void ScreenshotController::Screenshot(const std::function<void(std::optional<engine::ImageRgba>)>& onCompleted) {
    std::optional<engine::ImageRgba> image;
    if (screenshotView.Init())
        image = engine::RenderOffscreen(screenshotView.Elements(), canvasSize, screenshotView.Area(), pixelsPerUnit,
                                        background);
    if (onCompleted) onCompleted(std::move(image));
}
