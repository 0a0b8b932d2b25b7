#pragma once
// The banner's size in canvas units: density-independent units to pixels (dp x dpi / 160,
// rounded half to even), then pixels to the canvas by the ratio of the larger sides.
#include "engine/Math.h"

class BannerSizeHelper {
public:
    BannerSizeHelper(float widthDp, float heightDp) : _widthDp(widthDp), _heightDp(heightDp) {}

    static float DpToPx(float dp, float dpi);
    // canvas: the canvas size; screenPx: the screen in pixels.
    engine::Vec2 GetSizeInPoints(engine::Vec2 canvas, engine::Vec2 screenPx, float dpi) const;

private:
    float _widthDp, _heightDp;
};
