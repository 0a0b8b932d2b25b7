/*
 * Checks how a level pack is read from JSON and turned into single levels. A pack comes from text
 * through FromText or from a folder below the data folder, and each is given a function that names
 * the language. LoadLevel then makes one level by its index, or gives nothing when the index or
 * the entry is unusable. Problems do not throw; they show in IsLoaded, Error and the log. The log
 * sink and the data folder are global, so tests that change them must put them back.
 */
#include "model/LoadLevelsJson.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects log lines for one test and restores stderr logging afterwards.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so the object must stay where it is until its
    // destructor removes the sink.
    LogCapture() {
        engine::Log::SetSink([this](const std::string& line) { Lines.push_back(line); });
    }
    // Sets no sink instead of the previous one, so captures must not be nested: an inner one would
    // also end the outer one.
    ~LogCapture() { engine::Log::SetSink(nullptr); }
    bool Has(const std::string& part) const {
        for (const auto& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

// The extra members and the changed order of the languages are deliberate: neither may affect the
// result.
const char* const ThreeLevels = R"({"levels":[
  {"name_card":"cat","word":{"en":"cat","ru":"кошка"}},
  {"name_card":"hot_dog","word":{"en":"hot dog","ru":"хот-дог"}, "extra": 1},
  {"name_card":"owl","word":{"ru":"сова","en":"owl"}}
], "version": 3})";

LoadLevelsJson::LanguageSource Fixed(const char* code) {
    // Copies the pointer and not the characters, so pass a string literal or something else that
    // outlives the source.
    return [code] { return std::string(code); };
}

TEST(LoadLevelsJsonTest, MakesEachLevelInRangeAndNoneOutside) {
    auto levels = LoadLevelsJson::FromText(ThreeLevels, Fixed("en"));
    ASSERT_TRUE(levels.IsLoaded());
    EXPECT_EQ(levels.Count(), 3);
    const std::vector<std::pair<std::string, std::string>> expected = {{"cat", "cat"}, {"hot_dog", "hot dog"}, {"owl", "owl"}};
    for (int i = 0; i < 3; ++i) {
        auto level = levels.LoadLevel(i);
        ASSERT_TRUE(level) << i;
        EXPECT_EQ(level->NumberLevel, i);
        EXPECT_EQ(level->NameCard(), expected[i].first);
        EXPECT_EQ(level->Word(), expected[i].second); // as written, blanks kept
    }
    // Indexes start at 0, so 3 is the first one past the end of three levels.
    EXPECT_FALSE(levels.LoadLevel(3));
    EXPECT_FALSE(levels.LoadLevel(-1));
    EXPECT_EQ(levels.LoadLevel(1)->ToString(), "1 hot_dog hot dog");
}

TEST(LoadLevelsJsonTest, ReadsTheLanguageEachTimeALevelIsMade) {
    std::string language = "en";
    // The lambda refers to the local string, so changing language below changes what the pack is
    // told.
    auto levels = LoadLevelsJson::FromText(ThreeLevels, [&] { return language; });
    EXPECT_EQ(levels.LoadLevel(0)->Word(), "cat");
    language = "ru";
    EXPECT_EQ(levels.LoadLevel(1)->Word(), "хот-дог");
    // The same index now gives the Russian word, so the word from the first call was not kept in
    // the pack.
    EXPECT_EQ(levels.LoadLevel(0)->Word(), "кошка");
}

TEST(LoadLevelsJsonTest, LevelNumberCanBeRenumbered) {
    // The pack is a temporary that is gone after this line, so the level must stand without it.
    auto level = LoadLevelsJson::FromText(ThreeLevels, Fixed("en")).LoadLevel(2);
    ASSERT_TRUE(level);
    level->NumberLevel = 57;
    EXPECT_EQ(level->ToString(), "57 owl owl");
}

TEST(LoadLevelsJsonTest, MissingWordFallsBackToEnglishThenFirstWordWithALogLine) {
    LogCapture log;
    auto levels = LoadLevelsJson::FromText(R"({"levels":[
      {"name_card":"a","word":{"de":"Apfel","en":"apple"}},
      {"name_card":"b","word":{"de":"Birne","fr":"poire"}},
      {"name_card":"c","word":{"it":"","fr":""}},
      {"name_card":"d","word":{"it":7}},
      {"name_card":"e"}
    ]})", Fixed("it"), "fruit");
    EXPECT_EQ(levels.LoadLevel(0)->Word(), "apple");
    // Neither "it" nor "en" is present, so the first word in the text is taken.
    EXPECT_EQ(levels.LoadLevel(1)->Word(), "Birne");
    EXPECT_TRUE(log.Has("[LoadLevelsJson] fruit: level 1 has no 'it' word"));
    // An empty string counts as no word, so both entries are passed over and no level is made.
    EXPECT_FALSE(levels.LoadLevel(2)); // only empty words
    EXPECT_FALSE(levels.LoadLevel(3)); // a word that is no string is no word
    EXPECT_FALSE(levels.LoadLevel(4)); // no word object at all
    EXPECT_TRUE(log.Has("level 4 has no word at all"));
}

TEST(LoadLevelsJsonTest, UnusableEntriesGiveNoLevelButKeepTheirNumbers) {
    LogCapture log;
    // A bare number, an entry without name_card and one whose name_card is a number are all
    // unusable. They still take up indexes 0 to 2, so the good entry stays level 3 and a pack's
    // numbering does not move.
    auto levels = LoadLevelsJson::FromText(R"({"levels":[
      3, {"word":{"en":"x"}}, {"name_card":12,"word":{"en":"x"}}, {"name_card":"ok","word":{"en":"fine"}}
    ]})", Fixed("en"));
    EXPECT_EQ(levels.Count(), 4);
    EXPECT_FALSE(levels.LoadLevel(0));
    EXPECT_FALSE(levels.LoadLevel(1));
    EXPECT_FALSE(levels.LoadLevel(2));
    ASSERT_TRUE(levels.LoadLevel(3));
    EXPECT_EQ(levels.LoadLevel(3)->NumberLevel, 3);
    EXPECT_TRUE(log.Has("level 0 has no name_card"));
}

TEST(LoadLevelsJsonTest, MalformedTextGivesAPackWithoutLevels) {
    // Covers empty and broken text, a wrong top level, and "levels" missing or not an array. The
    // last case is balanced but nested 200 deep.
    const std::vector<std::string> cases = {
        "", "not json", "{\"levels\":", "[]", "{}", "{\"levels\":{}}", "{\"levels\":\"cat\"}",
        std::string(200, '[') + std::string(200, ']'),
    };
    for (const auto& text : cases) {
        // A fresh capture for each text keeps a line logged for an earlier one from satisfying the
        // check.
        LogCapture log;
        auto levels = LoadLevelsJson::FromText(text, Fixed("en"), "broken");
        EXPECT_FALSE(levels.IsLoaded()) << text;
        EXPECT_EQ(levels.Count(), 0) << text;
        EXPECT_FALSE(levels.LoadLevel(0)) << text;
        EXPECT_FALSE(levels.Error().empty()) << text;
        EXPECT_TRUE(log.Has("[LoadLevelsJson] broken: levels file is malformed")) << text;
    }
}

TEST(LoadLevelsJsonTest, ReadsThePackFolderInTheDataFolder) {
    glimmo_test::TempDir dir;
    // Pack names are resolved below this folder, so it must be set before a pack is constructed by
    // name.
    engine::Files::SetDataDir(dir.Path());
    ASSERT_TRUE(engine::Files::MakeDirs(dir.Path("animals")));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("animals/levels.json"), ThreeLevels));

    auto levels = LoadLevelsJson("animals", Fixed("ru"));
    EXPECT_TRUE(levels.IsLoaded());
    ASSERT_TRUE(levels.LoadLevel(2));
    EXPECT_EQ(levels.LoadLevel(2)->Word(), "сова");

    {
        LogCapture log;
        // No "food" folder was made, so the pack comes out unloaded and the log tells why.
        auto missing = LoadLevelsJson("food", Fixed("en"));
        EXPECT_FALSE(missing.IsLoaded());
        EXPECT_FALSE(missing.LoadLevel(0));
        EXPECT_TRUE(log.Has("[LoadLevelsJson] food: cannot read"));
        // A pack id is a folder name, never a path out of the data folder.
        auto escaping = LoadLevelsJson("../animals", Fixed("en"));
        EXPECT_FALSE(escaping.IsLoaded());
        EXPECT_TRUE(log.Has("is not a plain folder name"));
    }
    // The setting outlives the test while the temporary folder does not, so it is cleared for the
    // tests that follow.
    engine::Files::SetDataDir("");
}

} // namespace
