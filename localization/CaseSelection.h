#pragma once
// A table's case selection: one regular expression per form position, written in the table
// as one text with the expressions separated by ';' (English "^-?1$;^(?!-?1$).*": form 0 for
// one, form 1 for everything else). The expressions test the culture-free text of a number
// (ASCII digits), never the forms, so a byte-wise matcher is right here.
//
// The last expression that matches picks the form. The shipped tables write expressions that
// exclude each other (the catch-all says "none of the above" with a negative look-ahead), so
// any number matches at most one and the order cannot change a form.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CaseSelection {
public:
    // Parses and compiles the list; nullptr and a reason in *error when it is empty or an
    // expression does not compile.
    static std::shared_ptr<const CaseSelection> Parse(std::string_view patterns, std::string* error = nullptr);
    ~CaseSelection();

    size_t Count() const;
    const std::string& Source() const { return _source; }
    // The form position for a value text, nullopt when no expression matches.
    std::optional<size_t> Select(std::string_view value) const;

private:
    struct Impl;
    CaseSelection();
    std::string _source;
    std::unique_ptr<Impl> _impl;
};
