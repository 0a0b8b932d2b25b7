#pragma once
// The game parts the program runs with, in build order. A subsystem that brings its own
// screen or controller adds its part here.
#include <vector>

#include "ui/GamePart.h"

class GameParts {
public:
    static std::vector<GamePart> Default();
};
