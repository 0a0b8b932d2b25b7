#pragma once
// A bare game screen for the letter tests: an answer row and a letter grid on a headless
// runtime, wired as the level flow wires them (a grid tap goes through the filler-mark
// bookkeeping into the row; a full row that has no room cancels and clears the tile's mark).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/ScriptRunner.h"
#include "engine/TempDir.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/VerticalLayoutGroup.h"
#include "gameplay/Answer.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/Chars.h"
#include "gameplay/LetterContext.h"
#include "gameplay/LetterTilePool.h"
#include "gameplay/SolveCommand.h"
#include "gameplay/SubtractiveRandom.h"
#include "gameplay/TrashCharsController.h"
#include "model/Utf8Text.h"

namespace letters_test {

using State = CharacterJacketController::StateCharacter;

class LettersBoard : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RuntimeOptions options;
        options.Headless = true;
        std::string error;
        runtime = engine::Runtime::Create(options, &error);
        ASSERT_TRUE(runtime) << error;
        runtime->Scenes().Load("game", {[this](engine::Node& root) { Build(root); }});
    }
    void TearDown() override {
        chars.reset();
        answer.reset();
        pool.reset();
        runtime.reset();
    }

    void Build(engine::Node& root) {
        engine::Node& game = root.AddChild("Game");
        game.Stretch();
        game.AddComponent<engine::Image>(engine::Color::Hex(0xF4F1FA));
        // A stand-in for the picture card so screenshots show the row where the game has it.
        engine::Node& card = game.AddChild("Card");
        card.Place({0.5f, 1}, {0, -110}, {560, 560}, {0.5f, 1});
        card.AddComponent<engine::Image>(engine::Sprite::Sliced(engine::Texture::RoundedRect(96, 30), 40),
                                         engine::Color::Hex(0xDCD6EC));

        context = std::make_shared<LetterContext>();
        pool = std::make_unique<LetterTilePool>(game, context);
        auto rows = Answer::BuildRows(game);
        rows.Container->GetNode().Place({0.5f, 0}, {0, 480}, {680, 220});
        auto& grid = Chars::BuildGrid(game);
        grid.GetNode().Place({0.5f, 0}, {0, 290}, {700, 150});

        AnswerSettings answerSettings;
        answerSettings.Erratums = {5, 9};
        answer = std::make_unique<Answer>(*rows.Top, *rows.Bottom, *rows.Container, pool->Source(), context,
                                          answerSettings, [this] { return NextHintRandom(); });
        chars = std::make_unique<Chars>(grid, trash, pool->Source(), context, std::make_shared<SubtractiveRandom>(7),
                                        [this](const std::string&) { return packLevel; }, [this] { return language; });
        context->OnClickChars = [this](CharacterJacketController& tile, bool block, int index) {
            ++clickEvents;
            chars->ChangePlaces(tile);
            answer->OnClickChars(
                tile, block, index, [this](bool, int slot) { finishedSlots.push_back(slot); },
                [&tile] { tile.CharPressed = false; });
        };
        context->BackLitter = [this] { answer->BackLitter(); };
        context->PlayTapChar = [this] { ++tapSounds; };
        context->PlayRemove = [this] { ++removeSounds; };
        context->PlayWordCompleted = [this] { ++completedSounds; };
        context->PlayWordFail = [this] { ++failSounds; };
        context->OnLetterRemoved = [this](bool byBack, char32_t c) { removed.push_back({byBack, c}); };
        answer->SetMethodFalse([this] { ++falseRows; });
        successSub = answer->OnAnswerSuccess.Subscribe([this] { ++successes; });
    }

    // Lays out a level: the row and the grid for a word.
    void Level(const std::string& word, const std::string& pack = "animals", bool tutorial = false) {
        answer->Clear();
        chars->Clear();
        answer->SetWordLetter(word);
        chars->SetWord(word, pack, tutorial);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Step(1.0 / 45.0);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 45.0 + 0.999)); }

    // Runs a script; the solve command is registered as the level flow registers it.
    int Script(const std::string& text, std::string* error = nullptr) {
        engine::ScriptRunner runner(*runtime, shots.Path());
        SolveCommand::Register(runner, *answer, *chars);
        runner.LoadText(text);
        const int code = runner.RunHeadless(60);
        if (error) *error = runner.Error();
        return code;
    }

    // The first grid tile with a letter that is free to tap, as "Game/Chars/TileN".
    std::string TilePath(char32_t letter) const {
        const auto& tiles = chars->GetChars();
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i]->GetChar() == letter && !tiles[i]->CharPressed && tiles[i]->IsShownFully())
                return "Game/Chars/" + tiles[i]->GetNode().Name();
        ADD_FAILURE() << "no free tile for " << Utf8Text::Encode(letter);
        return "Game/Chars/none";
    }
    // Script lines tapping a free tile of each letter (one frame apart).
    std::string TapLetters(const std::string& utf8) {
        std::string script;
        for (char32_t c : Utf8Text::ToUpper(std::string_view(utf8))) script += "tap " + TilePath(c) + "\nwait 0\n";
        return script;
    }
    // Taps tiles directly (no script), a different free tile for each letter (any case).
    void Tap(const std::string& utf8) {
        for (char32_t c : Utf8Text::ToUpper(std::string_view(utf8))) {
            CharacterJacketController* pick = nullptr;
            for (CharacterJacketController* t : chars->GetChars())
                if (t->GetChar() == c && !t->CharPressed) {
                    pick = t;
                    break;
                }
            ASSERT_NE(pick, nullptr) << "no free tile for " << Utf8Text::Encode(c);
            pick->OnClickCharacterButton();
        }
    }
    std::string RowText() const {
        std::u32string s;
        for (const auto* slot : answer->GetChars())
            s.push_back(slot->CurrentStateCharacter() == State::AnswerEmpty ? U'_' : slot->GetChar());
        return Utf8Text::Encode(s);
    }
    int PressedTiles() const {
        int n = 0;
        for (const auto* t : chars->GetChars()) n += t->CharPressed ? 1 : 0;
        return n;
    }

    glimmo_test::TempDir shots;
    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<LetterContext> context;
    std::unique_ptr<LetterTilePool> pool;
    TrashCharsController trash;
    std::unique_ptr<Answer> answer;
    std::unique_ptr<Chars> chars;
    engine::Subscription successSub;
    int packLevel = 0;
    std::string language = "en";
    std::vector<double> hintRandoms;
    double NextHintRandom() {
        if (hintRandoms.empty()) return 0.99;
        double v = hintRandoms.front();
        hintRandoms.erase(hintRandoms.begin());
        return v;
    }
    int clickEvents = 0, tapSounds = 0, removeSounds = 0, completedSounds = 0, failSounds = 0, falseRows = 0,
        successes = 0;
    std::vector<int> finishedSlots;
    std::vector<std::pair<bool, char32_t>> removed;
};

} // namespace letters_test
