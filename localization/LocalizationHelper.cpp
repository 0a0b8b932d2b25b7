/*
 * Maps language numbers to platform names, codes and display names, and codes back to numbers, all
 * from one table of rows. A row's position is its language number, so rows must not be reordered
 * or removed without changing the enum as well. The device's language setting is first brought to
 * the table's spelling and then looked up like any other code. The list of content languages is
 * separate from the rows and decides which string tables are loaded.
 */
#include "localization/LocalizationHelper.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/Device.h"

namespace {
struct LanguageRow {
    const char* Platform; // the platform's English spelling
    const char* Code;     // null: no code
    const char* Name;     // null: no display name
};

// Indexed by the language number 0 ... 43.
constexpr std::array<LanguageRow, 44> Rows = {{
    {"Afrikaans", "af", "Afrikaans"},
    {"Arabic", "ar", "العربية"},
    {"Basque", "eu", "Euskara"},
    {"Belarusian", "be", "Беларуская"},
    {"Bulgarian", "bg", "Български"},
    {"Catalan", "ca", "Català"},
    {"Chinese", nullptr, nullptr},
    {"Czech", "cs", "Český"},
    {"Danish", "da", "Dansk"},
    {"Dutch", "nl", "Nederlands"},
    {"English", "en", "English"},
    {"Estonian", "et", "Eesti"},
    {"Faroese", nullptr, nullptr},
    {"Finnish", "fi", "Suomi"},
    {"French", "fr", "Français"},
    {"German", "de", "Deutsch"},
    {"Greek", "el", "Ελληνικά"},
    {"Hebrew", "he", "עברית"},
    {"Hungarian", nullptr, nullptr},
    {"Icelandic", "is", "Íslenska"},
    {"Indonesian", "id", "Indonesia"},
    {"Italian", "it", "Italiano"},
    {"Japanese", "ja", "日本語"},
    {"Korean", "ko", "조선말"},
    {"Latvian", "lv", "Latviešu"},
    {"Lithuanian", "lt", "Lietuvių"},
    {"Norwegian", "no", "Norsk"},
    {"Polish", "pl", "Polski"},
    {"Portuguese", "pt", "Português"},
    {"Romanian", "ro", "Română"},
    {"Russian", "ru", "Русский"},
    {"SerboCroatian", nullptr, nullptr},
    {"Slovak", "sk", "Slovenčina"},
    {"Slovenian", "sl", "Slovenščina"},
    {"Spanish", "es", "Español"},
    {"Swedish", "sv", "Svenska"},
    {"Thai", "th", "ภาษาไทย"},
    {"Turkish", "tr", "Türkçe"},
    {"Ukrainian", "uk", "Українська"},
    {"Vietnamese", "vi", "Tiếng Việt Nam"},
    {"ChineseSimplified", "zh-cn", "汉字"},
    {"ChineseTraditional", "zh-tw", "漢字"},
    {"Unknown", nullptr, nullptr}, // 42: a number without a language of its own
    {"Unknown", nullptr, "English"},
}};

// Null for a number outside the table, such as -1 or 44, which the callers turn into their unknown
// text. Number 42 does have a row, but one without a code or a name.
const LanguageRow* Row(SystemLanguage language) {
    const int n = static_cast<int>(language);
    return n >= 0 && n < static_cast<int>(Rows.size()) ? &Rows[n] : nullptr;
}
} // namespace

SystemLanguage LocalizationHelper::GetSystemLanguage() {
    std::string code = engine::Device::SystemLanguage();
    // Brings "zh_CN" and "zh-CN" to the same "zh-cn". The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    for (char& c : code) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Chinese is settled before the region is cut off, since script and region tell the two forms
    // apart. rfind with position 0 tests for a prefix, so "zh-hans-cn" matches too.
    if (code == "zh-cn" || code == "zh-hans" || code == "zh-sg" || code.rfind("zh-hans-", 0) == 0)
        return SystemLanguage::ChineseSimplified;
    if (code == "zh-tw" || code == "zh-hant" || code == "zh-hk" || code.rfind("zh-hant-", 0) == 0)
        return SystemLanguage::ChineseTraditional;
    // Keeps the part before the first hyphen: "pt-br" becomes "pt". Without a hyphen, find returns
    // npos and the whole code stays.
    code = code.substr(0, code.find('-'));
    // Other codes for Hebrew, Indonesian and Norwegian are changed to the ones the rows use;
    // otherwise they would end as Unknown.
    if (code == "iw") code = "he";
    else if (code == "in") code = "id";
    else if (code == "nb" || code == "nn") code = "no";
    return GetLanguage(code);
}

std::string LocalizationHelper::GetLanguageName(SystemLanguage language) {
    const LanguageRow* row = Row(language);
    // Number 43 has a name, "English", but no code, so here it gives "English" while
    // GetLanguageCode gives UnknownText.
    return row && row->Name ? row->Name : UnknownText;
}

std::string LocalizationHelper::GetLanguageCode(SystemLanguage language) {
    const LanguageRow* row = Row(language);
    return row && row->Code ? row->Code : UnknownText;
}

SystemLanguage LocalizationHelper::GetLanguage(const std::string& code) {
    // Rows without a code are skipped, as comparing a string with a null pointer is undefined. The
    // match is exact, so "zh-CN" is not found while "zh-cn" is.
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Code && code == Rows[i].Code) return static_cast<SystemLanguage>(i);
    return SystemLanguage::Unknown;
}

std::string LocalizationHelper::GetPlatformName(SystemLanguage language) {
    const LanguageRow* row = Row(language);
    return row ? row->Platform : "Unknown";
}

const std::vector<std::string>& LocalizationHelper::ContentLanguages() {
    // The order matters, because LanguageSettings::LoadTables builds its list in it. Each code
    // needs a row above, or its table would be filed under Unknown.
    static const std::vector<std::string> codes = {"ru", "en", "pt", "de", "es", "fr", "it"};
    return codes;
}

bool LocalizationHelper::IsContentLanguage(const std::string& code) {
    const auto& codes = ContentLanguages();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
