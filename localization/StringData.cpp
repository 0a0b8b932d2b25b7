/*
 * Turns table texts into entries that can be viewed with arguments. Make cuts each variant once
 * into literal pieces and case tags and checks the tags against the table's selection. View then
 * walks the pieces in order, formatting the literals and putting in the form the selection picks
 * for the tag's argument. Failures come back as an empty optional, with the reason in *error if
 * the caller gave one.
 */
#include "localization/StringData.h"

#include "localization/CaseSelection.h"
#include "localization/LocaleFormat.h"

namespace {
constexpr const char* CaseError = "Can't identify case.";

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
} // namespace

std::optional<StringData> StringData::Make(std::vector<std::string> variants, bool isList,
                                           std::shared_ptr<const CaseSelection> selection, std::string* error) {
    if (variants.empty()) {
        SetError(error, "no text");
        return std::nullopt;
    }
    StringData data;
    data._isList = isList;
    bool anyCase = false;
    for (size_t v = 0; v < variants.size(); ++v) {
        VariantData variant;
        variant.Source = std::move(variants[v]);
        const auto tags = LocaleFormat::FindCaseTags(variant.Source);
        // End of the text already cut into pieces. For a ten-character source with a tag from 4 to
        // 7, the pieces are characters 0 to 3, the case, and characters 7 to 9.
        size_t copied = 0;
        for (const auto& tag : tags) {
            if (!selection) {
                SetError(error, "case tag without selection expressions");
                return std::nullopt;
            }
            // Select's result is used as an index into Forms, so each expression needs its own
            // form.
            if (tag.Forms.size() != selection->Count()) {
                SetError(error, "case tag with " + std::to_string(tag.Forms.size()) + " forms, the table selects among " +
                                    std::to_string(selection->Count()));
                return std::nullopt;
            }
            if (tag.Begin > copied) variant.Pieces.push_back({variant.Source.substr(copied, tag.Begin - copied), -1});
            // Takes the index the case will have, so it must run before the case is added on the
            // next line.
            variant.Pieces.push_back({{}, static_cast<int>(variant.Cases.size())});
            variant.Cases.push_back({tag.ArgIndex, tag.Forms});
            copied = tag.End;
        }
        // An empty text still gets one empty piece; a text ending in a tag gets no extra one.
        if (copied < variant.Source.size() || variant.Pieces.empty())
            variant.Pieces.push_back({variant.Source.substr(copied), -1});
        anyCase = anyCase || !variant.Cases.empty();
        if (v) data._value += ';';
        data._value += variant.Source;
        data._variants.push_back(std::move(variant));
    }
    // Stored only when a tag needs it, since IsCase tells case entries by this pointer. The move
    // waits until the loop has finished using the selection.
    if (anyCase) data._selection = std::move(selection);
    return data;
}

StringData StringData::Missing(const std::string& key) {
    return *Make({"[" + key + "]"}, false, nullptr);
}

bool StringData::IsCase() const { return _selection != nullptr; }

std::optional<std::string> StringData::View(size_t index, const LocaleArgs& args, const NumberFormat& numbers,
                                            std::string* error) const {
    if (index >= _variants.size()) {
        SetError(error, "no such variant");
        return std::nullopt;
    }
    const VariantData& variant = _variants[index];
    if (variant.Cases.empty() && args.empty()) return variant.Source;
    std::string out;
    for (const Piece& piece : variant.Pieces) {
        if (piece.CaseIndex < 0) {
            // Only literals are formatted. A chosen form is added as written, so braces in it are
            // not treated as placeholders.
            out += args.empty() ? piece.Text : LocaleFormat::Format(piece.Text, args, numbers);
            continue;
        }
        const Case& c = variant.Cases[piece.CaseIndex];
        if (c.ArgIndex < 0 || static_cast<size_t>(c.ArgIndex) >= args.size()) {
            SetError(error, std::string(CaseError) + " No argument " + std::to_string(c.ArgIndex) + ".");
            return std::nullopt;
        }
        // The invariant text keeps the choice of form independent of the separators of the
        // language in numbers.
        const std::string value = args[c.ArgIndex].InvariantText();
        const auto form = _selection->Select(value);
        if (!form || *form >= c.Forms.size()) {
            SetError(error, std::string(CaseError) + " Value \"" + value + "\".");
            return std::nullopt;
        }
        out += c.Forms[*form];
    }
    return out;
}

std::optional<std::string> StringData::View(const LocaleArgs& args, const NumberFormat& numbers, std::string* error) const {
    std::string out;
    for (size_t i = 0; i < _variants.size(); ++i) {
        auto one = View(i, args, numbers, error);
        // One failing variant fails the whole view; no partial text is returned.
        if (!one) return std::nullopt;
        if (i) out += ';';
        out += *one;
    }
    return out;
}
