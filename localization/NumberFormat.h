#pragma once
// How a language writes numbers: the thousands separator, the decimal separator and from how
// many integer digits on the thousands are grouped (Spanish leaves 4-digit numbers whole).
// Used by the "{0:N0}" and "{0:D2}" formats of the string tables; there is no <format> in
// our compiler, so these are written out here.
#include <cstdint>
#include <string>

#include "localization/SystemLanguage.h"

class NumberFormat {
public:
    std::string GroupSeparator = ",";
    std::string DecimalSeparator = ".";
    int MinGroupingDigits = 4; // integer part needs this many digits before it is grouped

    // Culture-free: "1,234.5".
    static NumberFormat Invariant();
    // The conventions of one of the game's languages; other languages get Invariant().
    static NumberFormat ForLanguage(SystemLanguage language);

    // "D<n>": the whole number with at least n digits, zero-padded after the sign ("-07").
    static std::string Digits(int64_t value, int minDigits);
    // "N<n>": grouped integer part and exactly n decimals, rounded half away from zero.
    std::string Grouped(double value, int decimals) const;
    std::string Grouped(int64_t value, int decimals) const;
    // A decimal without a format: shortest round-trip digits, this language's decimal
    // separator, no grouping ("2,5" in German).
    std::string Plain(double value, bool single) const;
};
