/*
 * Maps reveal modes and total spend to the names used in analytics.
 */
#include "analytics/AnalyticKeys.h"

const char* AnalyticKeys::Mode(GameModeController::GameMode mode) {
    using M = GameModeController::GameMode;
    switch (mode) {
    case M::Clicks: return "clicks";
    case M::LimitedErasure: return "limit";
    // Vacuum reports "cleaner" while Cleaner reports "wiper", so the enumerator names cannot stand
    // in for these strings.
    case M::Vacuum: return "cleaner";
    case M::Cars: return "cars";
    case M::Grid: return "net";
    case M::Cleaner: return "wiper";
    case M::Puzzle: return "puzzle";
    case M::Puck: return "puck";
    }
    return "clicks";
}

const std::vector<std::pair<double, const char*>>& AnalyticKeys::PurchaserSegments() {
    static const std::vector<std::pair<double, const char*>> segments = {
        {0, "minnow"}, {2, "herring"}, {10, "dolphin"}, {20, "grampus"}, {50, "whale"}};
    return segments;
}

std::string AnalyticKeys::GetPurchaserSegment(double total) {
    // Written as a negation so that NaN also gives "none".
    if (!(total > 0)) return "none";
    const char* name = "none";
    // The last match wins, which needs ascending thresholds. The comparison is strict: 2 is still
    // "minnow", 2.5 is "herring".
    for (const auto& [threshold, segment] : PurchaserSegments())
        if (total > threshold) name = segment;
    return name;
}
