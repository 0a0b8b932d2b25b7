/*
 * Checks the JSON helpers: parsing text, dumping it again and reading members with a fallback.
 * Parsing reports failure through an empty optional and an optional error string, and it limits
 * nesting depth. The getters convert between kinds only when the value fits exactly, and otherwise
 * return the caller's default. The tests pick defaults that differ from the real values, so a
 * fallback can be told from a conversion.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace engine;

namespace {

// ordered_json keeps members in insertion order, while plain nlohmann::json sorts them by key. The
// order test below depends on this.
static_assert(std::is_same_v<Json, nlohmann::ordered_json>);

// Builds balanced empty arrays: Nested(2) gives "[[]]".
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(JsonTest, ParseKeepsMemberOrderAndDumpIsCompact) {
    auto json = ParseJson(R"({ "zeta": 1, "alpha": [true, null, "x"], "mid": {"b": 2, "a": 1.5} })");
    ASSERT_TRUE(json);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(DumpJson(*json), R"({"zeta":1,"alpha":[true,null,"x"],"mid":{"b":2,"a":1.5}})");
}

TEST(JsonTest, BadTextIsAnErrorNotAnException) {
    // Covers empty and blank input, cut-off text, trailing content, wrong quotes, a trailing
    // comma, a missing colon and bytes that are not valid UTF-8.
    for (const char* bad : {"", "   ", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} trailing", "'single'", "[1,]",
                            "\"\xff\xfe\"", "{\"a\" 1}"}) {
        std::string error;
        EXPECT_EQ(ParseJson(bad, &error), std::nullopt) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(ParseJson("{"), std::nullopt); // no error out-parameter is fine too
    auto scalar = ParseJson(" 42 ");
    ASSERT_TRUE(scalar);
    EXPECT_EQ(*scalar, 42);
}

TEST(JsonTest, DeepNestingIsRefused) {
    // The limit is inclusive: exactly MaxJsonDepth levels parse, and one more is refused.
    EXPECT_TRUE(ParseJson(Nested(MaxJsonDepth)));
    std::string error;
    EXPECT_EQ(ParseJson(Nested(MaxJsonDepth + 1), &error), std::nullopt);
    EXPECT_NE(error.find("deeper"), std::string::npos) << error;
    EXPECT_EQ(ParseJson(Nested(1000000)), std::nullopt);
    // Never closed, so the text is malformed as well as too deep; it must still end in an empty
    // result.
    EXPECT_EQ(ParseJson(std::string(1000000, '{')), std::nullopt);
    // Brackets inside strings, escaped quotes included, are no nesting.
    auto text = ParseJson("[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]");
    ASSERT_TRUE(text);
    // 500 square brackets, one unescaped quote and 500 braces make 1001 characters.
    EXPECT_EQ((*text)[0].get<std::string>().size(), 1001u);
    // Siblings do not add up.
    std::string wide = "[";
    for (int i = 0; i < 1000; ++i) {
        if (i) wide += ',';
        // With the outer array each sibling reaches exactly MaxJsonDepth, so a depth count that
        // failed to drop at closing brackets would refuse this text.
        wide += Nested(MaxJsonDepth - 1);
    }
    EXPECT_TRUE(ParseJson(wide + "]"));
}

TEST(JsonTest, GetInt) {
    auto j = *ParseJson(R"({"i":-7,"s":"42","neg":"-3","f":3.0,"frac":3.5,"b":true,"n":null,"bad":"4x",
        "space":" 4","big":18446744073709551615,"huge":1e300,"arr":[1],"max":9223372036854775807})");
    EXPECT_EQ(GetInt(j, "i", 99), -7);
    EXPECT_EQ(GetInt(j, "s", 99), 42);
    EXPECT_EQ(GetInt(j, "neg", 99), -3);
    EXPECT_EQ(GetInt(j, "f", 99), 3);
    EXPECT_EQ(GetInt(j, "max", 99), INT64_MAX);
    // Fractions, out-of-range numbers, and strings with a leading space or trailing letters all
    // fall back. "big" is 2^64 - 1, which does not fit in int64_t, while "max" above is the
    // largest value that does.
    for (const char* key : {"frac", "b", "n", "bad", "space", "big", "huge", "arr", "missing"}) {
        EXPECT_EQ(GetInt(j, key, 99), 99) << key;
    }
    EXPECT_EQ(GetInt(Json::array({1, 2}), "0", 99), 99); // not an object
    EXPECT_EQ(GetInt(Json(), "i", 99), 99);
    EXPECT_EQ(AsInt(j["arr"][0]), 1);
}

TEST(JsonTest, GetDouble) {
    auto j = *ParseJson(R"({"i":2,"f":2.5,"s":"1e3","nan":"nan","inf":"inf","bad":"1.5kg","b":false,"n":null})");
    EXPECT_DOUBLE_EQ(GetDouble(j, "i", -1), 2.0);
    EXPECT_DOUBLE_EQ(GetDouble(j, "f", -1), 2.5);
    EXPECT_DOUBLE_EQ(GetDouble(j, "s", -1), 1000.0);
    // The strings "nan" and "inf" are refused, although common number parsers accept them, and
    // "1.5kg" is not read up to its unit.
    for (const char* key : {"nan", "inf", "bad", "b", "n", "missing"}) EXPECT_DOUBLE_EQ(GetDouble(j, key, -1), -1) << key;
}

TEST(JsonTest, GetString) {
    auto j = *ParseJson(R"({"s":"text","empty":"","id":1234,"neg":-5,"f":0.5,"b":true,"o":{},"n":null})");
    EXPECT_EQ(GetString(j, "s", "def"), "text");
    // An empty string is a present value, so it does not trigger the default.
    EXPECT_EQ(GetString(j, "empty", "def"), "");
    EXPECT_EQ(GetString(j, "id", "def"), "1234");
    EXPECT_EQ(GetString(j, "neg", "def"), "-5");
    EXPECT_EQ(GetString(j, "f", "def"), "0.5");
    for (const char* key : {"b", "o", "n", "missing"}) EXPECT_EQ(GetString(j, key, "def"), "def") << key;
}

TEST(JsonTest, GetBool) {
    auto j = *ParseJson(R"({"t":true,"f":false,"one":1,"zero":0,"two":2,"T":"TRUE","F":"False","s1":"1",
        "s0":"0","yes":"yes","fl":1.0,"n":null})");
    EXPECT_TRUE(GetBool(j, "t", false));
    EXPECT_FALSE(GetBool(j, "f", true));
    EXPECT_TRUE(GetBool(j, "one", false));
    EXPECT_FALSE(GetBool(j, "zero", true));
    EXPECT_TRUE(GetBool(j, "T", false));
    EXPECT_FALSE(GetBool(j, "F", true));
    EXPECT_TRUE(GetBool(j, "s1", false));
    EXPECT_FALSE(GetBool(j, "s0", true));
    // Each key is read with both defaults, which shows that the result is the default and not a
    // converted value. Even 1.0 is refused, though the integer 1 counts as true.
    for (const char* key : {"two", "yes", "fl", "n", "missing"}) {
        EXPECT_TRUE(GetBool(j, key, true)) << key;
        EXPECT_FALSE(GetBool(j, key, false)) << key;
    }
}

TEST(JsonTest, FindMember) {
    auto j = *ParseJson(R"({"a":{"b":[1]}})");
    const Json* a = FindMember(j, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(FindMember(*a, "b"), nullptr);
    EXPECT_EQ(FindMember(*a, "c"), nullptr);
    // An array has no members, so "0" is not taken as an index.
    EXPECT_EQ(FindMember((*a)["b"], "0"), nullptr);
}

TEST(JsonTest, DumpNeverThrowsOnBadUtf8) {
    Json j = {{"name", std::string("bad \xff byte")}};
    std::string text;
    // nlohmann's dump throws on invalid UTF-8 by default; here the bad byte becomes the
    // replacement character U+FFFD and the rest of the text is kept.
    EXPECT_NO_THROW(text = DumpJson(j));
    EXPECT_EQ(text, "{\"name\":\"bad \xEF\xBF\xBD byte\"}");
}

} // namespace
