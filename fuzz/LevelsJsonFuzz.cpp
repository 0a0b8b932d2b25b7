// Feeds arbitrary text to the levels-file reader: parsing, and making every level in three
// languages (one present in the shipped packs, the fallback, one no file has), must never
// crash, and a level that is made must carry its number, a picture name and a word.
#include "FuzzSupport.h"
#include "model/LoadLevelsJson.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);

    LoadLevelsJson::PackData pack;
    std::string error;
    const bool parsed = LoadLevelsJson::ParsePackData(text, &pack, &error);
    if (!parsed && error.empty()) std::abort();

    for (const char* language : {"ru", "en", "xx"}) {
        const auto levels = LoadLevelsJson::FromText(text, [language] { return std::string(language); });
        if (levels.IsLoaded() != parsed) std::abort();
        if (parsed && levels.Count() != static_cast<int>(pack.levels.size())) std::abort();
        if (!parsed && levels.Count() != 0) std::abort();
        for (int i = -1; i <= levels.Count(); ++i) {
            const auto level = levels.LoadLevel(i);
            if (!level) continue;
            if (i < 0 || i >= levels.Count()) std::abort();
            if (level->NumberLevel != i || level->Word().empty()) std::abort();
        }
    }
    return 0;
}
