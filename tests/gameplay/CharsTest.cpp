// The letter grid on a headless game screen: tile counts, seeded fillers and their marks,
// the tutorial grid, the visual shuffle, hints, and tiles kept or reused across levels.
#include "LettersBoard.h"

#include <algorithm>
#include <map>

#include "engine/GridLayoutGroup.h"
#include "gameplay/CharByChanceMessenger.h"
#include "gameplay/StringHash.h"

using namespace letters_test;

namespace {

std::u32string Letters(const std::vector<CharacterJacketController*>& tiles) {
    std::u32string s;
    for (const auto* t : tiles) s.push_back(t->GetChar());
    return s;
}

std::u32string Sorted(std::u32string s) {
    std::sort(s.begin(), s.end());
    return s;
}

int Fillers(const Chars& chars) {
    int n = 0;
    for (const auto* t : chars.GetChars()) n += t->CharRandom ? 1 : 0;
    return n;
}

} // namespace

TEST_F(LettersBoard, DefaultTableGivesNineteenLetterTilesAndTheBackTile) {
    engine::Node& grid = *runtime->Canvas().Find("Scene/Game/Chars");
    struct Case {
        const char* word;
        size_t tiles;
        int fillers;
    } cases[] = {
        {"ox", 19, 17}, {"planet", 19, 13}, {"abcdefghij", 19, 9}, {"abcdefghijkl", 19, 7},
        {"ab-cd", 19, 15},                    // letters only count
        {"abcdefghijklmnopqrst", 20, 0},      // more letters than tiles: no fillers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Level(c.word);
        EXPECT_EQ(chars->GetChars().size(), c.tiles);
        EXPECT_EQ(Fillers(*chars), c.fillers);
        EXPECT_EQ(grid.ChildCount(), c.tiles + 1);
        EXPECT_EQ(grid.Child(grid.ChildCount() - 1), &chars->BackTile()->GetNode());
        EXPECT_EQ(chars->BackTile()->CurrentStateCharacter(), State::Back);
        for (size_t i = 0; i < c.tiles; ++i) EXPECT_EQ(grid.Child(i)->Name(), "Tile" + std::to_string(i));
        // Two rows inside the grid's rectangle, tiles big enough to tap.
        const engine::Rect area = grid.CanvasBounds();
        for (size_t i = 0; i < grid.ChildCount(); ++i) {
            const engine::Rect b = grid.Child(i)->CanvasBounds();
            EXPECT_GE(b.w, 44.f);
            EXPECT_GE(b.x, area.x - 0.5f);
            EXPECT_LE(b.x + b.w, area.x + area.w + 0.5f);
        }
    }
    chars->LetterSet.Update(R"({"3": 7})");
    Level("cat");
    EXPECT_EQ(chars->GetChars().size(), 7u);
}

TEST_F(LettersBoard, SameLevelSameLettersNewArrangement) {
    packLevel = 4;
    trash.SetCurrentMode(TrashCharsController::CharMode::Hard);
    Level("planet", "food");
    const std::u32string first = Letters(chars->GetChars());
    CharByChanceMessenger reference([] { return TrashCharsController::CharMode::Hard; });
    EXPECT_EQ(chars->DrawnLetters(), U"PLANET" + reference.GetChars(13, StringHash::LevelSeed("food", 4), "en"));
    Level("planet", "food");
    const std::u32string second = Letters(chars->GetChars());
    EXPECT_EQ(Sorted(first), Sorted(second));
    EXPECT_NE(first, second);
    // The next level of the pack, or another language, draws other fillers.
    packLevel = 5;
    Level("planet", "food");
    EXPECT_NE(Sorted(Letters(chars->GetChars())), Sorted(first));
    packLevel = 4;
    language = "ru";
    Level("planet", "food");
    EXPECT_EQ(chars->DrawnLetters(), U"PLANET" + reference.GetChars(13, StringHash::LevelSeed("food", 4), "ru"));
}

TEST_F(LettersBoard, TutorialGridHoldsTheWordOnly) {
    struct Case {
        const char* word;
        int rows;
    } cases[] = {{"cat", 1}, {"abcdefghijklmno", 1}, {"abcdefghijklmnop", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Level(c.word, "tutorialPack", true);
        EXPECT_EQ(Sorted(Letters(chars->GetChars())), Sorted(chars->GetWord()));
        EXPECT_EQ(Fillers(*chars), 0);
        EXPECT_EQ(chars->Rows(), c.rows);
    }
}

TEST_F(LettersBoard, FillerMarkMovesToTheTappedLettersTwin) {
    // Find a level whose fillers repeat a letter of the word.
    CharacterJacketController* filler = nullptr;
    for (packLevel = 0; packLevel < 40 && !filler; ++packLevel) {
        Level("tea");
        for (auto* t : chars->GetChars())
            if (t->CharRandom && chars->GetWord().find(t->GetChar()) != std::u32string::npos) filler = t;
    }
    ASSERT_NE(filler, nullptr);
    CharacterJacketController* twin = nullptr;
    for (auto* t : chars->GetChars())
        if (t != filler && t->GetChar() == filler->GetChar() && !t->CharRandom) twin = t;
    ASSERT_NE(twin, nullptr);
    const int before = Fillers(*chars);
    filler->OnClickCharacterButton();  // through the level flow: ChangePlaces, then the row
    EXPECT_FALSE(filler->CharRandom);
    EXPECT_TRUE(twin->CharRandom);
    EXPECT_EQ(Fillers(*chars), before);
}

TEST_F(LettersBoard, VisualShuffleMovesTilesToNewCells) {
    Level("planet");
    Frames(2);
    auto& grid = *runtime->Canvas().Find("Scene/Game/Chars")->GetComponent<engine::GridLayoutGroup>();
    std::map<std::pair<int, int>, bool> cells;
    for (auto* t : chars->GetChars())
        cells[{static_cast<int>(t->GetNode().AnchoredPosition().x), static_cast<int>(t->GetNode().AnchoredPosition().y)}] = true;
    const std::u32string before = Letters(chars->GetChars());
    int done = 0;
    chars->ShuffleHard([&] { ++done; });
    EXPECT_TRUE(chars->IsShuffling());
    EXPECT_FALSE(grid.Enabled());
    chars->ShuffleHard([&] { done += 100; });  // ignored while one runs
    Frames(8);
    EXPECT_TRUE(chars->IsShuffling());
    Seconds(0.3);
    EXPECT_FALSE(chars->IsShuffling());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(grid.Enabled());
    const std::u32string after = Letters(chars->GetChars());
    EXPECT_NE(after, before);
    EXPECT_EQ(Sorted(after), Sorted(before));
    engine::Node& node = grid.GetNode();
    for (size_t i = 0; i < chars->GetChars().size(); ++i) {
        engine::Node& tile = chars->GetChars()[i]->GetNode();
        EXPECT_EQ(node.Child(i), &tile);
        EXPECT_EQ(tile.Name(), "Tile" + std::to_string(i));
        EXPECT_TRUE(cells.count({static_cast<int>(tile.AnchoredPosition().x), static_cast<int>(tile.AnchoredPosition().y)}));
    }
    EXPECT_EQ(node.Child(node.ChildCount() - 1), &chars->BackTile()->GetNode());
    // Clearing during a shuffle stops it without its callback.
    chars->ShuffleHard([&] { done += 10; });
    chars->Clear();
    Seconds(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(grid.Enabled());
}

TEST_F(LettersBoard, BackTileIsKeptAndLetterTilesAreReused) {
    Level("planet");
    CharacterJacketController* back = chars->BackTile();
    const size_t made = pool->CreatedCount();
    Tap("pl");
    Level("ocean");
    EXPECT_EQ(chars->BackTile(), back);
    EXPECT_TRUE(back->IsShownFully());
    EXPECT_EQ(pool->CreatedCount(), made);  // row and grid tiles came back from the pool
    for (auto* t : chars->GetChars()) {
        EXPECT_FALSE(t->CharPressed);
        EXPECT_TRUE(t->ActivityOnClick);
        EXPECT_FALSE(t->ActivityBlock);
    }
    for (auto* s : answer->GetChars()) EXPECT_EQ(s->Twin(), nullptr);
}

TEST_F(LettersBoard, HintTakesABusyTileOutOfItsWrongSlotFirst) {
    Level("cat", "tutorialPack", true);  // one A only
    Tap("a");                            // A goes into slot 0, where it is wrong
    Frames(12);
    CharacterJacketController* aTile = answer->GetChars()[0]->Twin();
    ASSERT_NE(aTile, nullptr);
    chars->OnClickChar(1, false, true);
    EXPECT_EQ(RowText(), "_A_");
    EXPECT_TRUE(answer->GetChars()[1]->ActivityBlock);
    EXPECT_EQ(answer->GetChars()[1]->Twin(), aTile);
    Seconds(0.5);
    EXPECT_TRUE(aTile->CharPressed);  // hidden in the grid, not back on show
    EXPECT_FLOAT_EQ(aTile->Body().LocalScale().x, 0);
    // A tile locked in its slot is never taken: a second hint for A finds none.
    chars->OnClickChar(1, false, true);
    EXPECT_EQ(RowText(), "_A_");
}
