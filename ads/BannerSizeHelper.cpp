/*
 * Sizes the banner from its height: the rounded pixel height is scaled to the canvas, and the
 * width follows in proportion.
 */
#include "ads/BannerSizeHelper.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

float BannerSizeHelper::DpToPx(float dp, float dpi) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(dp) * dpi / 160.0));
}

engine::Vec2 BannerSizeHelper::GetSizeInPoints(engine::Vec2 canvas, engine::Vec2 screenPx, float dpi) const {
    const float screen = std::max(screenPx.x, screenPx.y);
    const float scaler = screen > 0 ? std::max(canvas.x, canvas.y) / screen : 1.f;
    const float height = DpToPx(_heightDp, dpi) * scaler;
    // Example: 320x50 at 160 dpi with a scaler of 0.5 gives height 25 and width 320 * (25 / 50) =
    // 160.
    const float width = _heightDp > 0 ? _widthDp * (height / _heightDp) : 0.f;
    return {width, height};
}
