/*
 * Loads one JSON string table per content language and gathers them, with default lookup settings,
 * into a LanguageSettings. Trouble with a file is logged and loading goes on to the next language.
 */
#include "localization/LanguageSettings.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "localization/LanguageData.h"
#include "localization/LocalizationHelper.h"

namespace {
constexpr const char* Tag = "Localization";
}

LanguageSettings LanguageSettings::LoadTables(const std::string& folder) {
    LanguageSettings settings;
    const std::string dir = folder.empty() ? engine::Files::JoinPath(engine::Files::ResourcesDir(), TablesFolder) : folder;
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        auto table = std::make_shared<LanguageData>();
        const std::string path = engine::Files::JoinPath(dir, code + ".json");
        if (auto text = engine::Files::ReadFile(path)) {
            std::vector<std::string> problems;
            // The pattern key is still its default here, since settings was just built. On failure
            // only the first problem is logged; on success each one is.
            if (!table->LoadJson(*text, settings.casesSelectionPattern, &problems))
                engine::Log::Error(Tag, "String table " + path + " is unusable: " + (problems.empty() ? "" : problems.front()));
            else
                for (const auto& problem : problems) engine::Log::Error(Tag, path + ": " + problem);
        } else {
            engine::Log::Error(Tag, "String table " + path + " is missing or unreadable");
        }
        // Runs after a failed load too, so the list keeps one item per content language, in the
        // same order.
        settings.languageItems.push_back({true, LocalizationHelper::GetLanguage(code), std::move(table)});
    }
    return settings;
}
