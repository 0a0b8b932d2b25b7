#pragma once
// Helpers for the localization tests: a captured log, in-memory tables, a wanted-language
// stand-in and a preferences file that survives a "restart".
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "localization/IActualLanguageProvider.h"
#include "localization/LanguageData.h"
#include "localization/LanguageSettings.h"
#include "support/LogCapture.h"

namespace l10n_test {

using LogLines = glimmo_test::LogCapture;

// A table from key-text pairs, through the same path as the shipped files.
inline std::shared_ptr<LanguageData> Table(const std::vector<std::pair<std::string, std::string>>& list,
                                           const std::string& patternKey = LanguageSettings::DefaultPatternKey) {
    auto table = std::make_shared<LanguageData>();
    table->Init(patternKey, list);
    return table;
}

struct WantedLanguage : IActualLanguageProvider {
    SystemLanguage Wanted = SystemLanguage::English;
    std::vector<SystemLanguage> Told;
    SystemLanguage GetActualLanguage() override { return Wanted; }
    void SetActualLanguage(SystemLanguage language) override { Told.push_back(language); }
};

class PrefsFile {
public:
    PrefsFile() { Reopen(); }
    engine::Prefs& Get() { return *_prefs; }
    void Reopen() {
        _prefs.reset();
        std::string error;
        _prefs = engine::Prefs::Open(_dir.Path("prefs.db"), &error);
        if (!_prefs) ADD_FAILURE() << "cannot open prefs: " << error;
    }

private:
    glimmo_test::TempDir _dir;
    std::unique_ptr<engine::Prefs> _prefs;
};

} // namespace l10n_test
