#pragma once
// The answer row: one slot per character of the word, on one line or, for a long answer with
// a blank or hyphen to break at, on two. It takes letters from the grid into its slots,
// checks the full row 0.3 s after each placement, reports the solved word, sends wrong
// letters back, picks the slot a hint fills and writes the open-letter string kept with a
// saved level.
//
// Wiring: the level flow gives each grid tile's tap to OnClickChars (through its own
// OnClickChars), the back tile to BackLitter, subscribes to OnAnswerSuccess and hands the
// stuck-dialog counter to SetMethodFalse.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "gameplay/LetterTilePool.h"

namespace engine {
class HorizontalLayoutGroup;
class Node;
class VerticalLayoutGroup;
} // namespace engine
class CharacterJacketController;
struct LetterContext;
struct Setting;

// The answer row's settings (the built-in settings record's values; defaults as shipped).
struct AnswerSettings {
    float minAnswerCharSize = 68;
    float maxAnswerCharSize = 200;
    int spaceDecrease = 3;
    int maxCharForSecondLine = 14;
    // Ascending word lengths above which one, then two wrong letters are tolerated.
    std::vector<int> Erratums{5, 9};
    float CheckDelay = 0.3f;       // game seconds from a placement to the row check
    float WrongReturnDelay = 0.1f; // real seconds from a wrong row to its letters going back

    // The values of the built-in settings record.
    static AnswerSettings FromSetting(const Setting& setting);
};

class Answer {
public:
    using FinishCallback = std::function<void(bool solved, int slot)>;
    struct Rows {
        engine::HorizontalLayoutGroup* Top = nullptr;
        engine::HorizontalLayoutGroup* Bottom = nullptr;
        engine::VerticalLayoutGroup* Container = nullptr;
    };

    // Builds the row nodes under parent: `name` (the container, to be placed by the caller)
    // with the lines "Top" and "Bottom"; slots are named Slot0, Slot1, ... in word order.
    static Rows BuildRows(engine::Node& parent, const std::string& name = "Answer");
    // The same on an existing container (the game screen's "Answer" area), so slots are at
    // "Game/Answer/Top/Slot0" and so on.
    static Rows BuildRowsIn(engine::Node& container);

    // `random` gives uniform numbers in [0, 1] for the random hint starts (the shared engine
    // generator); a clock-seeded one when empty.
    Answer(engine::HorizontalLayoutGroup& rowTop, engine::HorizontalLayoutGroup& rowBottom,
           engine::VerticalLayoutGroup& rows, LetterTileSource tiles, std::shared_ptr<LetterContext> context,
           AnswerSettings settings = {}, std::function<double()> random = nullptr);
    ~Answer();
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // Lays out a new word (the slots of an earlier word go back to the pool first).
    void SetWordLetter(std::string_view word);
    // Puts a grid tile's letter into the first empty slot (index -1) or slot `index`, then
    // calls finish(solved now, slot); with no slot, cancel() and finish(solved, -1).
    void OnClickChars(CharacterJacketController& tile, bool block, int index, FinishCallback finish,
                      std::function<void()> cancel);
    // The back tile: empties the last filled, unlocked slot before the last one.
    void BackLitter();
    // `i` is a position of the word and its character there is `c`.
    bool IsRight(char32_t c, int i) const;
    // No slot is empty.
    bool WordCollected() const;
    // The open-letter string: 't' for each slot locked by a hint, 'f' for the others.
    std::string BlockChars() const;
    // The slot a hint fills under a hint mode (0 from the left, 1 random from the first
    // letter, 2 random from the second): a slot with the right letter is locked and -1
    // answered; a wrong letter is sent back and its slot answered; -1 when none qualifies.
    int ResetAndCurrentNotBlockPosition(int mode);
    // Where a hint starts looking under a mode (another mode starts from the first letter).
    int FindStartNotBlockPosition(int mode);
    // The solved look; no slot reacts to taps any more.
    void BlockClearOnClick();
    // Every slot back to the pool; a pending row check is dropped.
    void Clear();
    // Every slot back into its line (after the lines were borrowed, e.g. for a screenshot).
    void ResetCharParents();
    // Free height below the letters.
    float LettersBottomOffset() const;

    const std::vector<CharacterJacketController*>& GetChars() const { return _topJacketControllers; }
    // The word, upper-cased, as code points and as UTF-8.
    const std::u32string& GetWord() const { return _word; }
    std::string GetWordText() const;
    bool IsHasSecondLine() const;
    int CutPosition() const;
    void SetMethodFalse(std::function<void()> callback) { _false = std::move(callback); }
    engine::Event<> OnAnswerSuccess;

    // The row shows the word now.
    bool IsSolved() const;
    bool IsSuccessReported() const { return _isPushSuccess; }
    // The slot size of the current layout.
    float SlotSize() const { return _slotSize; }

private:
    void ScheduleCheck();
    void CheckRow();
    void FitLines();
    bool IsLetterSlot(int i) const;

    engine::HorizontalLayoutGroup* _rowTop;
    engine::HorizontalLayoutGroup* _rowBottom;
    engine::VerticalLayoutGroup* _rows;
    engine::Node* _elementTop;
    engine::Node* _elementBottom;
    engine::Node* _elementAnswer;
    LetterTileSource _tiles;
    std::shared_ptr<LetterContext> _context;
    AnswerSettings _settings;
    std::function<double()> _random;
    std::vector<CharacterJacketController*> _topJacketControllers;
    std::u32string _word;
    bool _isPushSuccess = false;
    bool _wrongPending = false;
    float _slotSize = 0;
    std::function<void()> _false;
    std::shared_ptr<int> _life = std::make_shared<int>(0); // delayed checks die with the row
    int _checkTag = 0;
};
