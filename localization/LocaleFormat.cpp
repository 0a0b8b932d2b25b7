/*
 * Scans table texts for placeholders and case tags and puts formatted arguments in place of the
 * placeholders. The two finders return byte ranges in the text they were given, so the ranges hold
 * only while that text is unchanged. Format walks the placeholder ranges from left to right,
 * copying the text between them and asking FormatValue for each argument. Case tags are only
 * located here; Format leaves them as they stand.
 */
#include "localization/LocaleFormat.h"

#include <cmath>
#include <limits>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "{index[:format]}" starting at text[at] == '{'; false when it is no placeholder.
bool ReadPlaceholder(std::string_view text, size_t at, LocaleFormat::Placeholder& out) {
    size_t i = at + 1;
    long long index = 0;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        index = index * 10 + (text[i] - '0');
        // Checked after each digit, so the long long cannot overflow however many digits follow:
        // "{2147483647}" is read, "{2147483648}" is refused.
        if (index > std::numeric_limits<int>::max()) return false;
        ++i, ++digits;
    }
    if (digits == 0 || i >= text.size()) return false;
    std::string format;
    if (text[i] == ':') {
        const size_t start = ++i;
        while (i < text.size() && text[i] != '}' && text[i] != '{') ++i;
        // An opening brace ends the format as a failure. In "{0:N0 {1}" the first brace is
        // therefore plain text, and the caller's scan still finds "{1}".
        if (i >= text.size() || text[i] != '}') return false;
        format.assign(text.substr(start, i - start));
    }
    if (text[i] != '}') return false;
    // The result is written only from here on, so a refused placeholder leaves out untouched.
    out.Begin = at;
    out.End = i + 1;
    out.Index = static_cast<int>(index);
    out.Format = std::move(format);
    return true;
}

// The decimals count of "N2" / "D3": the digits after the letter, or def when there are none.
bool ReadFormatDigits(std::string_view format, int def, int& out) {
    if (format.size() == 1) {
        out = def;
        return true;
    }
    int value = 0;
    for (size_t i = 1; i < format.size(); ++i) {
        if (!IsDigit(format[i])) return false;
        value = value * 10 + (format[i] - '0');
        // More than 99 digits is refused, which also keeps value from overflowing. "N100" is then
        // no known format and gives the plain value.
        if (value > 99) return false;
    }
    out = value;
    return true;
}
} // namespace

std::vector<LocaleFormat::Placeholder> LocaleFormat::FindPlaceholders(std::string_view text) {
    std::vector<Placeholder> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        Placeholder p;
        if (ReadPlaceholder(text, i, p)) {
            // The loop's ++i then lands just past the '}'. After a refusal the scan moves on by
            // one byte only, so "{{0}" yields the "{0}" at offset 1.
            i = p.End - 1;
            found.push_back(std::move(p));
        }
    }
    return found;
}

int LocaleFormat::MaxPlaceholderIndex(std::string_view text) {
    int max = -1;
    for (const auto& p : FindPlaceholders(text)) max = std::max(max, p.Index);
    return max;
}

std::vector<LocaleFormat::CaseTag> LocaleFormat::FindCaseTags(std::string_view text) {
    std::vector<CaseTag> tags;
    size_t i = 0;
    while ((i = text.find("<#", i)) != std::string_view::npos) {
        const size_t begin = i;
        // Just one digit is accepted, so a tag can name arguments 0 to 9 and "<#10:" is plain
        // text.
        if (i + 3 >= text.size() || !IsDigit(text[i + 2]) || text[i + 3] != ':') {
            i += 2;
            continue;
        }
        const size_t body = i + 4;
        const size_t close = text.find("#>", body);
        // With no "#>" after this point, no later "<#" could be closed either.
        if (close == std::string_view::npos) break;
        std::string_view forms = text.substr(body, close - body);
        // A line break or a new "<#" inside means this was not a tag.
        if (forms.find('\n') != std::string_view::npos || forms.find("<#") != std::string_view::npos) {
            // Steps past this "<#" only, so a proper tag that starts inside the rejected range is
            // still found.
            i += 2;
            continue;
        }
        CaseTag tag;
        tag.Begin = begin;
        tag.End = close + 2;
        tag.ArgIndex = text[i + 2] - '0';
        size_t start = 0;
        while (true) {
            const size_t semi = forms.find(';', start);
            // Empty forms are kept, because a form is picked by position: "a;;b" gives three
            // forms, and an empty body gives one empty form.
            tag.Forms.emplace_back(forms.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
            if (semi == std::string_view::npos) break;
            start = semi + 1;
        }
        tags.push_back(std::move(tag));
        i = close + 2;
    }
    return tags;
}

std::string LocaleFormat::FormatValue(const LocaleArg& arg, std::string_view format, const NumberFormat& numbers) {
    if (arg.GetKind() == LocaleArg::Kind::Text) return arg.Text();
    const bool integer = arg.GetKind() == LocaleArg::Kind::Integer;
    if (!format.empty()) {
        const char kind = format[0];
        int n = 0;
        if ((kind == 'N' || kind == 'n') && ReadFormatDigits(format, 2, n))
            return integer ? numbers.Grouped(arg.Integer(), n) : numbers.Grouped(arg.Real(), n);
        if ((kind == 'D' || kind == 'd') && ReadFormatDigits(format, 0, n)) {
            if (integer) return NumberFormat::Digits(arg.Integer(), n);
            // A whole decimal pads like an integer; a fraction is shown plainly.
            const double r = arg.Real();
            // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing. 3.0
            // takes this path; 2.5 falls through to the plain form.
            if (std::isfinite(r) && r == std::trunc(r) && std::fabs(r) < 9.0e15)
                return NumberFormat::Digits(static_cast<int64_t>(r), n);
        }
    }
    if (integer) return std::to_string(arg.Integer());
    return numbers.Plain(arg.Real(), arg.IsSingle());
}

std::string LocaleFormat::Format(std::string_view text, const LocaleArgs& args, const NumberFormat& numbers) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t copied = 0;
    for (const auto& p : FindPlaceholders(text)) {
        // copied stays put, so the skipped placeholder goes out with the next stretch of text.
        // "{0}/{2}" with the single argument 5 gives "5/{2}".
        if (p.Index < 0 || static_cast<size_t>(p.Index) >= args.size()) continue;
        out.append(text.substr(copied, p.Begin - copied));
        // The inserted text is not scanned again, so braces inside an argument stay as they are.
        out += FormatValue(args[p.Index], p.Format, numbers);
        copied = p.End;
    }
    out.append(text.substr(copied));
    return out;
}
