#pragma once
// The per-language letter tables of the filler letters: the alphabet and the letter weights
// of each content language. Both are ordered, and the order is part of every draw, so the
// tables are kept exactly as they are (the Russian alphabet starts with Ё while its weight
// table ends with it; the German weights are on a scale of about a thousand).
#include <span>
#include <string>
#include <string_view>

class CharConstants {
public:
    struct CharChance {
        char32_t Letter;
        int Chance;
    };

    // The alphabet of a content language ("ru", "en", "fr", "pt", "de", "es", "it"); empty,
    // with a log line, for any other code.
    static std::u32string_view GetLanguageChars(std::string_view code);
    // The letter weights of a content language, in table order; empty, with a log line, for
    // any other code.
    static std::span<const CharChance> GetCharAndChancesFromLanguage(std::string_view code);
};
