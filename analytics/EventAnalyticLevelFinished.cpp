/*
 * Extends the level-start record by building the shared facts under its own key through the
 * protected base constructor.
 */
#include "analytics/EventAnalyticLevelFinished.h"

#include "analytics/AnalyticKeys.h"
#include "model/TimeForms.h"

EventAnalyticLevelFinished::EventAnalyticLevelFinished(const LevelAnalyticInfo& level, TimeSpan playTime)
    : EventAnalyticLevelStarted(AnalyticKeys::LevelFinished, level) {
    Add(AnalyticKeys::FieldPlayTime, TimeForms::FormatDuration(playTime));
    // That base constructor leaves the tail out, so without this call "isEvent" would be missing.
    AddTail(level);
}
