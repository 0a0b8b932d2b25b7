#pragma once
// UTF-8 text as the letter code needs it: words are split into Unicode code points (Cyrillic
// and accented Latin letters are one letter each, never bytes), upper-cased with a table that
// covers the game's seven content languages, and tested for being a letter.
#include <string>
#include <string_view>

class Utf8Text {
public:
    // Code points of a UTF-8 text; every byte that does not start a valid sequence becomes
    // U+FFFD, so bad input never loses the rest of the text.
    static std::u32string Decode(std::string_view utf8);
    static std::string Encode(std::u32string_view text);
    static std::string Encode(char32_t c);
    // UTF-16 code units (what the pack-id hash walks).
    static std::u16string ToUtf16(std::string_view utf8);

    // Upper case for Latin (with Latin-1 and Latin Extended-A accents), Greek and Cyrillic.
    // "ß" has no single-letter capital in these rules and stays "ß".
    static char32_t ToUpper(char32_t c);
    static std::u32string ToUpper(std::u32string_view text);
    static std::u32string ToUpper(std::string_view utf8) { return ToUpper(Decode(utf8)); }

    // A Unicode letter: Latin, Latin-1 and the Latin extensions, Greek, Cyrillic, Armenian,
    // Hebrew, Arabic, the CJK and kana blocks and Hangul. Blanks, hyphens, digits and
    // punctuation are not letters.
    static bool IsLetter(char32_t c);
};
