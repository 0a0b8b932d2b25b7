/*
 * Fills the letter grid for a word, sizes its cells, sends letters to the answer row for hints and
 * stored progress, and shuffles the tiles. SetWord comes first and takes tiles from the pool;
 * Clear gives them back, while the back tile is taken once and kept. Letters are not placed here:
 * a click is made on the tile and the context's handler receives it. The tile list and the child
 * order in the grid must agree, with the back tile last. During an animated shuffle the grid's
 * layout is off and a tween moves the tiles.
 */
#include "gameplay/Chars.h"

#include <algorithm>
#include <cmath>

#include "engine/GridLayoutGroup.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "gameplay/AnswerRules.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/CollectionExtension.h"
#include "gameplay/LetterContext.h"
#include "gameplay/PackAnswerRules.h"
#include "gameplay/StringHash.h"
#include "gameplay/TrashCharsController.h"
#include "model/Setting.h"
#include "model/Utf8Text.h"

using State = CharacterJacketController::StateCharacter;

CharsSettings CharsSettings::FromSetting(const Setting& setting) {
    CharsSettings s;
    s.maxCountLettersInRow = setting.maxCountLettersInRow;
    s.animShuffleTime = setting.gameSettings.animShuffleTime;
    return s;
}

engine::GridLayoutGroup& Chars::BuildGrid(engine::Node& parent, const std::string& name) {
    return BuildGridIn(parent.AddChild(name));
}

engine::GridLayoutGroup& Chars::BuildGridIn(engine::Node& node) {
    auto& grid = node.AddComponent<engine::GridLayoutGroup>();
    grid.SetSpacing(engine::Vec2{8, 12});
    grid.SetChildAlignment(engine::LayoutGroup::Alignment::MiddleCenter);
    return grid;
}

Chars::Chars(engine::GridLayoutGroup& grid, TrashCharsController& trashChars, LetterTileSource tiles,
             std::shared_ptr<LetterContext> context, std::shared_ptr<SubtractiveRandom> shuffleRandom,
             std::function<int(const std::string&)> currentLevelPack, std::function<std::string()> currentLanguage,
             CharsSettings settings)
    : _grid(&grid), _gridElement(&grid.GetNode()), _trashChars(&trashChars), _tiles(std::move(tiles)),
      _context(std::move(context)), _shuffleRandom(std::move(shuffleRandom)),
      _currentLevelPack(std::move(currentLevelPack)), _currentLanguage(std::move(currentLanguage)),
      _settings(settings) {
    if (!_shuffleRandom) _shuffleRandom = CollectionExtension::CreateTimeSeeded();
    _grid->SetStartAxis(engine::GridLayoutGroup::Axis::Horizontal);
    _grid->SetStartCorner(engine::GridLayoutGroup::Corner::UpperLeft);
}

Chars::~Chars() {
    // The tween's completion calls back into this object, so it must not outlive it.
    if (_shuffleSequence) _shuffleSequence->Kill();
}

void Chars::SetWord(std::string_view word, const std::string& id, bool tutorial) {
    if (!_bottomJacketControllers.empty() || IsShuffling()) Clear();
    _grid->SetEnabled(true);
    // Kept whole, because slot indexes from hints and stored progress point into it; the tiles are
    // made from _word.
    _originalWord = Utf8Text::ToUpper(word);
    _word = PackAnswerRules::GridLetters(word);

    const int letters = static_cast<int>(_word.size());
    const int decoys = PackAnswerRules::Decoys(letters, LetterSet);
    std::u32string list = _word;
    if (!tutorial && decoys > 0) {
        const int level = _currentLevelPack ? _currentLevelPack(id) : 0;
        const std::string language = _currentLanguage ? _currentLanguage() : std::string("en");
        // The fillers are drawn from this seed, taken from the id and the level, and from the
        // language; the order of the tiles comes from the shuffle generator instead.
        const int32_t seed = StringHash::LevelSeed(id, level);
        list += _trashChars->CurrentCharGetter().GetChars(decoys, seed, language);
    }
    _drawn = list;
    CollectionExtension::Shuffle(list, *_shuffleRandom);
    // Integer division matters in a tutorial: with a limit of 4, seven letters give 3 and stay in
    // one row, eight give 4 and take two.
    _rows = tutorial ? (letters / 2 < _settings.maxCountLettersInRow ? 1 : 2) : 2;

    // A tile uses up one matching letter of the word, and a tile that finds no match is a filler.
    // For the letters A, B, A and a drawn A, the third A in shuffled order is flagged.
    std::u32string working = _word;
    for (char32_t c : list) {
        CharacterJacketController& tile = _tiles.Pop();
        tile.SetParent(*_gridElement);
        tile.SetCharacter(c);
        tile.SetStateCharacter(State::Chars);
        if (const auto at = working.find(c); at != std::u32string::npos) working.erase(at, 1);
        else tile.CharRandom = true;
        _bottomJacketControllers.push_back(&tile);
    }
    if (!_back) {
        _back = &_tiles.Pop();
        _back->GetNode().SetName("Back");
        _back->SetParent(*_gridElement);
        _back->SetStateCharacter(State::Back);
    } else {
        _back->GetNode().SetActive(true);
        _back->SetParent(*_gridElement);
        _back->SetAsLastSibling();
        _back->Show();
    }
    RenameTiles();
    LayoutCells();
}

void Chars::LayoutCells() {
    const int cells = static_cast<int>(_bottomJacketControllers.size()) + (_back ? 1 : 0);
    const int rows = std::max(_rows, 1);
    // Rounded up: 13 cells in 2 rows need 7 columns.
    const int columns = std::max((cells + rows - 1) / rows, 1);
    engine::LayoutGroup::ForceRebuild(*_gridElement);
    const engine::Vec2 size = _gridElement->Size();
    const auto& pad = _grid->Padding();
    const engine::Vec2 spacing = _grid->Spacing();
    const float byWidth = (size.x - pad.Left - pad.Right - spacing.x * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float byHeight = (size.y - pad.Top - pad.Bottom - spacing.y * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    // The tightest limit wins, rounded down so the cells still fit. A width of 600 without
    // padding, 7 columns and gaps of 8 leave 552 / 7, so 78 if the height and MaxCellSize allow
    // it.
    const float cell = std::floor(std::max(1.f, std::min({byWidth, byHeight, _settings.MaxCellSize})));
    _grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedRowCount, rows);
    _grid->SetCellSize({cell, cell});
    for (CharacterJacketController* tile : _bottomJacketControllers) tile->SetSize(cell, cell);
    if (_back) _back->SetSize(cell, cell);
    _grid->Rebuild();
}

void Chars::RenameTiles() {
    for (size_t i = 0; i < _bottomJacketControllers.size(); ++i)
        _bottomJacketControllers[i]->GetNode().SetName("Tile" + std::to_string(i));
}

// --- letters into the row ---------------------------------------------------------------------

void Chars::SetCharsCountOpen(std::string_view openChars) {
    const auto open = AnswerRules::ParseOpenString(openChars, _originalWord.size());
    if (!open) {
        engine::Log::Write("Chars", "stored open letters \"" + std::string(openChars.substr(0, 64)) +
                                        "\" do not fit the word; no letter opened");
        return;
    }
    for (size_t i = 0; i < open->size(); ++i) {
        if (!(*open)[i]) continue;
        const char32_t c = _originalWord[i];
        if (!Utf8Text::IsLetter(c)) continue;
        for (CharacterJacketController* tile : _bottomJacketControllers) {
            // Pressed tiles are skipped and the click below presses this one, so a word with two
            // equal letters opens two different tiles.
            if (tile->GetChar() != c || tile->CharPressed) continue;
            const bool sound = tile->SoundActivityChars;
            tile->SoundActivityChars = false;
            tile->OnClickCharacter(true, static_cast<int>(i), true, false);
            tile->SoundActivityChars = sound;
            break;
        }
    }
}

void Chars::OnClickChar(int indexChar, bool durationMoment, bool sound) {
    if (indexChar < 0 || indexChar >= static_cast<int>(_originalWord.size())) return;
    const char32_t c = _originalWord[static_cast<size_t>(indexChar)];
    CharacterJacketController* chosen = nullptr;
    CharacterJacketController* lastPressed = nullptr;
    // A free tile is preferred; otherwise the last pressed one whose slot is not locked is used.
    // If there is neither, nothing happens.
    for (CharacterJacketController* tile : _bottomJacketControllers) {
        if (tile->GetChar() != c) continue;
        if (!tile->CharPressed) {
            chosen = tile;
            break;
        }
        // A tile whose letter is locked in another slot stays where it is.
        CharacterJacketController* holder = tile->Holder();
        if (!(holder && holder->ActivityBlock)) lastPressed = tile;
    }
    if (!chosen && lastPressed) {
        // Every such tile is in the row: take the last one back from its slot first, so one
        // tile never shows in two places.
        chosen = lastPressed;
        if (CharacterJacketController* holder = chosen->Holder()) holder->SendBackSilently();
    }
    if (!chosen) return;
    const bool soundBefore = chosen->SoundActivityChars;
    chosen->SoundActivityChars = sound;
    // A tile just sent back may still be growing and keeps CharPressed until that ends; the click
    // would be refused without this.
    chosen->CharPressed = false;
    // A duration of 0 makes the tile's hiding immediate. After the click the default is restored,
    // not a time set earlier.
    if (durationMoment) chosen->SetDuration(0);
    chosen->OnClickCharacter(true, indexChar, true, false);
    if (durationMoment) chosen->DurationDefault();
    chosen->SoundActivityChars = soundBefore;
}

void Chars::ChangePlaces(CharacterJacketController& tile) {
    if (!tile.CharRandom) return;
    for (CharacterJacketController* other : _bottomJacketControllers) {
        if (other == &tile || other->GetChar() != tile.GetChar() || other->CharRandom || other->CharPressed) continue;
        // The flag changes owner and the number of fillers stays the same. Without a free equal
        // tile the flag stays where it is.
        other->CharRandom = true;
        tile.CharRandom = false;
        return;
    }
}

// --- shuffle ----------------------------------------------------------------------------------

bool Chars::IsShuffling() const { return _shuffleSequence && _shuffleSequence->IsActive(); }

void Chars::ShuffleHard(std::function<void()> completeCallback) {
    if (IsShuffling()) return;
    _grid->Rebuild();
    std::vector<engine::Vec2> cells;
    cells.reserve(_bottomJacketControllers.size());
    // Positions are taken in the old order and the list is shuffled next, so cells[i] is where the
    // new tile i must go: if A, B, C becomes C, A, B, then C moves from the third cell to the
    // first.
    for (CharacterJacketController* tile : _bottomJacketControllers) cells.push_back(tile->GetNode().AnchoredPosition());
    CollectionExtension::Shuffle(_bottomJacketControllers, *_shuffleRandom);
    // Otherwise the grid could put the tiles back into their cells during the animation.
    _grid->SetEnabled(false);
    _shuffleCallback = std::move(completeCallback);

    std::vector<engine::Node*> nodes;
    std::vector<engine::Vec2> from;
    for (CharacterJacketController* tile : _bottomJacketControllers) {
        nodes.push_back(&tile->GetNode());
        from.push_back(tile->GetNode().AnchoredPosition());
    }
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens || _settings.animShuffleTime <= 0) {
        FinishShuffle();
        return;
    }
    _shuffleSequence = tweens->To(0.f, 1.f, _settings.animShuffleTime, [nodes, from, cells](float t) {
        for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->SetAnchoredPosition(engine::Vec2::Lerp(from[i], cells[i], t));
    });
    _shuffleSequence->SetEase(engine::Ease::InOutQuad)
        ->SetOwner(_gridElement->Lifetime())
        ->OnComplete([this] { FinishShuffle(); });
}

void Chars::FinishShuffle() {
    // SetParent appends, so going through the list makes the child order match it; the rebuild
    // then leaves the tiles where the animation ended.
    for (CharacterJacketController* tile : _bottomJacketControllers) tile->SetParent(*_gridElement);
    if (_back) _back->SetAsLastSibling();
    RenameTiles();
    _grid->SetEnabled(true);
    _grid->Rebuild();
    // Sequence and callback are both cleared before the callback runs, so that it can start
    // another shuffle or set a new word.
    _shuffleSequence.reset();
    if (auto callback = std::move(_shuffleCallback)) {
        _shuffleCallback = nullptr;
        callback();
    }
}

// --- end of a level ---------------------------------------------------------------------------

void Chars::Clear() {
    if (_shuffleSequence) {
        // The callback of a cancelled shuffle is dropped, and the grid is switched on again
        // because FinishShuffle will not run.
        auto running = std::move(_shuffleSequence);
        running->Kill();
        _shuffleCallback = nullptr;
        _grid->SetEnabled(true);
    }
    for (CharacterJacketController* tile : _bottomJacketControllers) _tiles.Push(*tile);
    _bottomJacketControllers.clear();
}

void Chars::ResetChars() {
    // Restores the child order from the list, also for tiles that were moved to another parent;
    // letters, states and flags stay.
    for (CharacterJacketController* tile : _bottomJacketControllers) tile->SetParent(*_gridElement);
    if (_back) {
        _back->SetParent(*_gridElement);
        _back->SetAsLastSibling();
    }
    _grid->Rebuild();
}
