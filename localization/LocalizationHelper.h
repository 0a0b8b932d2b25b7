#pragma once
// Language numbers, codes and display names (each language's own name for itself), and the
// device's language. The content languages are the seven the packs carry words for.
#include <string>
#include <vector>

#include "localization/SystemLanguage.h"

class LocalizationHelper {
public:
    static constexpr const char* DEFAULT_LANG_CODE = "en";
    static constexpr const char* DEFAULT_LANG_NAME = "English";
    static constexpr const char* UnknownText = "unknown";

    // The device's language as a number (Device::SystemLanguage, read loosely: "pt-BR",
    // "PT_br" and "pt" are all Portuguese; Android's old codes "iw", "in", "nb" count as
    // Hebrew, Indonesian and Norwegian).
    static SystemLanguage GetSystemLanguage();
    // Display name per the table; "unknown" for a number without one. The unknown language
    // (43) reads "English".
    static std::string GetLanguageName(SystemLanguage language);
    // Code per the table ("en", "zh-cn"); "unknown" for a number without one.
    static std::string GetLanguageCode(SystemLanguage language);
    // Number of a code, by exact comparison ("EN" is no code); Unknown for anything else.
    static SystemLanguage GetLanguage(const std::string& code);
    // The language's name as the platform spells it in English ("Russian"), for log lines.
    static std::string GetPlatformName(SystemLanguage language);

    // The content languages, in the order the game lists them: ru, en, pt, de, es, fr, it.
    static const std::vector<std::string>& ContentLanguages();
    static bool IsContentLanguage(const std::string& code);
};
