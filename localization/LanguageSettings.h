#pragma once
// The string tables the game offers, in display order, and the lookup settings.
#include <memory>
#include <string>
#include <vector>

#include "localization/SystemLanguage.h"

class LanguageData;

// One table: offered only when use is set.
struct LanguageSource {
    bool use = true;
    SystemLanguage lang = SystemLanguage::English;
    std::shared_ptr<const LanguageData> language;
};

class LanguageSettings {
public:
    static constexpr const char* TablesFolder = "localization"; // under the resources folder
    static constexpr const char* DefaultPatternKey = "case_patterns";

    std::vector<LanguageSource> languageItems;
    // The key under which each table keeps its case selection expressions.
    std::string casesSelectionPattern = DefaultPatternKey;
    // Log a warning when a lookup yields an empty text.
    bool logIfValueIsNull = true;
    SystemLanguage defaultLang = SystemLanguage::English;

    // The shipped tables: <folder>/<code>.json for every content language, in the order of
    // LocalizationHelper::ContentLanguages(). An empty folder means
    // engine::Files::ResourcesDir() + "/localization". A file that is missing, unreadable or
    // not a JSON object is logged and its language gets an empty table (every key then
    // shows as "[key]"); entries that cannot be used are logged one by one and left out.
    static LanguageSettings LoadTables(const std::string& folder = {});
};
