/*
 * Copies the prepared tap facts into parameters one for one; only the two numbers and the flag
 * change form, to text.
 */
#include "analytics/EventAnalyticPictureTap.h"

#include "analytics/AnalyticKeys.h"

EventAnalyticPictureTap::EventAnalyticPictureTap(const PictureTapAnalyticInfo& tap)
    : AnalyticEventContainer(AnalyticKeys::PictureTap, AnalyticKeys::AllServices) {
    Add(AnalyticKeys::FieldPack, tap.Pack);
    Add(AnalyticKeys::FieldLevel, std::to_string(tap.Level));
    Add(AnalyticKeys::FieldMoneyLeft, std::to_string(tap.MoneyLeft));
    Add(AnalyticKeys::FieldMechanics, tap.Mechanics);
    Add(AnalyticKeys::FieldLanguage, tap.Language);
    Add(AnalyticKeys::FieldIsEvent, std::string(tap.IsEvent ? "true" : "false"));
    Add(AnalyticKeys::FieldFreeTaps, tap.FreeTaps);
    Add(AnalyticKeys::FieldWord, tap.Word);
    // Taken as given: the caller chooses the word for how the tap was paid.
    Add(AnalyticKeys::FieldType, tap.Type);
}
