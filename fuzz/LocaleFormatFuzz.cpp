// Feeds arbitrary text to the string tables' placeholder and case-tag scanners and to the
// composite formatter, with numbers, decimals and texts as arguments (the extremes included)
// and the text itself also used as one argument's format. Found placeholders and tags must
// lie in the text in order and look as documented.
#include "FuzzSupport.h"
#include "localization/LocaleFormat.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

const LocaleArgs& Args() {
    static const LocaleArgs args = {
        LocaleArg(int64_t{-1234567}),
        LocaleArg(2.5),
        LocaleArg("word"),
        LocaleArg(std::numeric_limits<int64_t>::min()),
        LocaleArg(std::numeric_limits<int64_t>::max()),
        LocaleArg(1e300),
        LocaleArg(-std::numeric_limits<double>::infinity()),
        LocaleArg(std::numeric_limits<double>::quiet_NaN()),
        LocaleArg(0.1f),
        LocaleArg(int64_t{0}),
    };
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);

    const auto placeholders = LocaleFormat::FindPlaceholders(text);
    int maxIndex = -1;
    size_t end = 0;
    for (const auto& p : placeholders) {
        if (p.Begin < end || p.End <= p.Begin || p.End > text.size()) std::abort();
        if (text[p.Begin] != '{' || text[p.End - 1] != '}' || p.Index < 0) std::abort();
        end = p.End;
        if (p.Index > maxIndex) maxIndex = p.Index;
    }
    if (LocaleFormat::MaxPlaceholderIndex(text) != maxIndex) std::abort();

    end = 0;
    for (const auto& tag : LocaleFormat::FindCaseTags(text)) {
        if (tag.Begin < end || tag.End <= tag.Begin + 4 || tag.End > text.size()) std::abort();
        if (text.substr(tag.Begin, 2) != "<#" || text.substr(tag.End - 2, 2) != "#>") std::abort();
        if (tag.ArgIndex < 0 || tag.ArgIndex > 9 || tag.Forms.empty()) std::abort();
        end = tag.End;
    }

    static const NumberFormat formats[] = {NumberFormat::Invariant(), NumberFormat::ForLanguage(SystemLanguage::German),
                                           NumberFormat::ForLanguage(SystemLanguage::Russian),
                                           NumberFormat::ForLanguage(SystemLanguage::Spanish)};
    for (const NumberFormat& numbers : formats) {
        (void)LocaleFormat::Format(text, Args(), numbers);
        (void)LocaleFormat::Format(text, {}, numbers);
    }
    // The text as a format of its own: what a placeholder's format part may hold. Kept short,
    // as a format is, so that a run stays fast.
    if (size <= 64)
        for (const LocaleArg& arg : Args()) (void)LocaleFormat::FormatValue(arg, text, NumberFormat::Invariant());
    return 0;
}
