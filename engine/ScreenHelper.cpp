/*
 * Takes the device's safe-area report, corrects it in output pixels, then rescales it to the units
 * the caller lays out in.
 */
#include "engine/ScreenHelper.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {

namespace {
struct SafeAreaException {
    const char* Model;
    float Bottom; // output pixels
};
// Devices whose report leaves out an inset their system bar does take.
constexpr SafeAreaException Exceptions[] = {{"samsung SM-A115M", 25}};
} // namespace

SafeArea ScreenHelper::Corrected(SafeArea reported, const std::string& model) {
    // Negative insets become 0.
    SafeArea insets{std::max(0.f, reported.Left), std::max(0.f, reported.Bottom), std::max(0.f, reported.Right),
                    std::max(0.f, reported.Top)};
    // The model must match exactly, and the table's bottom replaces the reported one even if that
    // is larger.
    for (const SafeAreaException& e : Exceptions)
        if (model == e.Model) insets.Bottom = e.Bottom;
    return insets;
}

ScreenHelper ScreenHelper::FromDevice() { return ScreenHelper(Corrected(Device::Insets(), Device::Model())); }

ScreenHelper ScreenHelper::GetHelperInPoints() {
    ScreenHelper helper = FromDevice();
    if (Runtime* runtime = Runtime::Current(); runtime && runtime->Scale() > 0)
        helper.ChangeRatio(1 / runtime->Scale(), 1 / runtime->Scale()); // canvas units per output pixel
    return helper;
}

void ScreenHelper::ChangeRatio(float x, float y) {
    // Written as negations so that NaN is refused along with zero and negatives; a stored ratio
    // can therefore be divided by later.
    if (!(x > 0) || !(y > 0)) return;
    // Going from ratio 1 to 0.5 turns 30 into 15.
    _insets.Left = _insets.Left / _ratio.x * x;
    _insets.Right = _insets.Right / _ratio.x * x;
    _insets.Top = _insets.Top / _ratio.y * y;
    _insets.Bottom = _insets.Bottom / _ratio.y * y;
    _ratio = {x, y};
}

} // namespace engine
