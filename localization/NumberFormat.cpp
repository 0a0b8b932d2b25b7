/*
 * Writes numbers as text with a language's separators. Integers go through their unsigned
 * magnitude, and doubles through their shortest decimal text, which is then rounded as a string of
 * digits. Both add the sign last, so grouping and rounding see digits only. Nothing here depends
 * on the C locale.
 */
#include "localization/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {
// U+00A0, the no-break space: French and Russian group thousands with it, and it keeps a
// number on one line. (The narrow no-break space U+202F is missing from the game font.)
constexpr const char* NoBreakSpace = "\xC2\xA0";

// Expects bare digits, with no sign or decimal point. The first group takes what is left over from
// threes: "1234567" has a head of 1 and gives "1", "234", "567", while "123456" has a head of 3,
// so that no separator comes first.
std::string GroupDigits(std::string_view digits, const NumberFormat& format) {
    if (static_cast<int>(digits.size()) < format.MinGroupingDigits) return std::string(digits);
    std::string out;
    const size_t head = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits.substr(0, head));
    for (size_t i = head; i < digits.size(); i += 3) {
        out += format.GroupSeparator;
        out.append(digits.substr(i, 3));
    }
    return out;
}
} // namespace

NumberFormat NumberFormat::Invariant() { return NumberFormat{}; }

NumberFormat NumberFormat::ForLanguage(SystemLanguage language) {
    // Built whole (aggregate) rather than assigned member by member.
    switch (language) {
    case SystemLanguage::Russian:
    case SystemLanguage::French:
        return NumberFormat{NoBreakSpace, ",", 4};
    case SystemLanguage::German:
    case SystemLanguage::Italian:
    case SystemLanguage::Portuguese:
        return NumberFormat{".", ",", 4};
    case SystemLanguage::Spanish:
        return NumberFormat{".", ",", 5}; // "1000", "10.000"
    default:
        return NumberFormat{};
    }
}

std::string NumberFormat::Digits(int64_t value, int minDigits) {
    const bool negative = value < 0;
    // Magnitude without overflow for INT64_MIN.
    uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Caps the padding, so a huge width in a format cannot build a huge string.
    if (minDigits > 64) minDigits = 64;
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string NumberFormat::Grouped(int64_t value, int decimals) const {
    const bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string out = GroupDigits(std::to_string(magnitude), *this);
    // A whole number has no fraction to round, so the decimals are zeros: 1234 with two decimals
    // is "1,234.00" in the invariant format.
    if (decimals > 0) out += DecimalSeparator + std::string(std::min(decimals, 15), '0');
    return negative ? "-" + out : out;
}

std::string NumberFormat::Grouped(double value, int decimals) const {
    // Handled first because to_chars would write letters here, which the digit code below would
    // group and round as if they were digits.
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E");
    if (decimals > 15) decimals = 15;
    // Round the shortest decimal text of the value, half away from zero, so 2.345 shows as
    // "2.35" the way it reads, not as its binary neighbour 2.34499...
    char buffer[512];
    // Fixed notation rules out an exponent, leaving digits and at most one point. The largest
    // double has 309 integer digits, so the buffer is big enough.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const size_t point = text.find('.');
    std::string integer = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    bool roundUp = false;
    if (static_cast<int>(fraction.size()) > decimals) {
        // The first dropped digit alone decides, because any digits after it cannot change a
        // half-away-from-zero result.
        roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
    } else {
        fraction.append(decimals - fraction.size(), '0');
    }
    if (roundUp) {
        // Integer and fraction are joined so that a carry can cross the point. 9.995 with two
        // decimals arrives as "999", turns into "000" and gets a leading 1; "1000" is then split
        // into "10" and "00".
        std::string all = integer + fraction;
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == '9') {
                all[i] = '0';
                continue;
            }
            ++all[i];
            break;
        }
        if (i < 0) all.insert(all.begin(), '1');
        integer = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    }
    std::string out = GroupDigits(integer, *this);
    if (decimals > 0) out += DecimalSeparator + fraction;
    // A value that rounds to zero loses its sign: -0.004 with two decimals gives "0.00", not
    // "-0.00".
    const bool zero = integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    return value < 0 && !zero ? "-" + out : out;
}

std::string NumberFormat::Plain(double value, bool single) const {
    if (!std::isfinite(value)) return Grouped(value, 0);
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0) return "0";
    char buffer[64];
    // A float has to be converted as a float: 0.1f widened to double would print as
    // 0.10000000149011612 instead of 0.1.
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    const size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, DecimalSeparator);
    return text;
}
