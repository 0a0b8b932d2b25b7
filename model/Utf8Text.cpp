/*
 * Converts text between UTF-8, code points and UTF-16, and upper-cases and classifies characters
 * by fixed ranges. UTF-8 is decoded to one char32_t per code point, the form on which the case and
 * letter functions work. Malformed input turns into U+FFFD and is not reported, so decoding and
 * encoding again may not give back the original bytes. A character outside the listed ranges is
 * returned unchanged or counted as no letter.
 */
#include "model/Utf8Text.h"

std::u32string Utf8Text::Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // The lead byte fixes the sequence length. 0xC0 and 0xC1 are left out because they could
        // only start overlong forms, and 0xF5 and above would exceed U+10FFFF.
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // i + extra is the index of the last byte needed, so a sequence cut off by the end of the
        // text is refused before its bytes are read.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        // Each continuation byte adds six bits: E2 82 AC goes through 0x2 and 0x82 to 0x20AC.
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not valid.
        if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // kept: E2 82 41 gives two U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string Utf8Text::Encode(char32_t c) {
    std::string out;
    // Replacing these values first keeps the output valid UTF-8 and the four-byte branch within
    // its bits.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string Utf8Text::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += Encode(c);
    return out;
}

std::u16string Utf8Text::ToUtf16(std::string_view utf8) {
    std::u16string out;
    for (char32_t c : Decode(utf8)) {
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00. Decode
            // yields no surrogates, so the other branch does not emit a lone one.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Maps one character to one, so a letter whose usual capital form takes two, such as ß, stays as
// it is.
char32_t Utf8Text::ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x39C;                               // micro sign
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20; // à..þ (not ÷)
    if (c == 0xFF) return 0x178;                               // ÿ
    // Latin Extended-A: pairs of capital then small letter, in three runs.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    // Here the capitals have the odd numbers, the reverse of the runs above, so an even c steps
    // down by one: 0x13A becomes 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x131) return U'I';
    if (c == 0x17F) return U'S';
    // Greek.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    // Final sigma shares its capital with the ordinary sigma; c - 0x20 would land on 0x3A2, which
    // is not a letter.
    if (c == 0x3C2) return 0x3A3;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic: а..я, then ѐ..џ (ё among them), then the paired extended letters.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c & 1) ? c - 1 : c;
    // The capital 0x4C0 has its small letter at 0x4CF, so the pairs between them start on an odd
    // number.
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c == 0x4CF) return 0x4C0;
    // Latin Extended Additional (Vietnamese and others): capital then small.
    if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) return (c & 1) ? c - 1 : c;
    return c;
}

std::u32string Utf8Text::ToUpper(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out) c = ToUpper(c);
    return out;
}

bool Utf8Text::IsLetter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    if (c < 0xAA) return false;
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    if (c >= 0x250 && c <= 0x2AF) return true;                      // IPA letters
    if (c >= 0x370 && c <= 0x3FF) {                                 // Greek and Coptic
        // The cases listed are signs, punctuation and gaps that lie between the letters of this
        // block.
        switch (c) {
        case 0x374: case 0x375: case 0x378: case 0x379: case 0x37E: case 0x380: case 0x381:
        case 0x382: case 0x383: case 0x384: case 0x385: case 0x387: case 0x38B: case 0x38D:
        case 0x3A2: case 0x3F6: return false;
        default: return true;
        }
    }
    if (c >= 0x400 && c <= 0x481) return true;                      // Cyrillic
    if (c >= 0x48A && c <= 0x52F) return true;
    if (c >= 0x531 && c <= 0x556) return true;                      // Armenian
    if (c >= 0x561 && c <= 0x587) return true;
    if (c >= 0x5D0 && c <= 0x5EA) return true;                      // Hebrew
    if (c >= 0x620 && c <= 0x64A) return true;                      // Arabic
    if (c >= 0x1E00 && c <= 0x1FFF) return true;                    // Latin Extended Additional, Greek Extended
    if (c >= 0x3041 && c <= 0x3096) return true;                    // Hiragana
    if (c >= 0x30A1 && c <= 0x30FA) return true;                    // Katakana
    if (c >= 0x4E00 && c <= 0x9FFF) return true;                    // CJK
    if (c >= 0xAC00 && c <= 0xD7A3) return true;                    // Hangul
    return false;
}
