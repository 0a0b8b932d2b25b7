/*
 * Splits the level parameters into a shared head, added by the protected constructor, and a tail,
 * added by AddTail, so that a derived record can put its own parameters between them.
 */
#include "analytics/EventAnalyticLevelStarted.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticLevelStarted::EventAnalyticLevelStarted(const char* key, const LevelAnalyticInfo& level)
    : AnalyticEventContainer(key, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, level.Pack);
    Add(AnalyticKeys::FieldLevel, std::to_string(level.Level));
    Add(AnalyticKeys::FieldMoneyLeft, std::to_string(level.MoneyLeft));
    Add(AnalyticKeys::FieldMechanics, level.Mechanics);
    Add(AnalyticKeys::FieldLanguage, level.Language);
    Add(AnalyticKeys::FieldFreeTaps, level.FreeTaps);
    Add(AnalyticKeys::FieldWord, level.Word);
}

// A record built through the protected constructor calls this once, after its own parameters.
void EventAnalyticLevelStarted::AddTail(const LevelAnalyticInfo& level) {
    Add(AnalyticKeys::FieldIsEvent, std::string(level.IsEvent ? "true" : "false"));
    // An unset Timer leaves the parameter out instead of adding an empty one.
    if (level.Timer) Add(AnalyticKeys::FieldTimer, *level.Timer);
}

EventAnalyticLevelStarted::EventAnalyticLevelStarted(const LevelAnalyticInfo& level)
    : EventAnalyticLevelStarted(AnalyticKeys::LevelStarted, level) {
    AddTail(level);
}
