#pragma once
// The real game with its level flow on a headless runtime over a fresh data folder: open a
// pack from the main screen, tap the cover and the tiles, read the flow, the preferences and
// the files, and record the flow's events in the order they fire.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "app/GameParts.h"
#include "economy/MoneyAnimView.h"
#include "engine/Event.h"
#include "engine/Files.h"
#include "engine/ScrollView.h"
#include "gameplay/Answer.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/Chars.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "model/Utf8Text.h"
#include "packs/MainController.h"
#include "packs/Pack.h"
#include "packs/PacksManager.h"
#include "packs/PackView.h"
#include "persistence/GameSaveState.h"
#include "persistence/SaveManager.h"
#include "ui/ScreensControllers.h"

namespace flow_test {

using State = CharacterJacketController::StateCharacter;

class FlowHarness : public ::testing::Test {
protected:
    void SetUp() override {
        h.options.Parts = GameParts::Default();
        // The levels play in Clicks (one tap, one hole) unless a test asks for another mode.
        h.options.Settings.RemoteOverrides["glimmo_default_game_mode"] = std::string("0"); // (a moved string: GCC 12 misjudges the bounds of assigning the literal here)
        StartGame();
    }
    void TearDown() override {
        // Coins still in the air land now, while the coin balance they credit still exists.
        if (GameController* flow = Flow())
            if (auto* builder = flow->GetNode().GetComponent<GameScreenBuilder>())
                if (builder->MoneyAnim()) builder->MoneyAnim()->SettleFlights();
    }
    // Starts (or restarts) the game; a player past the tutorial pack unless tutorial is set.
    void StartGame(bool tutorial = false) {
        auto before = [this, tutorial](GameApp& app) {
            app.Services().SaveManager->SetTutorialPackActivity(tutorial);
            // The modes count as introduced unless a test is about their introductions.
            if (!showIntroductions)
                for (int m = 0; m < GameModeController::ModeCount; ++m)
                    app.Services().SaveManager->ShowedMode(static_cast<GameModeController::GameMode>(m));
        };
        if (h.app) {
            TearDown();
            h.Restart(before);
        }
        else h.StartReady(before);
        ASSERT_NE(Flow(), nullptr) << "the level flow did not register";
        Watch();
        h.Seconds(0.5);
    }

    GameController* Flow() { return GameController::Current(); }
    GameController& F() { return *Flow(); }
    SaveManager& Saves() { return *h.Context().SaveManager(); }
    ScreensControllers& Screens() { return *h.Context().ScreensControllers; }

    // Records every event of the flow by name.
    void Watch() {
        events.clear();
        subs.Clear();
        GameController& f = F();
        auto add = [this](engine::Event<>& e, const char* name) {
            subs += e.Subscribe([this, name] { events.push_back(name); });
        };
        add(f.OnGameStart, "start");
        add(f.OnLevelInited, "inited");
        add(f.OnClickCharsEvent, "click");
        add(f.OnGameSuccess, "success");
        add(f.OnGameBack, "back");
        add(f.OnNextGame, "next");
        add(f.OnPackDone, "packDone");
    }

    // Taps the pack's card on the main screen and Play on its progress panel, then waits until
    // its level is built, or the pack has ended (the main screen back).
    void OpenPack(const std::string& id) {
        auto* main = dynamic_cast<MainController*>(h.Context().MainController);
        ASSERT_NE(main, nullptr);
        std::shared_ptr<Pack> pack = main->PacksManager()->FindPack(id);
        ASSERT_TRUE(pack && pack->View()) << "no card for " << id;
        engine::Node* face = pack->View()->GetNode().FindChild("Face");
        ASSERT_NE(face, nullptr);
        // The card may lie outside its list's visible part (the event card comes first).
        for (engine::Node* n = pack->View()->GetNode().Parent(); n; n = n->Parent())
            if (auto* scroll = n->GetComponent<engine::ScrollView>()) {
                scroll->ScrollTo(pack->View()->GetNode());
                h.Step(3);
                break;
            }
        ASSERT_EQ(h.script->TapNode(*face), "");
        const size_t before = events.size();
        ASSERT_TRUE(h.RunUntil([this] { return h.TryTap("Main/Progress/Panel/Play").empty(); }, 5))
            << "no Play on the progress panel";
        ASSERT_TRUE(h.RunUntil([this, before] { return F().IsLevelBuilt() || Fired("back", before); }, 10));
        h.Seconds(0.6); // the grid has grown in (or the main screen is back)
    }
    // Opens a pack as the main screen does once the game screen has slid in (also a pack whose
    // card offers no Play), and waits as OpenPack does.
    void StartPack(const std::string& id) {
        const size_t before = events.size();
        GameController* flow = Flow();
        Screens().ChangeState(ScreensControllers::Screens::Game, [flow, id] { flow->StartGame(id); });
        ASSERT_TRUE(h.RunUntil([this, before] { return F().IsLevelBuilt() || Fired("back", before); }, 10));
        h.Seconds(0.6);
    }
    void WaitForMainScreen() {
        ASSERT_TRUE(h.RunUntil([this] {
            return !Screens().IsChanging() && Screens().CurrentScreen() == ScreensControllers::Screens::Main;
        }, 5));
    }

    bool Fired(const std::string& name, size_t from = 0) const {
        for (size_t i = from; i < events.size(); ++i)
            if (events[i] == name) return true;
        return false;
    }

    // Runs script lines (solve, type, tap ...) with the game's commands; "" or the error.
    std::string TryScript(const std::string& text) {
        engine::ScriptRunner runner(*h.runtime, h.dir.Path("shots"));
        h.app->RegisterScriptCommands(runner);
        runner.LoadText(text);
        if (!h.RunUntil([&runner] { return !runner.Tick(); }, 30)) return "the script did not end";
        return runner.Error();
    }
    void Script(const std::string& text) {
        std::string error = TryScript(text);
        ASSERT_EQ(error, "") << text;
    }
    // A tap on the cover at a point in cover pixels.
    void TapCover(float x, float y) { Script("press Game/Picture/Image " + std::to_string(x) + " " + std::to_string(y) + "\n"); }

    // The row as text, "_" for an empty slot.
    std::string RowText() {
        std::u32string s;
        for (const auto* slot : F().AnswerController->GetChars())
            s.push_back(slot->CurrentStateCharacter() == State::AnswerEmpty ? U'_' : slot->GetChar());
        return Utf8Text::Encode(s);
    }
    std::string Word() { return F().AnswerController->GetWordText(); }

    // Preference keys of a pack in English.
    std::string LevelKey(const std::string& pack) { return SaveManager::CurrentLevelPackKey(pack, "en"); }
    std::string OpenKey(const std::string& pack) { return SaveManager::OpenSymbolsKey(pack, "en"); }
    std::string TapKey(const std::string& pack) {
        return SaveManager::RemainderClicksKey(pack, "en", GameModeController::GameMode::Clicks);
    }
    std::string SecondsKey(const std::string& pack) { return "_secondGame" + pack; }
    std::string StateFile(const std::string& pack) { return GameSaveConst::GetPictureStatePath(pack, "en"); }

    // Keeps a screenshot when GLIMMO_FLOW_SHOTS names a folder.
    void Shot(const std::string& name) {
        Script("shot " + name + "\n");
        if (const char* dir = std::getenv("GLIMMO_FLOW_SHOTS")) {
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::filesystem::copy_file(h.dir.Path("shots/" + name), std::string(dir) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }

    glimmo_test::AppHarness h;
    // Set before StartGame: the reveal modes' introductions show as for a new player.
    bool showIntroductions = false;
    std::vector<std::string> events;
    engine::Subscriptions subs;
};

} // namespace flow_test
