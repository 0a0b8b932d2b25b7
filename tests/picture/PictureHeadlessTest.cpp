// A real pack picture under the Clicks cover in the headless game: taps from a script open
// holes where they land (cover y from the bottom, texture rows from the top), only the
// touched rows are uploaded, and the half-uncovered cover saved to its file comes back the
// same on a rebuilt screen after a restart.
#include "PictureSceneSupport.h"

#include <array>
#include <cstdlib>

#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "engine/ZipArchive.h"
#include "persistence/GameSaveState.h"

using namespace picture_test;

namespace {

class PictureHeadless : public PictureScene {
protected:
    void SetUp() override {
        // The shipped pack, unpacked as the game unpacks it into the data folder.
        std::string error;
        auto zip = engine::ZipArchive::OpenFile(engine::Files::JoinPath(GLIMMO_CONTENT_DIR, "animals"), &error);
        ASSERT_TRUE(zip) << error;
        ASSERT_TRUE(zip->ExtractAll(data.Path("animals"), &error)) << error;
        engine::Files::SetDataDir(data.Path());
        PictureScene::SetUp();
        UseDataFolder();
    }
    void TearDown() override {
        PictureScene::TearDown();
        engine::Files::SetDataDir("");
    }
    void UseDataFolder() { picture->LoadPicture = &PictureController::LoadFromDataFolder; }

    // The screen goes, the preferences are closed, and everything is opened and built again.
    void Restart() {
        runtime->Scenes().Load("empty", {});
        Frames(1);
        money.reset();
        saves.reset();
        prefs.reset();
        std::string error;
        prefs = engine::Prefs::Open(dir.Path("prefs.db"), &error);
        ASSERT_TRUE(prefs) << error;
        saves = std::make_unique<SaveManager>(*prefs, GameClock(), &setting);
        saves->SetModeController(&modes);
        saves->SetLanguageProvider([this] { return language; });
        money = std::make_unique<MoneyManager>(*saves);
        Build();
        UseDataFolder();
    }

    // The output pixel showing a cover point.
    std::array<int, 4> Shown(const engine::ImageRgba& frame, float x, float y) {
        const engine::Vec2 canvas = Hidden().GetClickPosition({x, y});
        const engine::Vec2 px = runtime->CanvasToOutput(canvas);
        const uint8_t* p = &frame.Pixels[(static_cast<size_t>(px.y) * frame.Width + static_cast<size_t>(px.x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    int RunScript(const std::string& script) {
        engine::ScriptRunner runner(*runtime, shots.Path());
        EXPECT_TRUE(runner.LoadText(script)) << runner.Error();
        const int code = runner.RunHeadless(30);
        EXPECT_EQ(code, 0) << runner.Error();
        return code;
    }

    glimmo_test::TempDir data, shots;
};

bool CloseTo(const std::array<int, 4>& a, const std::array<int, 4>& b, int tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tolerance) return false;
    return true;
}

} // namespace

TEST_F(PictureHeadless, ScriptTapsOpenTheCoverAndTheStateSurvivesARestart) {
    StartLevel();
    auto tex = picture->PictureImage().GetSprite().Tex;
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 1024); // the pack's picture keeps its own size
    EXPECT_EQ(pictureNode->Size().x, 512);
    Seconds(1.5); // the front image fades away

    runtime->Render();
    auto cover = picture->Fade().CoverTexture();
    const uint64_t rowsBefore = cover->UploadedRows();
    ASSERT_EQ(RunScript("press Game/Picture 100 60\nwait 0.5\n"), 0);
    // The hole's rows, 0..120 from the bottom, are texture rows 391..511, and only those go up.
    ASSERT_TRUE(cover->IsDirty());
    EXPECT_EQ(cover->DirtyFirstRow(), 391);
    EXPECT_EQ(cover->DirtyLastRow(), 511);
    runtime->Render();
    EXPECT_EQ(cover->UploadedRows() - rowsBefore, 121u);
    EXPECT_EQ(Cover().GetPixelAlpha(100, 60), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(100, 512 - 60), 255);
    EXPECT_EQ(cover->Pixels()[((512 - 1 - 60) * 512 + 100) * 4 + 3], 0);

    ASSERT_EQ(RunScript("press Game/Picture 380 330\nwait 0.5\nshot half.png\n"), 0);
    EXPECT_EQ(Lit(), 1);
    EXPECT_EQ(TapState(), "2");
    auto frame = engine::LoadImageFile(shots.Path("half.png"));
    ASSERT_TRUE(frame);
    // Where the cover is open the picture shows; elsewhere the cover's own colour.
    const auto coverColour = Shown(*frame, 20, 480);
    const auto art = engine::LoadImageFile(engine::Files::JoinPath(GLIMMO_CONTENT_DIR, "art/cover_Clicks.png"));
    ASSERT_TRUE(art);
    const uint8_t* artPixel = &art->Pixels[((512 - 1 - 480) * 512 + 20) * 4];
    EXPECT_TRUE(CloseTo(coverColour, {artPixel[0], artPixel[1], artPixel[2], 255}, 12));
    EXPECT_FALSE(CloseTo(Shown(*frame, 380, 330), coverColour, 12));
    EXPECT_FALSE(CloseTo(Shown(*frame, 100, 60), coverColour, 12));

    // Leaving the level: the cover goes to its file.
    GameSaveState state(*saves, data.Path());
    ASSERT_TRUE(state.SaveGameStateFull("animals", "", picture->GetDrawState()));
    const std::vector<uint8_t> saved = Cover().Pixels();
    const int open = Cover().OpenCount();
    ASSERT_GT(open, 0);

    // A restart: a fresh screen and fresh preferences handles read it all back.
    Restart();
    GameSaveState again(*saves, data.Path());
    StartLevel(again.LoadPictureDrawState("animals"));
    EXPECT_EQ(Cover().OpenCount(), open);
    EXPECT_TRUE(Cover().Pixels() == saved);
    EXPECT_EQ(Lit(), 1);
    EXPECT_FLOAT_EQ(Cover().OpenArea(), static_cast<float>(open) / (512 * 512));

    // One more tap, then a look at the screen.
    ASSERT_EQ(RunScript("press Game/Picture 250 200\nwait 0.5\nshot resumed.png\n"), 0);
    EXPECT_EQ(Lit(), 0);
    if (const char* out = std::getenv("GLIMMO_SHOT_DIR")) {
        for (const char* name : {"half.png", "resumed.png"})
            engine::Files::WriteFileAtomic(engine::Files::JoinPath(out, name), *engine::Files::ReadFile(shots.Path(name)));
    }
}

TEST_F(PictureHeadless, PicturesOfAnotherSizeGetTheirOwnTextureAndUnsafeNamesAreRefused) {
    StartLevel();
    auto first = picture->PictureImage().GetSprite().Tex;
    ASSERT_TRUE(first);
    StartLevel(); // the same size: the texture is reused
    EXPECT_EQ(picture->PictureImage().GetSprite().Tex, first);
    picture->LoadPicture = [](const std::string&, const std::string&) { return engine::Texture::Create(300, 200); };
    StartLevel();
    auto other = picture->PictureImage().GetSprite().Tex;
    EXPECT_NE(other, first);
    EXPECT_EQ(other->Width(), 300);
    EXPECT_EQ(other->Height(), 200);

    EXPECT_TRUE(PictureController::LoadFromDataFolder("animals", "donkey"));
    EXPECT_FALSE(PictureController::LoadFromDataFolder("../animals", "donkey"));
    EXPECT_FALSE(PictureController::LoadFromDataFolder("animals", "../animals/donkey"));
    EXPECT_FALSE(PictureController::LoadFromDataFolder("animals", "no-such-picture"));
}

TEST_F(PictureHeadless, ACrashAfterTapsKeepsTheHoles) {
    auto state = std::make_unique<GameSaveState>(*saves, data.Path());
    Hidden().Context().Services.SaveCoverInBackground = [&](const std::string& pack, std::function<std::string()> bytes) {
        state->SavePictureInBackground(pack, std::move(bytes));
    };
    StartLevel();
    ASSERT_EQ(RunScript("press Game/Picture 150 150\nwait 0.3\npress Game/Picture 350 380\nwait 1.5\n"), 0);
    state->FlushBackgroundSaves();
    const std::vector<uint8_t> before = Cover().Pixels();

    // No save on leaving: the process just ends. What was written in the background is all
    // there is, together with the tap state written after every tap.
    Restart();
    state.reset();
    GameSaveState again(*saves, data.Path());
    StartLevel(again.LoadPictureDrawState("animals"));
    EXPECT_EQ(Lit(), 1);
    EXPECT_EQ(Cover().GetPixelAlpha(150, 150), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(350, 380), 0);
    EXPECT_TRUE(Cover().Pixels() == before);
}
