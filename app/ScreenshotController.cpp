/*
 * Lays the level out, renders it off screen, then reports the result and restores the level.
 */
#include "app/ScreenshotController.h"

#include "engine/OffscreenRender.h"

void ScreenshotController::Screenshot(const std::function<void(std::optional<engine::ImageRgba>)>& onCompleted) {
    std::optional<engine::ImageRgba> image;
    const bool laidOut = screenshotView.Init();
    if (laidOut)
        image = engine::RenderOffscreen(screenshotView.Elements(), canvasSize, screenshotView.Area(), pixelsPerUnit,
                                        background);
    // Runs even when Init failed, so the caller hears nullopt rather than nothing.
    if (onCompleted) onCompleted(std::move(image));
    if (laidOut) screenshotView.PutBack();
}
