/*
 * Flattens the level's facts, the outcome of the balance check and the asking place into one
 * record, all within the constructor.
 */
#include "analytics/EventAnalyticClickHintCoins.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticClickHintCoins::EventAnalyticClickHintCoins(bool isEnoughCoins, const LevelAnalyticInfo& level,
                                                         const std::string& place)
    : AnalyticEventContainer(AnalyticKeys::ClickHintCoins, AnalyticKeys::AllServices) {
    // The flag goes in as the text "true" or "false", not as a bool.
    Add(AnalyticKeys::FieldIsEnoughCoins, std::string(isEnoughCoins ? "true" : "false"));
    Add(AnalyticKeys::FieldPack, level.Pack);
    Add(AnalyticKeys::FieldIsEvent, std::string(level.IsEvent ? "true" : "false"));
    // Numbers go in as decimal text too: level 12 is added as "12".
    Add(AnalyticKeys::FieldLevel, std::to_string(level.Level));
    Add(AnalyticKeys::FieldMechanics, level.Mechanics);
    Add(AnalyticKeys::FieldLanguage, level.Language);
    Add(AnalyticKeys::FieldWord, level.Word);
    Add(AnalyticKeys::FieldPlace, place);
    Add(AnalyticKeys::FieldMoneyLeft, std::to_string(level.MoneyLeft));
}
