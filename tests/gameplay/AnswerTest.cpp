// The answer row on a headless game screen: layout on one and two lines, taps in and out,
// the delayed row check with its erratum rule, the back tile, hints and the open-letter string.
#include "LettersBoard.h"

#include "gameplay/AnswerRules.h"

using namespace letters_test;

namespace {

struct LineCounts {
    int top = 0, bottom = 0;
};

LineCounts CountLines(engine::Node& container) {
    LineCounts c;
    for (size_t i = 0; i < container.Find("Top")->ChildCount(); ++i) c.top += container.Find("Top")->Child(i)->ActiveSelf();
    engine::Node* bottom = container.Find("Bottom");
    if (bottom->ActiveSelf())
        for (size_t i = 0; i < bottom->ChildCount(); ++i) c.bottom += bottom->Child(i)->ActiveSelf();
    return c;
}

} // namespace

TEST_F(LettersBoard, LaysOutOnOneOrTwoLinesWithSlotSizesFromTheRow) {
    // Row 680 x 220, slot spacing 8, line spacing 12; slots 68 to 200.
    struct Case {
        const char* word;
        bool twoLines;
        int top, bottom;
        float size;
    } cases[] = {
        {"cat", false, 3, 0, 162},                      // 680/4 - 8
        {"poisson tropic", false, 14, 0, 68},           // 14 characters stay on one line
        {"poisson tropica", true, 7, 7, 77},            // the blank at 7 leaves both lines
        {"chauve-souris-xyz", true, 7, 10, 68},         // the hyphen stays, last of the top line
        {"тропическая рыба", true, 11, 4, 68},
    };
    engine::Node& container = *runtime->Canvas().Find("Scene/Game/Answer");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Level(c.word);
        EXPECT_EQ(answer->IsHasSecondLine(), c.twoLines);
        EXPECT_FLOAT_EQ(answer->SlotSize(), c.size);
        const auto counts = CountLines(container);
        EXPECT_EQ(counts.top, c.top);
        EXPECT_EQ(counts.bottom, c.bottom);
        const auto& slots = answer->GetChars();
        ASSERT_EQ(slots.size(), Utf8Text::Decode(c.word).size());
        for (size_t i = 0; i < slots.size(); ++i) {
            const char32_t ch = answer->GetWord()[i];
            engine::Node& node = slots[i]->GetNode();
            EXPECT_EQ(node.Name(), "Slot" + std::to_string(i));
            if (Utf8Text::IsLetter(ch)) {
                EXPECT_EQ(slots[i]->CurrentStateCharacter(), State::AnswerEmpty);
                EXPECT_FLOAT_EQ(node.Size().x, c.size);
                EXPECT_FLOAT_EQ(node.Size().y, c.size);
            } else {
                EXPECT_EQ(slots[i]->CurrentStateCharacter(), State::AnswerNotLitter);
                const bool cutBlank = c.twoLines && static_cast<int>(i) == answer->CutPosition() && ch == U' ';
                EXPECT_FLOAT_EQ(node.Size().x, cutBlank ? 0.f : c.size / 3) << i;
                if (cutBlank) {
                    EXPECT_FALSE(node.ActiveInHierarchy());
                }
            }
        }
        // Every visible slot lies inside the row, the lines centred on it.
        const engine::Rect row = container.CanvasBounds();
        for (const auto* slot : slots) {
            if (!slot->GetNode().ActiveInHierarchy()) continue;
            const engine::Rect b = slot->GetNode().CanvasBounds();
            EXPECT_GE(b.x, row.x - 0.5f);
            EXPECT_LE(b.x + b.w, row.x + row.w + 0.5f);
            EXPECT_GE(b.y, row.y - 0.5f);
            EXPECT_LE(b.y + b.h, row.y + row.h + 0.5f);
        }
        if (c.twoLines) {
            const int cut = answer->CutPosition();
            engine::Node* top = container.Find("Top");
            if (answer->GetWord()[static_cast<size_t>(cut)] == U'-') {
                EXPECT_EQ(top->Child(top->ChildCount() - 1), &slots[static_cast<size_t>(cut)]->GetNode());
            }
            // The second line sits below the first.
            EXPECT_LT(slots.back()->GetNode().CanvasBounds().y, slots.front()->GetNode().CanvasBounds().y);
        }
    }
    // A short row area: two lines of the smallest slots are drawn smaller to stay inside it.
    container.SetSizeDelta({680, 100});
    Level("тропическая рыба");
    const engine::Rect area = container.CanvasBounds();
    for (const auto* slot : answer->GetChars()) {
        if (!slot->GetNode().ActiveInHierarchy()) continue;
        const engine::Rect b = slot->GetNode().CanvasBounds();
        EXPECT_GE(b.y, area.y - 0.5f);
        EXPECT_LE(b.y + b.h, area.y + area.h + 0.5f);
        EXPECT_GE(b.h, 44.f * 0.9f);
    }
    container.SetSizeDelta({680, 220});
    Level("cat");
    EXPECT_NEAR(answer->GetChars()[1]->GetNode().CanvasBounds().Center().x, container.CanvasBounds().Center().x, 0.5f);
    EXPECT_FLOAT_EQ(answer->LettersBottomOffset(), 220.f / 2 - 162);
}

TEST_F(LettersBoard, TappedLettersSolveTheWordOnce) {
    Level("cat");
    ASSERT_EQ(Script(TapLetters("cat")), 0);
    EXPECT_EQ(RowText(), "CAT");
    EXPECT_EQ(tapSounds, 3);
    EXPECT_EQ(finishedSlots, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(successes, 0);  // checked 0.3 s after the last letter
    Seconds(0.35);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(completedSounds, 1);
    EXPECT_TRUE(answer->IsSolved());

    // A full row has no room: the tile is handed back and stays in the grid.
    CharacterJacketController* spare = nullptr;
    for (auto* t : chars->GetChars())
        if (!t->CharPressed) spare = t;
    ASSERT_NE(spare, nullptr);
    spare->OnClickCharacterButton();
    EXPECT_FALSE(spare->CharPressed);
    EXPECT_EQ(finishedSlots.back(), -1);
    EXPECT_TRUE(spare->IsShownFully());
    Seconds(0.5);
    EXPECT_EQ(successes, 1);  // a second check never reports the word again

    // The solved look: no slot reacts any more.
    answer->BlockClearOnClick();
    answer->GetChars()[0]->OnClickCharacterButton();
    EXPECT_EQ(RowText(), "CAT");
}

TEST_F(LettersBoard, TakingALetterOutShowsItsTileAgain) {
    Level("cat");
    Tap("ca");
    Frames(12);
    CharacterJacketController* aTile = answer->GetChars()[1]->Twin();
    ASSERT_NE(aTile, nullptr);
    EXPECT_FLOAT_EQ(aTile->Body().LocalScale().x, 0);  // hidden while its letter is in the row
    ASSERT_EQ(Script("tap Game/Answer/Top/Slot1\n"), 0);
    EXPECT_EQ(RowText(), "C__");
    EXPECT_EQ(removeSounds, 1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], std::make_pair(false, U'A'));
    EXPECT_TRUE(aTile->CharPressed);  // until it has grown back
    Frames(12);
    EXPECT_FALSE(aTile->CharPressed);
    EXPECT_TRUE(aTile->IsShownFully());
    EXPECT_EQ(answer->GetChars()[1]->GetChar(), U'A');  // the letter stays until the next one
}

TEST_F(LettersBoard, WrongRowBouncesAndEveryLetterGoesBack) {
    Level("cat");
    Tap("tac");
    Frames(8);  // 0.18 s: not checked yet
    EXPECT_EQ(failSounds, 0);
    Seconds(0.15);
    EXPECT_EQ(failSounds, 1);
    // The row shakes and shows its wrong letters in the wrong-answer colour.
    EXPECT_NE(answer->GetChars()[0]->Body().AnchoredPosition().x, 0.f);
    const auto* face = answer->GetChars()[0]->Body().Find("Background")->GetComponent<engine::Image>();
    EXPECT_EQ(face->GetColor(), context->Colors.FalseVictoryColor);
    Seconds(0.12);
    EXPECT_EQ(falseRows, 1);
    EXPECT_EQ(RowText(), "___");
    EXPECT_EQ(removeSounds, 0);  // sent back silently, without analytics
    EXPECT_TRUE(removed.empty());
    Seconds(0.5);
    EXPECT_EQ(PressedTiles(), 0);
    EXPECT_EQ(falseRows, 1);
    EXPECT_EQ(successes, 0);
}

TEST_F(LettersBoard, AlmostRightRowReturnsOnlyTheWrongLetter) {
    Level("planet");  // six letters: above the first erratum length (5), one wrong letter is tolerated
    Tap("plane");
    CharacterJacketController* wrong = nullptr;
    for (auto* t : chars->GetChars())
        if (!t->CharPressed && t->GetChar() != U'T') wrong = t;
    ASSERT_NE(wrong, nullptr);
    wrong->OnClickCharacterButton();
    Seconds(0.8);
    EXPECT_EQ(falseRows, 1);
    EXPECT_EQ(RowText(), "PLANE_");
    EXPECT_FALSE(wrong->CharPressed);

    // Two wrong letters are too many: every unlocked letter goes back, a locked one stays.
    Level("planet");
    chars->OnClickChar(0, false, false);  // a hint locks P
    Tap("la");
    int wrongs = 0;
    for (auto* t : chars->GetChars())
        if (!t->CharPressed && t->GetChar() != U'N' && t->GetChar() != U'E' && t->GetChar() != U'T' && wrongs < 3 &&
            answer->GetChars()[3 + wrongs]->CurrentStateCharacter() == State::AnswerEmpty) {
            t->OnClickCharacterButton();
            ++wrongs;
        }
    ASSERT_EQ(wrongs, 3);
    Seconds(0.6);
    EXPECT_EQ(RowText(), "P_____");
    EXPECT_TRUE(answer->GetChars()[0]->ActivityBlock);
}

TEST_F(LettersBoard, TakingALetterBackBeforeTheCheckPreventsIt) {
    Level("cat");
    Tap("tac");
    Frames(4);
    answer->GetChars()[2]->OnClickCharacterButton();
    Seconds(0.6);
    EXPECT_EQ(failSounds, 0);
    EXPECT_EQ(falseRows, 0);
    EXPECT_EQ(RowText(), "TA_");
}

TEST_F(LettersBoard, BackTileNeverEmptiesTheLastSlot) {
    Level("dog");
    ASSERT_EQ(Script("tap Game/Chars/Back\n"), 0);  // an empty row: nothing
    CharacterJacketController* o = nullptr;
    for (auto* t : chars->GetChars())
        if (t->GetChar() == U'O') o = t;
    ASSERT_NE(o, nullptr);
    o->CharPressed = true;
    answer->OnClickChars(*o, false, 2, nullptr, nullptr);  // only the last slot filled
    ASSERT_EQ(Script("tap Game/Chars/Back\n"), 0);
    EXPECT_EQ(RowText(), "__O");
    Tap("d");
    EXPECT_EQ(RowText(), "D_O");
    ASSERT_EQ(Script("tap Game/Chars/Back\n"), 0);
    EXPECT_EQ(RowText(), "__O");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], std::make_pair(true, U'D'));  // recorded as taken out by the back tile
}

TEST_F(LettersBoard, HintSlotChoice) {
    // A right letter in the start slot is only locked; no tile needs to move.
    Level("cat");
    Tap("c");
    EXPECT_EQ(answer->ResetAndCurrentNotBlockPosition(AnswerRules::Consistently), -1);
    EXPECT_TRUE(answer->GetChars()[0]->ActivityBlock);
    EXPECT_EQ(answer->ResetAndCurrentNotBlockPosition(AnswerRules::Consistently), 1);  // the first unlocked slot

    // A wrong letter in the start slot goes back silently and the right one is locked there.
    Level("cat");
    Tap("t");
    const int slot = answer->ResetAndCurrentNotBlockPosition(AnswerRules::Consistently);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(removeSounds, 0);
    chars->OnClickChar(slot, false, false);
    EXPECT_EQ(RowText(), "C__");
    EXPECT_TRUE(answer->GetChars()[0]->ActivityBlock);

    // Random from the second letter: the first draw below 1/(n-1) stops the search.
    Level("planet");
    hintRandoms = {0.9, 0.9, 0.1, 0.1};
    EXPECT_EQ(answer->ResetAndCurrentNotBlockPosition(AnswerRules::RandomFromSecond), 2);
    // Locked and non-letter slots are skipped, wrapping round to the start.
    Level("ab cd");
    for (int i : {1, 3, 4}) chars->OnClickChar(i, false, false);
    EXPECT_EQ(answer->ResetAndCurrentNotBlockPosition(AnswerRules::RandomFromSecond), 0);
}

TEST_F(LettersBoard, OpenLetterStringRoundTrip) {
    Level("ab cdefg");  // eight characters, two words
    chars->OnClickChar(0, false, true);
    EXPECT_EQ(answer->BlockChars(), "tfffffff");
    Tap("b");  // a letter that is merely placed is not open
    EXPECT_EQ(answer->BlockChars(), "tfffffff");

    // Replaying a stored string at the next visit: silent, locked; the blank's 't' opens nothing.
    Level("ab cdefg");
    tapSounds = 0;
    chars->SetCharsCountOpen("tfttffff");
    EXPECT_EQ(tapSounds, 0);
    EXPECT_EQ(RowText(), "A_ C____");
    EXPECT_EQ(answer->BlockChars(), "tfftffff");
    // A string that does not fit the word opens nothing.
    Level("ab cdefg");
    for (const char* bad : {"tt", "tfxfffff", "TFFFFFFF"}) chars->SetCharsCountOpen(bad);
    EXPECT_EQ(answer->BlockChars(), "ffffffff");
    chars->SetCharsCountOpen("");
    EXPECT_EQ(RowText(), "__ _____");
}
