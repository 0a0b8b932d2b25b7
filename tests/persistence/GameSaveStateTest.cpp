// The picture-state files: names, the tap state that marks a file valid, one state per pack
// and language, clearing on success, and writes that fail.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/TempDir.h"
#include "model/GameModeController.h"
#include "persistence/GameSaveState.h"
#include "persistence/SaveManager.h"

namespace {

class GameSaveStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        prefs = engine::Prefs::Open(dir.Path("prefs.db"), &error);
        ASSERT_TRUE(prefs) << error;
        modes.SetMode(GameModeController::GameMode::Clicks);
        saves = std::make_unique<SaveManager>(*prefs, GameClock());
        saves->SetModeController(&modes);
        saves->SetLanguageProvider([this] { return language; });
        state = std::make_unique<GameSaveState>(*saves, dir.Path("data"));
    }
    glimmo_test::TempDir dir;
    std::unique_ptr<engine::Prefs> prefs;
    GameModeController modes;
    std::string language = "en";
    std::unique_ptr<SaveManager> saves;
    std::unique_ptr<GameSaveState> state;
};

} // namespace

TEST_F(GameSaveStateTest, NamesFollowTheFixedPattern) {
    EXPECT_EQ(GameSaveConst::GetPackStateFileName("animals", "en"), "_pack_hide_state__en_animals");
    EXPECT_EQ(GameSaveConst::SaveFolderPictureState("/d"), "/d/GameState");
    EXPECT_EQ(GameSaveConst::GetPictureStatePath("animals", "en", "/d"), "/d/GameState/_pack_hide_state__en_animals");
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b"}) EXPECT_EQ(GameSaveConst::GetPictureStatePath(bad, "en", "/d"), "") << bad;
    EXPECT_EQ(GameSaveConst::GetPictureStatePath("animals", "../en", "/d"), "");
}

TEST_F(GameSaveStateTest, SavedStateComesBackOnlyWithTheModesTapState) {
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/GameState")));
    ASSERT_TRUE(state->SaveGameStateFull("animals", "1,0,1", "PNGBYTES"));
    EXPECT_EQ(engine::Files::ReadFile(dir.Path("data/GameState/_pack_hide_state__en_animals")), "PNGBYTES");
    EXPECT_EQ(saves->GetCharUseOrHandlerOpen("animals"), "1,0,1");
    EXPECT_FALSE(state->LoadPictureDrawState("animals")); // no taps stored: a left-over file

    saves->SetRemainderClicks("animals", "2", false);
    EXPECT_EQ(state->LoadPictureDrawState("animals"), "PNGBYTES");
    modes.SetMode(GameModeController::GameMode::Grid); // another mode: its tap state is empty
    EXPECT_FALSE(state->LoadPictureDrawState("animals"));
    modes.SetMode(GameModeController::GameMode::Clicks);

    // The other language has its own file and keys.
    language = "ru";
    EXPECT_FALSE(state->LoadPictureDrawState("animals"));
    saves->SetRemainderClicks("animals", "1", false);
    EXPECT_FALSE(state->LoadPictureDrawState("animals")); // no file in ru yet
    ASSERT_TRUE(state->SaveGameStateFull("animals", "", "RU"));
    EXPECT_EQ(state->LoadPictureDrawState("animals"), "RU");
    language = "en";
    EXPECT_EQ(state->LoadPictureDrawState("animals"), "PNGBYTES");

    // Solving clears the file, every mode's tap state and the letters, in this language only.
    saves->SetRemainderClicks("animals", "1", false);
    modes.SetMode(GameModeController::GameMode::Vacuum);
    saves->SetRemainderClicks("animals", "3", false);
    state->ClearPackState("animals");
    EXPECT_FALSE(engine::Files::Exists(state->PicturePath("animals")));
    for (auto m : GameModeController::AllModes()) {
        modes.SetMode(m);
        EXPECT_EQ(saves->GetRemainderClicks("animals"), "");
    }
    EXPECT_EQ(saves->GetCharUseOrHandlerOpen("animals"), "");
    modes.SetMode(GameModeController::GameMode::Clicks);
    language = "ru";
    EXPECT_EQ(state->LoadPictureDrawState("animals"), "RU");
}

TEST_F(GameSaveStateTest, SourcesFeedTheFullSaveAndFailuresAreReported) {
    state->SetSources([] { return "0,1"; }, [] { return std::string("COVER"); });
    ASSERT_TRUE(state->SaveGameStateFull("food"));
    EXPECT_EQ(engine::Files::ReadFile(state->PicturePath("food")), "COVER");

    EXPECT_FALSE(state->SaveGameStateFull("", "x", "y"));
    EXPECT_FALSE(state->SaveGameStateFull("../evil", "x", "y"));
    EXPECT_FALSE(engine::Files::Exists(dir.Path("data/evil")));
    EXPECT_FALSE(state->SaveGameStateFull("food", "x", "")); // nothing to save: the old file stays
    EXPECT_EQ(engine::Files::ReadFile(state->PicturePath("food")), "COVER");
    EXPECT_FALSE(state->LoadPictureDrawState(""));

    // The state folder cannot be made: the write fails, the letters are still stored.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("blocked"), "file"));
    GameSaveState broken(*saves, dir.Path("blocked"));
    EXPECT_FALSE(broken.SaveGameStateFull("food", "1,1", "NEW"));
    EXPECT_EQ(saves->GetCharUseOrHandlerOpen("food"), "1,1");
    // A folder where the file should be reads as no state.
    saves->SetRemainderClicks("nuts", "1", false);
    ASSERT_TRUE(engine::Files::MakeDirs(state->PicturePath("nuts")));
    EXPECT_FALSE(state->LoadPictureDrawState("nuts"));
}

TEST_F(GameSaveStateTest, BackgroundSavesNeverOutliveTheOperationsAfterThem) {
    saves->SetRemainderClicks("animals", "1", false);
    auto slow = [](std::string bytes) {
        return [bytes] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return bytes;
        };
    };
    state->SavePictureInBackground("animals", slow("FIRST"));
    state->FlushBackgroundSaves();
    EXPECT_EQ(engine::Files::ReadFile(state->PicturePath("animals")), "FIRST");

    // A background save still running when the level is solved does not bring the file back.
    state->SavePictureInBackground("animals", slow("LATE"));
    state->ClearPackState("animals");
    state->FlushBackgroundSaves();
    EXPECT_FALSE(engine::Files::Exists(state->PicturePath("animals")));

    // The full save on leaving wins over background saves handed in before it.
    saves->SetRemainderClicks("animals", "2", false);
    state->SavePictureInBackground("animals", slow("OLD1"));
    state->SavePictureInBackground("animals", slow("OLD2"));
    ASSERT_TRUE(state->SaveGameStateFull("animals", "", "FULL"));
    state->FlushBackgroundSaves();
    EXPECT_EQ(state->LoadPictureDrawState("animals"), "FULL");

    // A save still waiting when the service goes is written first; bad pack ids are ignored.
    {
        GameSaveState other(*saves, dir.Path("data"));
        other.SavePictureInBackground("food", slow("FOOD"));
        other.SavePictureInBackground("../x", slow("NO"));
        other.SavePictureInBackground("food", [] { return std::string(); }); // nothing to write
        other.SavePictureInBackground("food", slow("FOOD2"));
    }
    EXPECT_EQ(engine::Files::ReadFile(state->PicturePath("food")), "FOOD2");
}

// With a cover source the full save hands the copied cover to the worker and returns at once;
// the encoding runs there, and a level loaded right after reads that newest state, never the
// file from before or a background save it replaced.
TEST_F(GameSaveStateTest, AFullSaveEncodesOnTheWorkerAndTheNextLoadWaitsForIt) {
    saves->SetRemainderClicks("animals", "1", false);
    ASSERT_TRUE(state->SaveGameStateFull("animals", "", "BEFORE"));

    std::mutex gate;
    std::unique_lock hold(gate);
    std::thread::id encodedOn;
    int copies = 0;
    state->SetSources([] { return std::string("tf"); }, {});
    state->SetCoverSource([&] {
        ++copies; // the copy is taken on the calling thread
        return std::function<std::string()>([&] {
            std::lock_guard wait(gate); // encoding cannot finish before the test lets it
            encodedOn = std::this_thread::get_id();
            return std::string("NEWEST");
        });
    });
    state->SavePictureInBackground("animals", [] { return std::string("OLDER"); });
    ASSERT_TRUE(state->SaveGameStateFull("animals"));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(saves->GetCharUseOrHandlerOpen("animals"), "tf");

    std::optional<std::string> loaded;
    std::thread loader([&] { loaded = state->LoadPictureDrawState("animals"); });
    hold.unlock();
    loader.join();
    EXPECT_EQ(loaded, "NEWEST");
    EXPECT_NE(encodedOn, std::this_thread::get_id());
    EXPECT_NE(encodedOn, std::thread::id());

    // No cover to copy: nothing handed over and the file stays.
    state->SetCoverSource([] { return std::function<std::string()>(); });
    EXPECT_FALSE(state->SaveGameStateFull("animals"));
    EXPECT_EQ(state->LoadPictureDrawState("animals"), "NEWEST");
}
