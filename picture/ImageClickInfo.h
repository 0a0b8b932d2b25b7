#pragma once
// One tap on the cover (or, in the limited-erasure mode, one frame of a drag).
#include <cstdint>

#include "engine/Math.h"

struct ImageClickInfo {
    enum class Type : int { Free = 0, Paid = 1, Rewarded = 2 };

    // The touch point in cover pixels: x from the left, y from the bottom.
    engine::Vec2 ClickPoint;
    // The tap has to be paid for.
    bool IsPaid = false;
    // How the tap was finally settled.
    Type ClickType = Type::Free;
};
