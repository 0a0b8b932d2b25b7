/*
 * Percent-encodes a text byte by byte, so a multi-byte character comes out as several escapes in a
 * row.
 */
#include "model/PercentEncoding.h"

namespace PercentEncoding {

std::string Encode(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // The unsigned value keeps the table index in range for bytes from 0x80 up: 0xC3 gives
        // Hex[12] and Hex[3], so %C3.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                           c == '-' || c == '.' || c == '_';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 15]);
        }
    }
    return out;
}

} // namespace PercentEncoding
