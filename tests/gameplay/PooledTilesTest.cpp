// Letter tiles from the application's tile pool: the row and the grid take them from
// PoolController's tile pool and give them back reset.
#include <gtest/gtest.h>

#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/VerticalLayoutGroup.h"
#include "gameplay/Answer.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/Chars.h"
#include "gameplay/LetterContext.h"
#include "gameplay/LetterTilePool.h"
#include "gameplay/SubtractiveRandom.h"
#include "gameplay/TrashCharsController.h"
#include "ui/ColorsPaletteController.h"
#include "ui/PoolController.h"
#include "ui/UiBuilder.h"

// Runs two levels on one pool and follows its counters: laying out a level must take tiles that
// already exist, and clearing it must give them all back for the next one.
TEST(PooledTiles, RowAndGridUseTheApplicationsTilePool) {
    engine::RuntimeOptions options;
    std::string error;
    auto runtime = engine::Runtime::Create(options, &error);
    ASSERT_TRUE(runtime) << error;
    engine::Node* game = nullptr;
    runtime->Scenes().Load("game", {[&](engine::Node& root) {
        game = &root.AddChild("Game");
        game->Stretch();
    }});
    // The build callback sets game through a captured reference; everything below dereferences it,
    // so the test has to stop here if the scene wasn't built.
    ASSERT_NE(game, nullptr);
    auto& palette = game->AddComponent<ColorsPaletteController>();
    UiBuilder ui(palette);
    auto& pools = game->AddComponent<PoolController>();
    pools.Build(game->AddChild("Pools"), ui);

    auto context = std::make_shared<LetterContext>();
    context->Colors = LetterTileColors::FromPalette([&](int n) { return palette.Colors(n); });
    pools.SetTemplate(PoolController::Kind::Tiles, LetterTilePool::TileTemplate(context), 30);
    // Read after the template has filled the pool, so any later rise means that a level had to
    // create a tile.
    const size_t made = pools.Tiles().CreatedCount();

    auto rows = Answer::BuildRowsIn(game->AddChild("Answer"));
    rows.Container->GetNode().Place({0.5f, 0}, {0, 480}, {680, 160});
    auto& grid = Chars::BuildGridIn(game->AddChild("Chars"));
    grid.GetNode().Place({0.5f, 0}, {0, 290}, {680, 150});
    TrashCharsController trash;
    // The row and the grid share one pool and one context, so a tap on a grid tile can reach the
    // row.
    Answer answer(*rows.Top, *rows.Bottom, *rows.Container, LetterTilePool::FromPoolController(pools), context);
    Chars chars(grid, trash, LetterTilePool::FromPoolController(pools), context, std::make_shared<SubtractiveRandom>(1),
                [](const std::string&) { return 0; }, [] { return std::string("de"); });
    // Set only now because the handler refers to chars and answer, which have to exist first. The
    // last argument clears the tile's mark if the row turns the letter down.
    context->OnClickChars = [&](CharacterJacketController& tile, bool block, int index) {
        chars.ChangePlaces(tile);
        answer.OnClickChars(tile, block, index, nullptr, [&tile] { tile.CharPressed = false; });
    };

    answer.SetWordLetter("Katze");
    chars.SetWord("Katze", "animals", false);
    // Comparing addresses shows that the pooled tile itself was hung under the row and named
    // there; Slot4 is the last of the five letters of "Katze".
    EXPECT_EQ(runtime->Canvas().Find("Scene/Game/Answer/Top/Slot4"), &answer.GetChars()[4]->GetNode());
    EXPECT_EQ(runtime->Canvas().Find("Scene/Game/Chars/Tile3"), &chars.GetChars()[3]->GetNode());
    EXPECT_EQ(context->Colors.LetterColor, palette.ItemColor9);
    EXPECT_EQ(pools.Tiles().CreatedCount(), made);  // 5 slots + 19 tiles + the back tile fit the 30 made

    // Leaves one tile marked as pressed, so that the reset can be seen once the tile comes back
    // from the pool.
    chars.GetChars()[0]->OnClickCharacterButton();
    EXPECT_TRUE(chars.GetChars()[0]->CharPressed);
    const size_t idle = pools.Tiles().IdleCount();
    answer.Clear();
    chars.Clear();
    // 5 slots and 19 grid tiles come back, 24 in all. The back tile isn't among them, so the idle
    // count doesn't rise by 25.
    EXPECT_EQ(pools.Tiles().IdleCount(), idle + 5 + 19);
    answer.SetWordLetter("Hund");
    chars.SetWord("Hund", "animals", false);
    for (auto* tile : chars.GetChars()) EXPECT_FALSE(tile->CharPressed);  // reset on the way back
    // The second word was served wholly from returned tiles.
    EXPECT_EQ(pools.Tiles().CreatedCount(), made);
}
