// The tile-count table of the letter grid: built-in default, remote replacements, and bad
// remote text that must leave the table in force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "model/LetterSet.h"

TEST(LetterSet, DefaultGivesNineteenTilesForEveryLength) {
    LetterSet set;
    ASSERT_EQ(set.Entries().size(), 9u);
    EXPECT_EQ(set.Entries().front().first, "2");
    for (int letters : {0, 1, 2, 5, 10, 11, 20, 40}) EXPECT_EQ(set.TileCount(letters), 19) << letters;
}

TEST(LetterSet, NumbersAndNumericStringsInOrderWithTheLastAsFallback) {
    auto set = LetterSet::Parse(R"({"3": 12, "4": "14", "10": 21, "5": "16"})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->TileCount(3), 12);
    EXPECT_EQ(set->TileCount(4), 14);
    EXPECT_EQ(set->TileCount(10), 21);
    EXPECT_EQ(set->TileCount(7), 16);  // no key: the last member, not the largest key
    EXPECT_EQ(set->TileCount(2), 16);
}

TEST(LetterSet, BadTextKeepsTheTableInForce) {
    const char* bad[] = {
        "", "not json", "[1,2]", "{}", R"({"3": true})", R"({"3": "12.5"})", R"({"3": 12.5})",
        R"({"3": -1})", R"({"3": 100000})", R"({"3": {"x": 1}})", R"({"3": null})", R"({"3": "12 "})",
    };
    LetterSet set;
    ASSERT_TRUE(set.Update(R"({"4": 15})"));
    std::vector<std::string> lines;
    engine::Log::SetSink([&](const std::string& l) { lines.push_back(l); });
    for (const char* text : bad) {
        EXPECT_FALSE(set.Update(text)) << text;
        EXPECT_EQ(set.TileCount(4), 15) << text;
    }
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(lines.size(), std::size(bad));
    EXPECT_NE(lines[0].find("[LetterSet]"), std::string::npos) << lines[0];
}
