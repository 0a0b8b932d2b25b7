/*
 * Writes a time span as its largest units, cutting off the smaller ones without rounding.
 */
#include "events/TimeFormatter.h"

std::string TimeFormatter::Format(TimeSpan span, const std::array<std::string, 3>& labels, const std::string& split,
                                  int maxCount) {
    if (span.Ticks < TimeSpan::TicksPerMinute || maxCount <= 0) return {};
    // (total amount of the unit, the unit's component)
    const std::array<std::pair<int64_t, int64_t>, 3> units = {{
        {span.Days(), span.Days()},
        {span.Ticks / TimeSpan::TicksPerHour, span.Hours()},
        {span.Ticks / TimeSpan::TicksPerMinute, span.Minutes()},
    }};
    std::string text;
    int written = 0;
    for (size_t i = 0; i < units.size() && written < maxCount; ++i) {
        // Just the leading empty units are skipped. Once one is written, a zero stays: 1 day, 0
        // hours and 5 minutes with two units gives 1 day and 0 hours.
        if (written == 0 && units[i].first <= 0) continue;
        if (written > 0) text += split;
        text += std::to_string(units[i].second) + labels[i];
        ++written;
    }
    return text;
}
