#include "analytics/EventAnalyticClickHintCoins.h"

#include "analytics/AnalyticKeys.h"

namespace {
std::string Flag(bool value) { return value ? "true" : "false"; }
} // namespace

EventAnalyticClickHintCoins::EventAnalyticClickHintCoins(bool isEnoughCoins, const Level& level,
                                                         const std::string& place, int moneyLeft)
    : AnalyticEventContainer(AnalyticKeys::ClickHintCoins, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldIsEnoughCoins, Flag(isEnoughCoins));
    Add(AnalyticKeys::FieldPack, level.Pack);
    Add(AnalyticKeys::FieldIsEvent, Flag(level.IsEvent));
    Add(AnalyticKeys::FieldLevel, std::to_string(level.Number));
    Add(AnalyticKeys::FieldMechanics, level.Mechanics);
    Add(AnalyticKeys::FieldLanguage, level.Language);
    Add(AnalyticKeys::FieldWord, level.Word);
    Add(AnalyticKeys::FieldPlace, place);
    Add(AnalyticKeys::FieldMoneyLeft, std::to_string(moneyLeft));
}
