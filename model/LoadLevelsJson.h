#pragma once
// Reads a pack's levels file ({data}/{packId}/levels.json) and makes its levels one at a time.
//
// The file is one JSON object whose "levels" array lists, in play order, objects with
// "name_card" (the picture's name, without ".jpg") and "word" (language code -> word).
// Outside input, so nothing here throws:
// - a missing, unreadable or malformed file logs one line and yields a pack with no levels,
//   so the level flow ends the pack at once;
// - an entry that is not an object or has no string "name_card" gives no level for its
//   number (the level flow ends the pack there);
// - a level without a word in the current language logs one line and falls back to the
//   "en" word, then to the first non-empty word in the file's order; with no word at all it
//   gives no level.
#include "model/Level.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LoadLevelsJson {
public:
    // Name of the levels file in the pack folder (without its ".json").
    static constexpr const char* Levels = "levels";
    static constexpr const char* FallbackLanguage = "en";

    // The current content language ("en", "ru", ...), asked each time a level is made so that
    // a language change takes effect at the next level.
    using LanguageSource = std::function<std::string()>;

    struct LevelData {
        bool IsObject = false;                                    // the entry was a JSON object
        std::optional<std::string> name_card;                     // set when "name_card" is a string
        std::vector<std::pair<std::string, std::string>> word;    // string members of "word", in file order
        bool HasWordObject = false;                               // "word" was an object
    };
    struct PackData {
        std::vector<LevelData> levels;
    };

    // Reads {data}/{path}/levels.json at once; path is the pack id.
    LoadLevelsJson(const std::string& path, LanguageSource language);
    // The same from a text already in hand (event packs, tests); source names it in logs.
    static LoadLevelsJson FromText(std::string_view text, LanguageSource language, std::string source = "levels");

    // The level of that number, or none when it is out of range or the entry is unusable.
    std::optional<Level> LoadLevel(int numberLevel) const;

    // Entries in the file (including unusable ones); 0 when the file could not be read.
    int Count() const { return static_cast<int>(_packData.levels.size()); }
    // False when the file was missing or malformed; Error() then says why.
    bool IsLoaded() const { return _loaded; }
    const std::string& Error() const { return _error; }

    // Parses a levels-file text; false and a reason in *error when it is not a JSON object
    // with a "levels" array. Shared with the pack validator so both read a file the same way.
    static bool ParsePackData(std::string_view text, PackData* data, std::string* error);

private:
    LoadLevelsJson(LanguageSource language, std::string source);
    void Load(std::string_view text);
    std::optional<Level> GetLevel(int number) const;

    LanguageSource _language;
    std::string _source;
    PackData _packData;
    bool _loaded = false;
    std::string _error;
};
