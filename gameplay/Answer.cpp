/*
 * Lays out one slot per character of a word on one or two lines, takes letter tiles into the slots
 * and judges the row once it is full. SetWordLetter comes first: it stores the word and borrows
 * slots from the tile source, and from then on slot i stands for character i of the word, which
 * the other methods rely on. OnClickChars fills a slot and schedules CheckRow, which reports
 * success or marks wrong letters and sends them back after a second delay. Both delays carry the
 * tag _checkTag, so a new word, Clear or the destructor cancels whichever is waiting.
 */
#include "gameplay/Answer.h"

#include <algorithm>

#include "engine/HorizontalLayoutGroup.h"
#include "engine/LayoutElement.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "engine/VerticalLayoutGroup.h"
#include "gameplay/AnswerRules.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/CollectionExtension.h"
#include "gameplay/LetterContext.h"
#include "model/Setting.h"
#include "model/Utf8Text.h"

using engine::LayoutGroup;
using State = CharacterJacketController::StateCharacter;

// Only these values come from the setting; CheckDelay and WrongReturnDelay, used further down,
// keep what AnswerSettings starts with.
AnswerSettings AnswerSettings::FromSetting(const Setting& setting) {
    AnswerSettings s;
    s.minAnswerCharSize = setting.minAnswerCharSize;
    s.maxAnswerCharSize = setting.maxAnswerCharSize;
    s.spaceDecrease = setting.spaceDecrease;
    s.maxCharForSecondLine = setting.maxCharForSecondLine;
    s.Erratums = setting.Erratums;
    return s;
}

Answer::Rows Answer::BuildRows(engine::Node& parent, const std::string& name) {
    return BuildRowsIn(parent.AddChild(name));
}

// Turns the given node itself into the container, where BuildRows makes a new child for it.
// Nothing here looks for existing lines, so call it once per node.
Answer::Rows Answer::BuildRowsIn(engine::Node& container) {
    Rows rows;
    rows.Container = &container.AddComponent<engine::VerticalLayoutGroup>();
    rows.Container->SetSpacing(12);
    for (const char* line : {"Top", "Bottom"}) {
        engine::Node& node = container.AddChild(line);
        auto& group = node.AddComponent<engine::HorizontalLayoutGroup>();
        group.SetSpacing(8);
        (line[0] == 'T' ? rows.Top : rows.Bottom) = &group;
    }
    // The second line stays hidden until SetWordLetter meets a word that needs it.
    rows.Bottom->GetNode().SetActive(false);
    return rows;
}

// Only pointers to the three groups and their nodes are kept, so these must live as long as the
// row is in use. The context must not be null, as CheckRow reads it without a test; the random
// function may be empty.
Answer::Answer(engine::HorizontalLayoutGroup& rowTop, engine::HorizontalLayoutGroup& rowBottom,
               engine::VerticalLayoutGroup& rows, LetterTileSource tiles, std::shared_ptr<LetterContext> context,
               AnswerSettings settings, std::function<double()> random)
    : _rowTop(&rowTop), _rowBottom(&rowBottom), _rows(&rows), _elementTop(&rowTop.GetNode()),
      _elementBottom(&rowBottom.GetNode()), _elementAnswer(&rows.GetNode()), _tiles(std::move(tiles)),
      _context(std::move(context)), _settings(std::move(settings)), _random(std::move(random)) {
    // After this _random can be called without a test. A caller that needs repeatable hint
    // positions passes its own function.
    if (!_random) {
        auto generator = CollectionExtension::CreateTimeSeeded();
        _random = [generator] { return generator->Sample(); };
    }
    // The lines share the container's height and span its width; slots keep the sizes the
    // row gives them.
    _rows->SetChildControlWidth(true);
    _rows->SetChildControlHeight(true);
    _rows->SetChildForceExpandWidth(true);
    _rows->SetChildForceExpandHeight(true);
    for (engine::HorizontalLayoutGroup* line : {_rowTop, _rowBottom}) {
        line->SetChildControlWidth(false);
        line->SetChildControlHeight(false);
        line->SetChildForceExpandWidth(false);
        line->SetChildForceExpandHeight(false);
        engine::Node& node = line->GetNode();
        auto* element = node.GetComponent<engine::LayoutElement>();
        if (!element) element = &node.AddComponent<engine::LayoutElement>();
        // No preferred height and equal flexible shares split the height evenly whatever the lines
        // hold. FitLines counts on that when it works out the room for each line.
        element->SetPreferredHeight(0);
        element->SetFlexibleHeight(1);
    }
    _rowTop->SetChildAlignment(LayoutGroup::Alignment::MiddleCenter);
    _rowBottom->SetChildAlignment(LayoutGroup::Alignment::UpperCenter);
}

// The delayed calls capture this, so none may be left waiting when the row goes away.
Answer::~Answer() {
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(&_checkTag);
}

// --- layout -----------------------------------------------------------------------------------

void Answer::SetWordLetter(std::string_view word) {
    if (!_topJacketControllers.empty()) Clear();
    // Clear is skipped when the row holds no slots, so the timer and the flags are reset here as
    // well.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(&_checkTag);
    _isPushSuccess = false;
    _wrongPending = false;
    // Letters are compared exactly, so the case is settled once here, and tiles must carry
    // upper-case letters to match.
    _word = Utf8Text::ToUpper(word);

    _elementBottom->SetActive(false);
    _rowTop->SetChildAlignment(LayoutGroup::Alignment::MiddleCenter);
    // The sizes read next come from the last layout pass, so one is forced with the second line
    // hidden.
    LayoutGroup::ForceRebuild(*_elementAnswer);

    const float width = _elementAnswer->Size().x;
    const float height = _elementAnswer->Size().y;
    const float spacing = _rowTop->Spacing().x;
    const int n = static_cast<int>(_word.size());
    // Kept at 1 or more, because a setting of 0 would divide by zero and a negative one would give
    // negative widths.
    const float divisor = static_cast<float>(std::max(_settings.spaceDecrease, 1));
    float size = AnswerRules::SlotSize(width, height, spacing, n, _settings.minAnswerCharSize, _settings.maxAnswerCharSize);

    for (int i = 0; i < n; ++i) {
        CharacterJacketController& slot = _tiles.Pop();
        slot.GetNode().SetName("Slot" + std::to_string(i));
        slot.SetParent(*_elementTop);
        slot.SetCharacter(_word[static_cast<size_t>(i)]);
        // The starting state decides how a slot counts later: WordCollected waits for every
        // AnswerEmpty slot, while IsSolved accepts AnswerNotLitter without a tile.
        if (Utf8Text::IsLetter(_word[static_cast<size_t>(i)])) {
            slot.SetSize(size, size);
            slot.SetStateCharacter(State::AnswerEmpty);
        } else {
            slot.SetSize(size / divisor, size);
            slot.SetStateCharacter(State::AnswerNotLitter);
        }
        _topJacketControllers.push_back(&slot);
    }

    // The sizes set so far assume a single line. A word that breaks has all its slots sized again
    // for two.
    if (IsHasSecondLine()) {
        _elementBottom->SetActive(true);
        _rowTop->SetChildAlignment(LayoutGroup::Alignment::LowerCenter);
        _rowBottom->SetChildAlignment(LayoutGroup::Alignment::UpperCenter);
        const int cut = CutPosition();
        size = AnswerRules::TwoLineSlotSize(width, height, spacing, _rows->Spacing().y, n, cut,
                                            _settings.minAnswerCharSize, _settings.maxAnswerCharSize);
        for (int i = 0; i < n; ++i) {
            CharacterJacketController& slot = *_topJacketControllers[static_cast<size_t>(i)];
            const char32_t c = _word[static_cast<size_t>(i)];
            // With a size of 60 and a spaceDecrease of 2, a letter is 60 wide, another character
            // 30, and a blank at the break 0. All keep the height of 60.
            if (Utf8Text::IsLetter(c)) slot.SetSize(size, size);
            else if (i == cut && c == U' ') slot.SetSize(0, size);
            else slot.SetSize(size / divisor, size);
        }
    }
    _slotSize = size;
    ResetCharParents();
}

// Gathers all slots on the top line before splitting them, so it gives the same result from any
// earlier arrangement. In an 11-character word cut at 5, slots 0 to 4 stay on top and 6 to 10 go
// below. Slot 5 is hidden if it is a blank; any other character there ends the top line.
void Answer::ResetCharParents() {
    for (CharacterJacketController* slot : _topJacketControllers) {
        slot->GetNode().SetActive(true);
        slot->SetParent(*_elementTop);
    }
    if (IsHasSecondLine()) {
        const int cut = CutPosition();
        for (int i = cut + 1; i < static_cast<int>(_topJacketControllers.size()); ++i)
            _topJacketControllers[static_cast<size_t>(i)]->SetParent(*_elementBottom);
        if (_word[static_cast<size_t>(cut)] == U' ') {
            // The blank at the break belongs to neither line.
            CharacterJacketController& blank = *_topJacketControllers[static_cast<size_t>(cut)];
            blank.SetParent(*_elementAnswer);
            blank.GetNode().SetActive(false);
        }
    }
    FitLines();
}

void Answer::FitLines() {
    const bool two = _elementBottom->ActiveSelf();
    // With two lines the top one shrinks towards its lower edge and the bottom one towards its
    // upper edge; a single line shrinks about its middle.
    _elementTop->SetPivot({0.5f, two ? 0.f : 0.5f});
    _elementBottom->SetPivot({0.5f, 1.f});
    // The factor is worked out afresh each time, so one left from an earlier word must not stay in
    // force.
    _elementTop->SetLocalScale(1);
    _elementBottom->SetLocalScale(1);
    LayoutGroup::ForceRebuild(*_elementAnswer);
    // Slots keep their sizes; when a line is longer (or the lines are taller) than the row, as
    // with a long word at the smallest slot size, both lines are drawn smaller by the same
    // factor so the row stays inside its area.
    const float width = _elementAnswer->Size().x;
    const float height = _elementAnswer->Size().y;
    float scale = 1;
    float tallest = 0;
    for (const CharacterJacketController* slot : _topJacketControllers) tallest = std::max(tallest, slot->GetNode().Size().y);
    // Each line scales about its edge at the gap between the lines, so the gap stays as it is.
    const float room = two ? (height - _rows->Spacing().y) / 2 : height;
    // With a height of 212 and a gap of 12, each of two lines has room for 100, so slots 125 tall
    // give 0.8. The lower bound of 1 keeps the factor above zero when the area has no usable
    // height.
    if (tallest > room && tallest > 0) scale = std::max(room, 1.f) / tallest;
    for (engine::HorizontalLayoutGroup* line : {_rowTop, _rowBottom}) {
        engine::Node& node = line->GetNode();
        if (!node.ActiveSelf()) continue;
        float content = 0;
        int count = 0;
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            engine::Node* child = node.Child(i);
            if (!child->ActiveSelf()) continue;
            content += child->Size().x;
            ++count;
        }
        content += line->Spacing().x * static_cast<float>(std::max(count - 1, 0));
        // The factor carries over from the height test and from line to line, so the tightest
        // limit wins. Content of 750 in a width of 600 asks for 0.8, which replaces 0.9 but not
        // 0.7.
        if (content > width && content > 0) scale = std::min(scale, width / content);
    }
    _elementTop->SetLocalScale(scale);
    _elementBottom->SetLocalScale(scale);
}

float Answer::LettersBottomOffset() const {
    if (_topJacketControllers.empty()) return 0;
    // The last slot can speak for all of them, since SetWordLetter gives every slot the same
    // height.
    const float h = _topJacketControllers.back()->GetNode().Size().y;
    if (IsHasSecondLine()) return _elementBottom->Size().y - h;
    return _elementTop->Size().y / 2 - h;
}

bool Answer::IsHasSecondLine() const { return AnswerRules::IsHasSecondLine(_word, _settings.maxCharForSecondLine); }

int Answer::CutPosition() const { return AnswerRules::CutPosition(_word); }

std::string Answer::GetWordText() const { return Utf8Text::Encode(_word); }

// --- letters in and out -----------------------------------------------------------------------

bool Answer::IsLetterSlot(int i) const {
    // Callers may pass any index, so the range is tested before the slot is touched. Characters
    // that are not letters are refused by their state.
    if (i < 0 || i >= static_cast<int>(_topJacketControllers.size())) return false;
    const State s = _topJacketControllers[static_cast<size_t>(i)]->CurrentStateCharacter();
    return s == State::AnswerEmpty || s == State::Answer;
}

// An index of -1 means the leftmost empty slot; any other names one exactly. When no slot can take
// the tile, cancel runs instead. In both cases finish is called last, with the slot used or -1,
// and with the row judged at that moment rather than by the delayed check.
void Answer::OnClickChars(CharacterJacketController& tile, bool block, int index, FinishCallback finish,
                          std::function<void()> cancel) {
    int slotIndex = -1;
    if (index == -1) {
        for (size_t i = 0; i < _topJacketControllers.size(); ++i)
            if (_topJacketControllers[i]->CurrentStateCharacter() == State::AnswerEmpty) {
                slotIndex = static_cast<int>(i);
                break;
            }
    } else if (IsLetterSlot(index)) {
        // A named slot (hints, restored letters). A letter already there goes back to the
        // grid first so no tile is lost; a locked slot keeps its letter.
        CharacterJacketController& slot = *_topJacketControllers[static_cast<size_t>(index)];
        if (!(slot.CurrentStateCharacter() == State::Answer && slot.ActivityBlock)) {
            if (slot.CurrentStateCharacter() == State::Answer) slot.SendBackSilently();
            slotIndex = index;
        }
    }
    if (slotIndex >= 0) {
        _topJacketControllers[static_cast<size_t>(slotIndex)]->TwinDuplicate(tile, block);
        ScheduleCheck();
    } else if (cancel) {
        cancel();
    }
    if (finish) finish(IsSolved(), slotIndex);
}

void Answer::BackLitter() {
    // The signed cast matters: an empty row starts at -2 and skips the loop, where an unsigned
    // size would wrap around. Locked letters are passed over, and at most one letter is taken
    // back.
    for (int i = static_cast<int>(_topJacketControllers.size()) - 2; i >= 0; --i) {
        CharacterJacketController& slot = *_topJacketControllers[static_cast<size_t>(i)];
        if (slot.CurrentStateCharacter() == State::Answer && !slot.ActivityBlock) {
            slot.OnClickCharacter(false, -1, false, false);
            return;
        }
    }
}

bool Answer::IsRight(char32_t c, int i) const {
    return i >= 0 && i < static_cast<int>(_word.size()) && _word[static_cast<size_t>(i)] == c;
}

// Also true for a row without slots, which is why CheckRow tests for that separately.
bool Answer::WordCollected() const {
    return std::none_of(_topJacketControllers.begin(), _topJacketControllers.end(), [](const auto* s) {
        return s->CurrentStateCharacter() == State::AnswerEmpty;
    });
}

bool Answer::IsSolved() const {
    if (_topJacketControllers.empty() || _topJacketControllers.size() != _word.size()) return false;
    for (size_t i = 0; i < _topJacketControllers.size(); ++i) {
        const CharacterJacketController& slot = *_topJacketControllers[i];
        const State s = slot.CurrentStateCharacter();
        if (s != State::Answer && s != State::AnswerNotLitter) return false;
        if (slot.GetChar() != _word[i]) return false;
    }
    return true;
}

// Writes one character per slot, blanks included, so positions match the word. Letters placed but
// not locked count as closed: with only the middle of three letters locked, the result is closed,
// opened, closed.
std::string Answer::BlockChars() const {
    std::string open;
    open.reserve(_topJacketControllers.size());
    for (const CharacterJacketController* slot : _topJacketControllers) {
        const bool locked = slot->CurrentStateCharacter() == State::Answer && slot->ActivityBlock;
        open.push_back(locked ? AnswerRules::OpenedChar : AnswerRules::ClosedChar);
    }
    return open;
}

// --- checking the row -------------------------------------------------------------------------

void Answer::ScheduleCheck() {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // Without a tween manager the row is judged inside the placing call, so its callbacks run
    // before OnClickChars calls finish.
    if (!tweens) {
        CheckRow();
        return;
    }
    // Each placement restarts the wait, so a row is checked once, 0.3 s after its last letter.
    tweens->Kill(&_checkTag);
    tweens->DelayedCall(_settings.CheckDelay, [this] { CheckRow(); })
        ->SetTarget(&_checkTag)
        ->SetOwner(std::weak_ptr<void>(_life));
}

void Answer::CheckRow() {
    if (IsSolved()) {
        // Success is reported once per word; the flag is lowered only by SetWordLetter.
        if (_isPushSuccess) return;
        _isPushSuccess = true;
        if (_context->PlayWordCompleted) _context->PlayWordCompleted();
        OnAnswerSuccess.Invoke();
        return;
    }
    // A row with gaps is left alone, and one whose letters already wait to go back is not judged
    // twice.
    if (!WordCollected() || _wrongPending || _topJacketControllers.empty()) return;

    const int n = static_cast<int>(_word.size());
    // Wrong letters are counted before any slot is marked, because the total decides how all of
    // them are treated.
    std::vector<bool> wrong(_topJacketControllers.size(), false);
    int wrongCount = 0;
    for (int i = 0; i < n; ++i) {
        const CharacterJacketController& slot = *_topJacketControllers[static_cast<size_t>(i)];
        if (slot.CurrentStateCharacter() == State::Answer && slot.GetChar() != _word[static_cast<size_t>(i)]) {
            wrong[static_cast<size_t>(i)] = true;
            ++wrongCount;
        }
    }
    const bool almost = AnswerRules::IsAlmostRight(_settings.Erratums, n, wrongCount);
    if (_context->PlayWordFail) _context->PlayWordFail();
    for (int i = 0; i < n; ++i) {
        CharacterJacketController& slot = *_topJacketControllers[static_cast<size_t>(i)];
        if (slot.CurrentStateCharacter() != State::Answer) continue;
        // If HOUZE stands for HOUSE and one error passes as almost right, only the Z is marked.
        // Otherwise every unlocked letter is, the right ones too.
        if (almost ? wrong[static_cast<size_t>(i)] : !slot.ActivityBlock) slot.FalseVictoryAnswerState();
        slot.Bounce();
    }
    // Raised before sendBack can run: without a tween manager it runs within this call, and a flag
    // raised afterwards would stop later wrong rows from being judged.
    _wrongPending = true;
    auto sendBack = [this, almost] {
        _wrongPending = false;
        if (_false) _false();
        for (size_t i = 0; i < _topJacketControllers.size(); ++i) {
            CharacterJacketController& slot = *_topJacketControllers[i];
            // Slots are read afresh, since letters may have been removed or locked during the
            // wait. Only the verdict in almost dates from the check.
            if (slot.CurrentStateCharacter() != State::Answer || slot.ActivityBlock) continue;
            if (!almost || slot.GetChar() != _word[i]) slot.SendBackSilently();
        }
    };
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) {
        sendBack();
        return;
    }
    tweens->DelayedCall(_settings.WrongReturnDelay, sendBack, true)
        ->SetTarget(&_checkTag)
        ->SetOwner(std::weak_ptr<void>(_life));
}

// --- hints ------------------------------------------------------------------------------------

int Answer::FindStartNotBlockPosition(int mode) {
    const int n = static_cast<int>(_topJacketControllers.size());
    auto isCandidate = [this](int i) { return IsLetterSlot(i) && !_topJacketControllers[static_cast<size_t>(i)]->ActivityBlock; };
    // Unlike isCandidate this has no range test, so it may only be asked about existing slots.
    auto isEmpty = [this](int i) {
        return _topJacketControllers[static_cast<size_t>(i)]->CurrentStateCharacter() == State::AnswerEmpty;
    };
    const double chance = AnswerRules::HintChance(n);
    switch (mode) {
    case AnswerRules::Consistently:
        return 0;
    case AnswerRules::RandomFromFirst:
        return AnswerRules::GetStartPosition(0, n, chance, isCandidate, isEmpty, _random);
    case AnswerRules::RandomFromSecond:
        return AnswerRules::GetStartPosition(1, n, chance, isCandidate, isEmpty, _random);
    default:
        engine::Log::Write("Answer", "hint mode " + std::to_string(mode) + " is unknown; hints open from the left");
        return 0;
    }
}

// Returns the slot a hint should fill, or -1 when no tile is needed. That covers both a row with
// nothing left to open and a hint already spent on locking a right letter in place.
int Answer::ResetAndCurrentNotBlockPosition(int mode) {
    const int n = static_cast<int>(_topJacketControllers.size());
    if (n == 0) return -1;
    // The double remainder brings a negative start into range: -1 with 5 slots becomes 4. The walk
    // then wraps, so a start of 3 visits 3, 4, 0, 1, 2.
    const int start = ((FindStartNotBlockPosition(mode) % n) + n) % n;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (!IsLetterSlot(i)) continue;
        CharacterJacketController& slot = *_topJacketControllers[static_cast<size_t>(i)];
        if (slot.ActivityBlock) continue;
        if (slot.CurrentStateCharacter() == State::Answer) {
            // The player already has this letter right, so the hint only locks it.
            if (slot.GetChar() == _word[static_cast<size_t>(i)]) {
                slot.Block(true);
                return -1;
            }
            // A wrong letter leaves first, so that the returned slot is free for the hint's tile.
            slot.SendBackSilently();
        }
        return i;
    }
    return -1;
}

// --- end of a level ---------------------------------------------------------------------------

void Answer::BlockClearOnClick() {
    // Every slot stops taking clicks, but only placed letters get the success colour.
    for (CharacterJacketController* slot : _topJacketControllers) {
        slot->ActivityOnClick = false;
        if (slot->CurrentStateCharacter() == State::Answer) slot->DoSetColorSuccess();
    }
}

// The word itself is kept, so GetWordText still answers afterwards, while IsSolved is false
// because there are no slots.
void Answer::Clear() {
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(&_checkTag);
    _wrongPending = false;
    // Once pushed back, the slots belong to the source again, so the pointers are dropped straight
    // after.
    for (CharacterJacketController* slot : _topJacketControllers) _tiles.Push(*slot);
    _topJacketControllers.clear();
    _elementTop->SetLocalScale(1);
    _elementBottom->SetLocalScale(1);
}
