#pragma once
// The letter grid under the answer row: the word's letters, seeded filler letters and the back
// tile at the end. The tile count comes from LetterSet by the word's letter count; the fillers
// are drawn with the seed hash(pack id) + the pack's current level, so a level shows the same
// letters on every visit, while their arrangement is shuffled anew each time.
//
// Tiles are named by position (Tile0, Tile1, ... in grid order; the back tile "Back"), so
// scripts address them as e.g. "Game/Chars/Tile3".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/LetterSet.h"
#include "gameplay/LetterTilePool.h"

namespace engine {
class GridLayoutGroup;
class Node;
class Tween;
} // namespace engine
class CharacterJacketController;
class SubtractiveRandom;
class TrashCharsController;
struct LetterContext;
struct Setting;

struct CharsSettings {
    int maxCountLettersInRow = 8;  // tutorial grids of fewer than twice this many letters use one row
    float animShuffleTime = 0.35f; // the visual shuffle, seconds
    float MaxCellSize = 104;       // the largest tile, canvas units

    // The values of the built-in settings record.
    static CharsSettings FromSetting(const Setting& setting);
};

class Chars {
public:
    // Builds the grid node `name` under parent (to be placed by the caller).
    static engine::GridLayoutGroup& BuildGrid(engine::Node& parent, const std::string& name = "Chars");
    // The same on an existing node (the game screen's "Chars" area).
    static engine::GridLayoutGroup& BuildGridIn(engine::Node& node);

    // `shuffleRandom`: the run's shared shuffle generator (a clock-seeded one when null).
    // `currentLevelPack(packId)`: the pack's normal current level (also during a repeated
    // passage). `currentLanguage()`: the content language.
    Chars(engine::GridLayoutGroup& grid, TrashCharsController& trashChars, LetterTileSource tiles,
          std::shared_ptr<LetterContext> context, std::shared_ptr<SubtractiveRandom> shuffleRandom,
          std::function<int(const std::string& packId)> currentLevelPack,
          std::function<std::string()> currentLanguage, CharsSettings settings = {});
    ~Chars();
    Chars(const Chars&) = delete;
    Chars& operator=(const Chars&) = delete;

    // Number of letter tiles by letter count; replaced on remote-configuration updates.
    ::LetterSet LetterSet;

    // Builds the grid for a word of pack `id`; `tutorial` asks for the word's letters only.
    void SetWord(std::string_view word, const std::string& id, bool tutorial);
    // Replays a stored open-letter string into the answer row: for each 't' at i, the first
    // unpressed tile with the word's character i goes into slot i, locked, silently. A string
    // that does not fit the word opens nothing.
    void SetCharsCountOpen(std::string_view openChars);
    // A hint: moves a tile with the word's character `indexChar` into slot `indexChar`,
    // locked; with durationMoment the tile moves at once.
    void OnClickChar(int indexChar, bool durationMoment, bool sound);
    // Filler-mark bookkeeping before a tapped tile moves: a filler tile hands its mark to the
    // first unpressed word-letter tile with the same letter.
    void ChangePlaces(CharacterJacketController& tile);
    // Shuffles the tiles and moves them to their new cells over animShuffleTime; ignored
    // while a shuffle runs.
    void ShuffleHard(std::function<void()> completeCallback);
    bool IsShuffling() const;
    // Every letter tile back to the pool (a running shuffle is stopped); the back tile stays.
    void Clear();
    // Every letter tile back into the grid in list order, the back tile last.
    void ResetChars();

    const std::vector<CharacterJacketController*>& GetChars() const { return _bottomJacketControllers; }
    CharacterJacketController* BackTile() const { return _back; }
    // The word's letters only, and the whole word, upper-cased.
    const std::u32string& GetWord() const { return _word; }
    const std::u32string& GetOriginalWord() const { return _originalWord; }
    // The letters of the last SetWord before the shuffle: the word's letters, then the fillers.
    const std::u32string& DrawnLetters() const { return _drawn; }
    int Rows() const { return _rows; }

private:
    void LayoutCells();
    void FinishShuffle();
    void RenameTiles();

    engine::GridLayoutGroup* _grid;
    engine::Node* _gridElement;
    TrashCharsController* _trashChars;
    LetterTileSource _tiles;
    std::shared_ptr<LetterContext> _context;
    std::shared_ptr<SubtractiveRandom> _shuffleRandom;
    std::function<int(const std::string&)> _currentLevelPack;
    std::function<std::string()> _currentLanguage;
    CharsSettings _settings;
    std::vector<CharacterJacketController*> _bottomJacketControllers;
    CharacterJacketController* _back = nullptr;
    std::u32string _word, _originalWord, _drawn;
    int _rows = 2;
    std::shared_ptr<engine::Tween> _shuffleSequence;
    std::function<void()> _shuffleCallback;
};
