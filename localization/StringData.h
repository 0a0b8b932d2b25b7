#pragma once
// One entry of a string table: its text, or its variants when the table gives a list (texts
// that LocaleRandString picks from), and, for a text with case tags, the forms to choose
// from. Case forms are put in at their tags' places when the entry is viewed; the rest of
// the text is formatted with the caller's arguments. (Putting them in as extra placeholders
// after the text's own would mis-pick as soon as a caller passed one argument too many or too
// few.)
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localization/LocaleArg.h"
#include "localization/NumberFormat.h"

class CaseSelection;

class StringData {
public:
    // An entry from its variants (a plain text is one variant). Fails, with the reason in
    // *error, when there is no variant, a variant holds a case tag but the table has no
    // selection, or a tag's form count differs from the selection's expression count.
    static std::optional<StringData> Make(std::vector<std::string> variants, bool isList,
                                          std::shared_ptr<const CaseSelection> selection, std::string* error = nullptr);
    // The entry shown for a key the table lacks: "[key]".
    static StringData Missing(const std::string& key);

    // The text as written; variants joined by ';'.
    const std::string& Value() const { return _value; }
    bool IsCase() const;
    // Written as a list of variants in the table.
    bool IsList() const { return _isList; }
    size_t VariantCount() const { return _variants.size(); }
    const std::string& Variant(size_t index) const { return _variants[index].Source; }

    // One variant with the arguments applied. Without arguments a plain text is returned as
    // it is (braces stay); a text with case tags then fails, as it does when the argument a
    // tag names is missing or matches no selection expression ("Can't identify case.").
    std::optional<std::string> View(size_t variant, const LocaleArgs& args, const NumberFormat& numbers,
                                    std::string* error = nullptr) const;
    // Every variant viewed, joined by ';'.
    std::optional<std::string> View(const LocaleArgs& args, const NumberFormat& numbers, std::string* error = nullptr) const;

private:
    struct Case {
        int ArgIndex = 0;
        std::vector<std::string> Forms;
    };
    struct Piece {
        std::string Text;   // literal text, formatted with the arguments
        int CaseIndex = -1; // or the case whose form goes here
    };
    struct VariantData {
        std::string Source;
        std::vector<Piece> Pieces;
        std::vector<Case> Cases;
    };

    std::vector<VariantData> _variants;
    std::shared_ptr<const CaseSelection> _selection;
    std::string _value;
    bool _isList = false;
};
