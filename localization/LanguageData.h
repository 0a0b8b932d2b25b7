#pragma once
// One language's string table: key -> entry. The entry under the table's pattern key holds
// the case selection expressions (see CaseSelection); a text with case tags becomes a case
// entry when the table has them.
//
// Table file (content/localization/<code>.json): one JSON object whose members are the keys;
// a member is a text, or a list of texts for keys whose text is picked at random
// (LocaleRandString):
//   { "case_patterns": "^-?1$;.*",
//     "level_text": "Level",
//     "praise_success": ["Well done!", "Great job!"] }
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localization/StringData.h"

class CaseSelection;

class LanguageData {
public:
    // Replaces the table with a key-text list; the selection expressions are the list's text
    // under patternKey (none when absent). Texts that cannot be used are left out and logged.
    void Init(const std::string& patternKey, const std::vector<std::pair<std::string, std::string>>& list);
    // Sets one key, taking the selection expressions from this table's own entry under
    // patternKey. Setting patternKey itself replaces the expressions for keys set later.
    // false (and nothing changes) when the text cannot be used; *error says why.
    bool SetKey(const std::string& patternKey, const std::string& key, const std::string& text, std::string* error = nullptr);
    bool SetKey(const std::string& patternKey, const std::string& key, std::vector<std::string> variants,
                std::string* error = nullptr);
    // Reads a table file's text (format above) into this table, replacing it. Members that
    // cannot be used (not a text or a list of texts, an empty list, a broken case tag) are
    // left out, each described in *problems. false when the text is not a JSON object; the
    // table is then empty.
    bool LoadJson(std::string_view json, const std::string& patternKey, std::vector<std::string>* problems = nullptr);

    // The entry, or for a missing key a plain entry reading "[key]".
    StringData Get(const std::string& key) const;
    const StringData* Find(const std::string& key) const;
    // The entry's text as written, or "[key]".
    std::string GetRaw(const std::string& key) const;
    bool Has(const std::string& key) const { return _values.count(key) != 0; }
    std::vector<std::string> Keys() const;
    size_t Count() const { return _values.size(); }
    // The case selection in force, or null.
    const CaseSelection* Selection() const { return _selection.get(); }

private:
    bool Put(const std::string& patternKey, const std::string& key, std::vector<std::string> variants, bool isList,
             std::string* error);

    std::map<std::string, StringData> _values;
    std::shared_ptr<const CaseSelection> _selection;
};
