#pragma once
// The text side of the string tables, written as small scanners rather than regular
// expressions: std::regex reads bytes, so Cyrillic or accented letters in a case form would
// not be letters to it, and a greedy placeholder pattern would swallow "{0:N0} ... {1}" as one
// placeholder.
//
// Placeholder: "{" index [":" format] "}", index a decimal number, format any text without
// braces ("{0}", "{1:N0}", "{2:D2}").
// Case tag: "<#" digit ":" forms "#>", forms separated by ';' and free of "#>" and line
// breaks; they may hold any UTF-8 letters ("<#0:монета;монеты;монет#>"). The digit names the
// argument whose number picks the form.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocaleArg.h"
#include "localization/NumberFormat.h"

class LocaleFormat {
public:
    struct Placeholder {
        size_t Begin = 0, End = 0; // byte range in the text, End past the '}'
        int Index = 0;
        std::string Format;        // after the colon; empty when none
    };
    struct CaseTag {
        size_t Begin = 0, End = 0; // byte range in the text, End past the "#>"
        int ArgIndex = 0;
        std::vector<std::string> Forms;
    };

    // Every placeholder in order. An index too large for an int is not a placeholder.
    static std::vector<Placeholder> FindPlaceholders(std::string_view text);
    // The largest placeholder index, -1 when there is none.
    static int MaxPlaceholderIndex(std::string_view text);
    // Every case tag in order; text that only looks like the start of one is plain text.
    static std::vector<CaseTag> FindCaseTags(std::string_view text);

    // Composite formatting: each placeholder whose index has an argument is replaced by that
    // argument formatted by its format; placeholders without an argument, and every other
    // brace, stay as written.
    static std::string Format(std::string_view text, const LocaleArgs& args,
                              const NumberFormat& numbers = NumberFormat::Invariant());
    // One argument under a format: "D<n>" and "N<n>" (either case; N without digits has 2
    // decimals) for numbers; anything else, and any format on a text, gives the plain value.
    static std::string FormatValue(const LocaleArg& arg, std::string_view format, const NumberFormat& numbers);
};
