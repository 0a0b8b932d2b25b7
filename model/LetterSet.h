#pragma once
// The number of letter tiles (word letters plus fillers) by the word's letter count, as the
// JSON object of the remote value: keys are letter counts in decimal, values numbers or
// numeric strings. Members keep their written order; a count without a key takes the last
// member's value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LetterSet {
public:
    // Largest tile count accepted from outside: the grid has two rows and a tile must stay
    // big enough to tap.
    static constexpr int32_t MaxTileCount = 60;
    // Keys "2" to "10", each mapped to 19 tiles.
    static constexpr const char* DefaultJson =
        R"({"2":"19","3":"19","4":"19","5":"19","6":"19","7":"19","8":"19","9":"19","10":"19"})";

    // The built-in table (DefaultJson).
    LetterSet();

    // A table from JSON text, or nullopt with a reason: not JSON, not an object, empty, or a
    // value that is no integer from 0 to MaxTileCount.
    static std::optional<LetterSet> Parse(std::string_view json, std::string* error = nullptr);
    // Takes a new table from JSON text; bad text keeps the table in force, is logged and
    // gives false.
    bool Update(std::string_view json);

    // Tile count for a letter count: the member with that decimal key, else the last member.
    int32_t TileCount(int letterCount) const;
    const std::vector<std::pair<std::string, int32_t>>& Entries() const { return _entries; }

private:
    explicit LetterSet(std::vector<std::pair<std::string, int32_t>> entries) : _entries(std::move(entries)) {}
    std::vector<std::pair<std::string, int32_t>> _entries;
};
