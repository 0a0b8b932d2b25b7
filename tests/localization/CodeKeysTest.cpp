// Every text key the game's code asks for is in every shipped string table: a key typed in a
// call and missing from a table would show as "[key]" on the player's screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/Files.h"
#include "localization/LanguageData.h"
#include "localization/LanguageSettings.h"
#include "localization/LocalizationHelper.h"

namespace {

// Key literals handed to the lookups, with the file that uses each.
std::map<std::string, std::string> KeysUsedByCode(const std::string& root) {
    static const char* Folders[] = {"model", "ui", "app", "gameplay", "picture", "packs", "persistence",
                                    "economy", "ads", "config", "analytics", "localization", "events"};
    const std::regex call(R"re(\bLocaleString(?:Param)?\s*\(\s*"([^"]+)")re");
    std::map<std::string, std::string> used;
    for (const char* folder : Folders) {
        std::filesystem::path dir = std::filesystem::path(root) / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            auto text = engine::Files::ReadFile(entry.path().string());
            if (!text) continue;
            for (std::sregex_iterator it(text->begin(), text->end(), call), end; it != end; ++it)
                used.emplace((*it)[1].str(), entry.path().lexically_relative(root).string());
        }
    }
    return used;
}

TEST(CodeKeysTest, EveryKeyTheCodeAsksForIsInEveryTable) {
    auto used = KeysUsedByCode(GLIMMO_SOURCE_DIR);
    // The scan itself works: it finds the error dialog's button and a header label.
    ASSERT_TRUE(used.count("ok_button")) << "the key scan found nothing";
    ASSERT_TRUE(used.count("level_text"));
    LanguageSettings settings = LanguageSettings::LoadTables(std::string(GLIMMO_CONTENT_DIR) + "/localization");
    ASSERT_EQ(settings.languageItems.size(), LocalizationHelper::ContentLanguages().size());
    for (const auto& source : settings.languageItems) {
        for (const auto& [key, file] : used)
            EXPECT_TRUE(source.language->Has(key))
                << LocalizationHelper::GetLanguageCode(source.lang) << " lacks \"" << key << "\" (used in " << file << ")";
    }
}

} // namespace
