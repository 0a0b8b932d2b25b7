// Every answer of every pack the players get (content/ and the content server's archives), in
// all seven languages, laid out by the game's own letter grid as a level lays it out: every
// tile is a letter of the language's letter table (a letter outside it is never a decoy, so
// its tile would give the answer away), the grid leaves at least three decoys beside the
// answer's letters, and no two pictures of a pack share an answer in a language.
#include "ContentPacks.h"
#include "gameplay/CharConstants.h"
#include "gameplay/LettersBoard.h"
#include "gameplay/PackAnswerRules.h"

#include <map>
#include <set>

#include "engine/ZipArchive.h"
#include "model/LoadLevelsJson.h"

namespace {

const std::vector<std::string> Languages = {"ru", "en", "pt", "de", "es", "fr", "it"};

int LetterCount(const std::string& word) {
    int n = 0;
    for (char32_t c : Utf8Text::Decode(word)) n += Utf8Text::IsLetter(c) ? 1 : 0;
    return n;
}

class ContentAnswers : public letters_test::LettersBoard {};

TEST_F(ContentAnswers, EveryAnswerKeepsTheGridRulesInEveryLanguage) {
    int answers = 0;
    for (const auto& pack : content_test::AllContentPacks()) {
        SCOPED_TRACE(pack.Id);
        std::string error;
        auto zip = engine::ZipArchive::OpenFile(pack.Path, &error);
        ASSERT_TRUE(zip) << error;
        const auto text = zip->ReadEntry("levels.json", &error);
        ASSERT_TRUE(text) << error;
        const LoadLevelsJson levels = LoadLevelsJson::FromText(*text, [this] { return language; }, pack.Id);
        ASSERT_TRUE(levels.IsLoaded()) << levels.Error();

        std::map<std::string, std::map<std::u32string, std::string>> seen; // language -> answer -> picture
        for (int i = 0; i < levels.Count(); ++i) {
            for (const auto& code : Languages) {
                language = code;
                packLevel = i;
                const auto level = levels.LoadLevel(i);
                ASSERT_TRUE(level);
                const std::string& word = level->Word();
                SCOPED_TRACE(std::to_string(i) + " " + code + " \"" + word + "\"");
                Level(word, pack.Id);
                ++answers;

                const int decoys = static_cast<int>(chars->GetChars().size()) - LetterCount(word);
                EXPECT_GE(decoys, PackAnswerRules::MinDecoys);
                const std::u32string_view alphabet = CharConstants::GetLanguageChars(code);
                for (const auto* tile : chars->GetChars())
                    EXPECT_NE(alphabet.find(tile->GetChar()), std::u32string_view::npos)
                        << Utf8Text::Encode(tile->GetChar()) << " is not in the letter table";
                const auto [first, added] = seen[code].emplace(Utf8Text::ToUpper(word), level->NameCard());
                EXPECT_TRUE(added) << "also the answer of " << first->second;
            }
        }
    }
    EXPECT_GT(answers, 4000);
}

// The validator's rules are the grid's: a breach of each kind is named, and the grid shows it.
TEST_F(ContentAnswers, TheRulesNameEachBreachTheGridShows) {
    const LetterSet tiles;
    struct Case {
        const char* language;
        const char* word;
        const char* problem; // nullptr: keeps the rules
    } cases[] = {
        {"ru", "ёж", nullptr},
        {"de", "Fußball", nullptr},
        {"fr", "cœur", nullptr},
        {"pt", "coração", nullptr},
        {"it", "tassì", nullptr},
        {"en", "abcdefghijklmnop", nullptr},               // 16 letters: 3 decoys
        {"en", "abcd efgh-ijkl mnop", nullptr},             // blanks and hyphens are no tiles
        {"it", "taxi", "X not in the 'it' letter table"},
        {"es", "pingüino", "Ü not in the 'es' letter table"},
        {"de", "café", "É not in the 'de' letter table"},
        {"en", "abcdefghijklmnopq", "17 letters leave 2 decoy(s)"},
        {"de", "fliegende Untertasse", "19 letters leave 0 decoy(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.word);
        const auto problems = PackAnswerRules::CheckAnswer(c.language, c.word, tiles);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    // The tile table in force decides the decoys, as in the grid.
    chars->LetterSet.Update(R"({"3": 5})");
    Level("cat");
    EXPECT_EQ(static_cast<int>(chars->GetChars().size()) - 3, PackAnswerRules::Decoys(3, chars->LetterSet));
    EXPECT_EQ(PackAnswerRules::CheckAnswer("en", "cat", chars->LetterSet).size(), 1u);

    // Two levels with one answer (any case) in a language are named; another language's
    // same word is no breach.
    LoadLevelsJson::PackData data;
    std::string error;
    ASSERT_TRUE(LoadLevelsJson::ParsePackData(
        R"({"levels":[{"name_card":"comet","word":{"es":"cometa","it":"cometa"}},
                      {"name_card":"kite","word":{"es":"Cometa","it":"aquilone"}}]})",
        &data, &error))
        << error;
    const auto problems = PackAnswerRules::CheckLevels(data, tiles);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "level 1 (kite): 'es' answer \"Cometa\" is also the answer of level 0");
}

// review.js and the build check the pack files with copies of the grid's tables before any pack
// is written: the copies must be the game's.
TEST(ContentAnswersTools, TheContentToolsHoldTheGridsTables) {
    const auto script = engine::Files::ReadFile(engine::Files::JoinPath(GLIMMO_SOURCE_DIR, "tools/content/lib/answers.js"));
    ASSERT_TRUE(script);
    for (const auto& code : Languages) {
        const std::string line = "  " + code + ": '" + Utf8Text::Encode(CharConstants::GetLanguageChars(code)) + "',";
        EXPECT_NE(script->find(line), std::string::npos) << "the " << code << " letter table differs";
    }
    const LetterSet tiles;
    for (int letters = 1; letters <= 20; ++letters) ASSERT_EQ(tiles.TileCount(letters), 19) << letters;
    EXPECT_NE(script->find("const GRID_TILES = 19;"), std::string::npos);
    EXPECT_NE(script->find("const MIN_DECOYS = " + std::to_string(PackAnswerRules::MinDecoys) + ";"), std::string::npos);
}

} // namespace
