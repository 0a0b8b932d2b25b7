/*
 * Builds a key-to-entry table in which the case selection must be known before the texts that use
 * it. Init and LoadJson therefore empty the table, store the pattern key's entry first and then
 * add the rest, leaving out and reporting what cannot be used. They and both SetKey forms go
 * through Put, which compiles the expressions, makes the entry and stores it.
 */
#include "localization/LanguageData.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "localization/CaseSelection.h"

namespace {
constexpr const char* Tag = "LanguageData";
}

bool LanguageData::Put(const std::string& patternKey, const std::string& key, std::vector<std::string> variants,
                       bool isList, std::string* error) {
    if (key.empty()) {
        if (error) *error = "empty key";
        return false;
    }
    if (key == patternKey) {
        if (isList || variants.size() != 1) {
            if (error) *error = "the selection expressions must be one text";
            return false;
        }
        auto selection = CaseSelection::Parse(variants[0], error);
        if (!selection) return false;
        _selection = std::move(selection);
    }
    // The expressions' own entry is made without a selection, since its text is a pattern list.
    // Other entries get the selection in force now; replacing it later does not rebuild them.
    auto entry = StringData::Make(std::move(variants), isList, key == patternKey ? nullptr : _selection, error);
    if (!entry) return false;
    // A key already present is overwritten, so for duplicates in Init's list the last usable text
    // wins.
    _values.insert_or_assign(key, std::move(*entry));
    return true;
}

void LanguageData::Init(const std::string& patternKey, const std::vector<std::pair<std::string, std::string>>& list) {
    _values.clear();
    // Without this, a list that brings no expressions would go on using those of the previous
    // table.
    _selection.reset();
    // The expressions first, so that every key sees them whatever the list's order.
    for (const auto& [key, text] : list) {
        if (key != patternKey) continue;
        std::string error;
        if (!Put(patternKey, key, {text}, false, &error)) engine::Log::Error(Tag, key + ": " + error);
        // The first entry under patternKey decides, even if it was refused; further ones are
        // skipped by the loop below.
        break;
    }
    for (const auto& [key, text] : list) {
        if (key == patternKey) continue;
        std::string error;
        if (!Put(patternKey, key, {text}, false, &error)) engine::Log::Error(Tag, key + ": " + error);
    }
}

bool LanguageData::SetKey(const std::string& patternKey, const std::string& key, const std::string& text, std::string* error) {
    return Put(patternKey, key, {text}, false, error);
}

bool LanguageData::SetKey(const std::string& patternKey, const std::string& key, std::vector<std::string> variants,
                          std::string* error) {
    // Marked as a list even with a single variant, so Put refuses patternKey through this
    // overload.
    return Put(patternKey, key, std::move(variants), true, error);
}

bool LanguageData::LoadJson(std::string_view json, const std::string& patternKey, std::vector<std::string>* problems) {
    _values.clear();
    _selection.reset();
    auto note = [problems](std::string text) {
        if (problems) problems->push_back(std::move(text));
    };
    std::string parseError;
    auto root = engine::ParseJson(json, &parseError);
    if (!root || !root->is_object()) {
        note(root ? "the table is not a JSON object" : "not JSON: " + parseError);
        return false;
    }
    // The expressions first, whatever the member order.
    if (const engine::Json* patterns = engine::FindMember(*root, patternKey)) {
        std::string error;
        if (!patterns->is_string()) note(patternKey + ": the selection expressions must be one text");
        else if (!Put(patternKey, patternKey, {patterns->get<std::string>()}, false, &error)) note(patternKey + ": " + error);
    }
    for (auto it = root->begin(); it != root->end(); ++it) {
        const std::string& key = it.key();
        if (key == patternKey) continue;
        const engine::Json& value = it.value();
        std::vector<std::string> variants;
        bool isList = false;
        if (value.is_string()) {
            variants.push_back(value.get<std::string>());
        } else if (value.is_array()) {
            isList = true;
            // Starts false for an empty array, which is thereby refused like a list holding a
            // number; texts gathered before a bad item are dropped with it.
            bool allText = !value.empty();
            for (const auto& item : value) {
                if (!item.is_string()) {
                    allText = false;
                    break;
                }
                variants.push_back(item.get<std::string>());
            }
            if (!allText) {
                note(key + ": a list must hold one or more texts");
                continue;
            }
        } else {
            note(key + ": not a text or a list of texts");
            continue;
        }
        std::string error;
        if (!Put(patternKey, key, std::move(variants), isList, &error)) note(key + ": " + error);
    }
    // Members left out do not make the load fail; the caller learns of them through problems.
    return true;
}

StringData LanguageData::Get(const std::string& key) const {
    if (const StringData* found = Find(key)) return *found;
    return StringData::Missing(key);
}

// The pointer leads into _values: adding other keys keeps it valid, while Init and LoadJson clear
// the map and leave it dangling.
const StringData* LanguageData::Find(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

std::string LanguageData::GetRaw(const std::string& key) const {
    if (const StringData* found = Find(key)) return found->Value();
    return "[" + key + "]";
}

std::vector<std::string> LanguageData::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    // The map is ordered, so the keys come out sorted.
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}
