// Feeds arbitrary text to the string-table reader (a language's table file): reading must
// never crash, every key read must be found again, and viewing every entry (each variant,
// with arguments and without) must never crash either.
#include "FuzzSupport.h"
#include "localization/LanguageData.h"
#include "localization/LanguageSettings.h"
#include "localization/NumberFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    LanguageData table;
    std::vector<std::string> problems;
    const bool loaded = table.LoadJson(fuzz::Text(data, size), LanguageSettings::DefaultPatternKey, &problems);
    if (!loaded && table.Count() != 0) std::abort();

    static const LocaleArgs args = {LocaleArg(int64_t{1}), LocaleArg(int64_t{-21}), LocaleArg(2.5), LocaleArg("x"),
                                    LocaleArg(int64_t{1000000})};
    static const NumberFormat numbers = NumberFormat::ForLanguage(SystemLanguage::Russian);
    for (const std::string& key : table.Keys()) {
        const StringData* entry = table.Find(key);
        if (!entry || !table.Has(key)) std::abort();
        if (entry->VariantCount() == 0) std::abort();
        for (size_t v = 0; v < entry->VariantCount(); ++v) {
            (void)entry->View(v, args, numbers);
            (void)entry->View(v, {}, numbers);
        }
        (void)entry->View(args, numbers);
        (void)table.GetRaw(key);
    }
    return 0;
}
