#pragma once
// Time-left texts of the event: days, hours and minutes, each as its number followed by its
// label ("2d", "5 h 3 min"). Leading units with nothing in them are left out; at most maxCount
// units are written; less than a minute gives an empty text.
#include <array>
#include <string>

#include "model/TimeSpan.h"

class TimeFormatter {
public:
    // labels: the day, hour and minute labels; split goes between two units.
    static std::string Format(TimeSpan span, const std::array<std::string, 3>& labels, const std::string& split,
                              int maxCount);
};
