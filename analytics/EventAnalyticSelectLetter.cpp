/*
 * Records one letter placement together with the level it happened in.
 */
#include "analytics/EventAnalyticSelectLetter.h"

#include "analytics/AnalyticKeys.h"

// Five of the arguments are strings, so the compiler accepts them in a wrong order: callers must
// keep pack, language, mechanics, letter and word in their places.
EventAnalyticSelectLetter::EventAnalyticSelectLetter(const std::string& pack, int level, const std::string& language,
                                                     const std::string& mechanics, const std::string& letter,
                                                     bool isSuccess, const std::string& word)
    : AnalyticEventContainer(AnalyticKeys::SelectLetter, AnalyticKeys::AppMetrica) {
    Add(AnalyticKeys::FieldPack, pack);
    Add(AnalyticKeys::FieldLevel, std::to_string(level));
    Add(AnalyticKeys::FieldLanguage, language);
    Add(AnalyticKeys::FieldMechanics, mechanics);
    Add(AnalyticKeys::FieldLetter, letter);
    Add(AnalyticKeys::FieldIsSuccess, std::string(isSuccess ? "true" : "false"));
    Add(AnalyticKeys::FieldWord, word);
}
