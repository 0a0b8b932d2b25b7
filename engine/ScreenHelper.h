#pragma once
// The display's safe-area insets (cutouts, rounded corners, system bars) for laying the game
// and the ad banner out inside them. The device's report is read once and corrected by a table
// of devices known to report wrongly; the insets are then given in the units of a canvas:
// each inset is divided by the ratio it was last given in and multiplied by the new one
// (canvas width / screen width for left and right, canvas height / screen height for top and
// bottom).
#include <string>

#include "engine/Device.h"
#include "engine/Math.h"

namespace engine {

class ScreenHelper {
public:
    // The device's insets in output pixels, corrected by the exception table.
    static ScreenHelper FromDevice();
    // The device's insets in the units of the running canvas (pixels without a runtime).
    static ScreenHelper GetHelperInPoints();
    // A device's report corrected by the exception table ("samsung SM-A115M": bottom 25).
    static SafeArea Corrected(SafeArea reported, const std::string& model);

    explicit ScreenHelper(SafeArea pixels) : _insets(pixels) {}

    void ChangeRatio(float x, float y);
    float OffsetTop() const { return _insets.Top; }
    float OffsetBottom() const { return _insets.Bottom; }
    float OffsetLeft() const { return _insets.Left; }
    float OffsetRight() const { return _insets.Right; }

private:
    SafeArea _insets;
    Vec2 _ratio{1, 1};
};

} // namespace engine
