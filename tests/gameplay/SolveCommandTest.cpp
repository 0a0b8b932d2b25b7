// The script command `solve` plays a level through to its solved word by tapping tiles, and
// screenshots of a one-line and a two-line row show the board as a player sees it.
#include "LettersBoard.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Files.h"
#include "engine/ImageCodec.h"

using namespace letters_test;

namespace {

// Keeps a screenshot when GLIMMO_LETTERS_SHOTS names a folder (for looking at the board).
void Keep(const std::string& from, const std::string& name) {
    if (const char* dir = std::getenv("GLIMMO_LETTERS_SHOTS")) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::copy_file(from, std::string(dir) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
    }
}

// Mean colour of a 7 x 7 block of the capture at a canvas point.
engine::Color ColourAt(engine::Runtime& runtime, const engine::ImageRgba& image, engine::Vec2 canvas) {
    const engine::Vec2 px = runtime.CanvasToOutput(canvas);
    float sum[3] = {0, 0, 0};
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int x = static_cast<int>(px.x) + dx, y = static_cast<int>(px.y) + dy;
            const uint8_t* p = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 4];
            for (int k = 0; k < 3; ++k) sum[k] += p[k] / 255.f;
        }
    return {sum[0] / 49, sum[1] / 49, sum[2] / 49};
}

bool Near(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) < 0.08f && std::fabs(a.g - b.g) < 0.08f && std::fabs(a.b - b.b) < 0.08f;
}

} // namespace

TEST_F(LettersBoard, SolveFillsTheRowByTappingTiles) {
    Level("poisson tropical");
    CharacterJacketController* wrong = nullptr;
    for (auto* t : chars->GetChars())
        if (t->CharRandom && t->GetChar() != U'P') wrong = t;
    ASSERT_NE(wrong, nullptr);
    wrong->OnClickCharacterButton();  // a wrong letter in the first slot is taken out first
    std::string error;
    ASSERT_EQ(Script("wait 0.2\nsolve\n", &error), 0) << error;
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(RowText(), "POISSON TROPICAL");
    EXPECT_EQ(clickEvents, 1 + 15);  // one tap per letter, as a player would
    EXPECT_EQ(removeSounds, 1);
    // The solved look, as the level flow sets it on success.
    answer->BlockClearOnClick();
    ASSERT_EQ(Script("wait 0.3\nshot letters_solved.png\n", &error), 0) << error;
    auto image = engine::LoadImageFile(shots.Path("letters_solved.png"));
    ASSERT_TRUE(image);
    Keep(shots.Path("letters_solved.png"), "letters_solved.png");
    const engine::Rect face = answer->GetChars()[0]->Body().Find("Background")->CanvasBounds();
    EXPECT_TRUE(Near(ColourAt(*runtime, *image, {face.x + face.w * 0.14f, face.Center().y}),
                     context->Colors.SuccessActivityColor));
    // Already solved: nothing more to do.
    ASSERT_EQ(Script("solve\n", &error), 0) << error;
    EXPECT_EQ(clickEvents, 16);
    EXPECT_NE(Script("solve now\n", &error), 0);
}

TEST_F(LettersBoard, ScreenshotsShowTheRowAndTheGrid) {
    struct Shot {
        const char* word;
        const char* name;
        const char* language;
        int letters;  // placed before the shot
    } shots_[] = {{"planet", "letters_one_line.png", "en", 3}, {"тропическая рыба", "letters_two_lines.png", "ru", 5}};
    for (const auto& s : shots_) {
        SCOPED_TRACE(s.word);
        language = s.language;
        Level(s.word);
        const std::u32string word = answer->GetWord();
        std::string first;
        for (int i = 0; i < s.letters; ++i) first += Utf8Text::Encode(word[static_cast<size_t>(i)]);
        Tap(first);
        chars->OnClickChar(static_cast<int>(word.size()) - 1, false, false);  // a locked hint letter
        Seconds(0.5);
        std::string error;
        ASSERT_EQ(Script(std::string("shot ") + s.name + "\n", &error), 0) << error;
        auto image = engine::LoadImageFile(shots.Path(s.name));
        ASSERT_TRUE(image);
        Keep(shots.Path(s.name), s.name);
        // A filled slot shows the filled colour, the locked one its own, an empty one the empty look.
        auto centreOfFace = [&](CharacterJacketController& t) {
            const engine::Rect b = t.Body().Find("Background")->CanvasBounds();
            return engine::Vec2{b.x + b.w * 0.14f, b.Center().y};  // beside the letter
        };
        const auto& slots = answer->GetChars();
        EXPECT_TRUE(Near(ColourAt(*runtime, *image, centreOfFace(*slots[0])), context->Colors.ActivityColor));
        EXPECT_TRUE(Near(ColourAt(*runtime, *image, centreOfFace(*slots.back())), context->Colors.BlockActivityColor));
        const engine::Rect empty = slots[static_cast<size_t>(s.letters)]->GetNode().CanvasBounds();
        EXPECT_TRUE(Near(ColourAt(*runtime, *image, empty.Center()), context->Colors.NoActivityColors));
        const engine::Rect back = chars->BackTile()->GetNode().CanvasBounds();
        EXPECT_TRUE(Near(ColourAt(*runtime, *image, {back.x + back.w * 0.14f, back.Center().y}), context->Colors.BackgroundColor));
    }
}
