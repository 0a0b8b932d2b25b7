/*
 * Splits the pattern text at each ';', compiles the pieces in order and later maps a number text
 * to the index of a matching piece. Parse hands out a selection only when every piece compiled, so
 * Select never meets a partial list.
 */
#include "localization/CaseSelection.h"

#include <regex>

struct CaseSelection::Impl {
    std::vector<std::regex> Expressions;
};

CaseSelection::CaseSelection() : _impl(std::make_unique<Impl>()) {}
CaseSelection::~CaseSelection() = default;

std::shared_ptr<const CaseSelection> CaseSelection::Parse(std::string_view patterns, std::string* error) {
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<CaseSelection> selection(new CaseSelection());
    selection->_source = std::string(patterns);
    if (patterns.empty()) {
        if (error) *error = "no selection expressions";
        return nullptr;
    }
    size_t start = 0;
    while (true) {
        const size_t semi = patterns.find(';', start);
        std::string expression(patterns.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        // Catches ";;" as well as a leading or trailing ';': "a;" yields "a" and an empty piece.
        if (expression.empty()) {
            if (error) *error = "empty selection expression";
            return nullptr;
        }
        try {
            selection->_impl->Expressions.emplace_back(expression, std::regex::ECMAScript | std::regex::optimize);
        } catch (const std::regex_error& e) {
            if (error) *error = "bad selection expression \"" + expression + "\": " + e.what();
            return nullptr;
        }
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return selection;
}

size_t CaseSelection::Count() const { return _impl->Expressions.size(); }

std::optional<size_t> CaseSelection::Select(std::string_view value) const {
    // Values are number texts; anything long is no number (and keeps the matcher's
    // recursion short).
    if (value.size() > 64) return std::nullopt;
    const std::string text(value);
    // Counts down from the last index. With the English pair, "-1" fails expression 1 and matches
    // 0, giving form 0. The search is unanchored, so expressions need their own ^ and $.
    for (size_t i = _impl->Expressions.size(); i-- > 0;)
        if (std::regex_search(text, _impl->Expressions[i])) return i;
    return std::nullopt;
}
