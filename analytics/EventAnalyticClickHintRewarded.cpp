/*
 * Fills the record from the level's facts and the asking place; unlike the coin hint's record, it
 * carries nothing about the balance.
 */
#include "analytics/EventAnalyticClickHintRewarded.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticClickHintRewarded::EventAnalyticClickHintRewarded(const LevelAnalyticInfo& level, const std::string& place)
    : AnalyticEventContainer(AnalyticKeys::ClickHintRewarded, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, level.Pack);
    // Given as decimal text, in the same form as in the coin hint's record.
    Add(AnalyticKeys::FieldLevel, std::to_string(level.Level));
    Add(AnalyticKeys::FieldLanguage, level.Language);
    Add(AnalyticKeys::FieldMechanics, level.Mechanics);
    Add(AnalyticKeys::FieldWord, level.Word);
    Add(AnalyticKeys::FieldPlace, place);
    Add(AnalyticKeys::FieldIsEvent, std::string(level.IsEvent ? "true" : "false"));
}
