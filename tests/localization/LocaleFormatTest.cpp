// Placeholders, number formats and case tags: the scanners under every string table.
#include "localization/LocaleFormat.h"

#include <gtest/gtest.h>

#include "localization/CaseSelection.h"

namespace {

const NumberFormat En = NumberFormat::ForLanguage(SystemLanguage::English);

TEST(LocaleFormatTest, PlaceholdersAreNotGreedy) {
    // A greedy "{(\d+)(:.+)?}" reads this as one placeholder 0 with the format "N0} coins, {1".
    const auto found = LocaleFormat::FindPlaceholders("{0:N0} coins, {1} left");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Index, 0);
    EXPECT_EQ(found[0].Format, "N0");
    EXPECT_EQ(found[1].Index, 1);
    EXPECT_EQ(found[1].Format, "");
    EXPECT_EQ(LocaleFormat::Format("{0:N0} coins, {1} left", {12500, "3 days"}, En), "12,500 coins, 3 days left");
}

TEST(LocaleFormatTest, FormatLeavesWhatItCannotFill) {
    struct Case {
        const char* text;
        LocaleArgs args;
        const char* expected;
    } cases[] = {
        {"{0} and {1}", {"a"}, "a and {1}"},             // no argument for {1}
        {"{1}{0}{1}", {"x", "y"}, "yxy"},                 // order and repeats
        {"{ 0} {x} {} {0", {"a"}, "{ 0} {x} {} {0"},      // not placeholders
        {"{99999999999} {0}", {"a"}, "{99999999999} a"},  // an index beyond int is text
        {"{0:N0", {5}, "{0:N0"},                          // unclosed
        {"<b>{0}</b>%", {7}, "<b>7</b>%"},
        {"{0}", {"{1}"}, "{1}"},                          // arguments are not formatted again
    };
    for (const auto& c : cases) EXPECT_EQ(LocaleFormat::Format(c.text, c.args, En), c.expected) << c.text;
    EXPECT_EQ(LocaleFormat::MaxPlaceholderIndex("{2} {0:D2} {7:N0}"), 7);
    EXPECT_EQ(LocaleFormat::MaxPlaceholderIndex("no {placeholders}"), -1);
}

TEST(LocaleFormatTest, ThousandsSeparatorsByLanguage) {
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        SystemLanguage language;
        int64_t value;
        std::string expected;
    } cases[] = {
        {SystemLanguage::English, 1234567, "1,234,567"},
        {SystemLanguage::English, 999, "999"},
        {SystemLanguage::English, -1000, "-1,000"},
        {SystemLanguage::German, 1234567, "1.234.567"},
        {SystemLanguage::Italian, 1000, "1.000"},
        {SystemLanguage::Portuguese, 25000, "25.000"},
        {SystemLanguage::Russian, 1000, "1" + nbsp + "000"},
        {SystemLanguage::French, 6550, "6" + nbsp + "550"},
        {SystemLanguage::Spanish, 6550, "6550"},  // four digits stay whole in Spanish
        {SystemLanguage::Spanish, 12500, "12.500"},
        {SystemLanguage::Unknown, 1234, "1,234"}, // invariant
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleFormat::Format("{0:N0}", {c.value}, NumberFormat::ForLanguage(c.language)), c.expected)
            << static_cast<int>(c.language) << " " << c.value;
    EXPECT_EQ(LocaleFormat::Format("{0:N0}", {INT64_MIN}, En), "-9,223,372,036,854,775,808");
}

TEST(LocaleFormatTest, DecimalsAndDigits) {
    const NumberFormat de = NumberFormat::ForLanguage(SystemLanguage::German);
    EXPECT_EQ(LocaleFormat::Format("{0:N2}", {1234.5}, de), "1.234,50");
    EXPECT_EQ(LocaleFormat::Format("{0:N}", {2.345}, En), "2.35");   // N alone: two decimals
    EXPECT_EQ(LocaleFormat::Format("{0:N0}", {2.5}, En), "3");       // half away from zero
    EXPECT_EQ(LocaleFormat::Format("{0:N0}", {-2.5}, En), "-3");
    EXPECT_EQ(LocaleFormat::Format("{0:N0}", {-0.4}, En), "0");      // no "-0"
    EXPECT_EQ(LocaleFormat::Format("{0:N1}", {999.96}, En), "1,000.0"); // rounding carries into a group
    EXPECT_EQ(LocaleFormat::Format("{0}", {2.5}, de), "2,5");
    EXPECT_EQ(LocaleFormat::Format("{0}", {5.0f}, En), "5");         // a float benefit figure
    EXPECT_EQ(LocaleFormat::Format("{0}", {0.1f}, En), "0.1");

    // The countdown texts: "{0:D2}:{1:D2}:{2:D2}".
    EXPECT_EQ(LocaleFormat::Format("{0:D2}:{1:D2}:{2:D2}", {1, 5, 0}), "01:05:00");
    EXPECT_EQ(LocaleFormat::Format("{0:D2}", {123}), "123");
    EXPECT_EQ(LocaleFormat::Format("{0:D3}", {-7}), "-007");
    EXPECT_EQ(LocaleFormat::Format("{0:D2}", {4.0}), "04");
    EXPECT_EQ(LocaleFormat::Format("{0:D2}", {"ab"}), "ab");         // texts ignore formats
    EXPECT_EQ(LocaleFormat::Format("{0:X9}", {42}), "42");           // unknown format: plain
}

TEST(LocaleFormatTest, CaseTagsKeepEveryLetter) {
    const auto tags = LocaleFormat::FindCaseTags("У вас {0} <#0:монета;монеты;монет#> и {1} <#1:œuvre;l’été;Ärger#>");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].ArgIndex, 0);
    EXPECT_EQ(tags[0].Forms, (std::vector<std::string>{"монета", "монеты", "монет"}));
    EXPECT_EQ(tags[1].ArgIndex, 1);
    EXPECT_EQ(tags[1].Forms, (std::vector<std::string>{"œuvre", "l’été", "Ärger"}));

    // Empty forms are forms (suffix style), and what only looks like a tag is text.
    const auto suffix = LocaleFormat::FindCaseTags("coin<#0:;s#>");
    ASSERT_EQ(suffix.size(), 1u);
    EXPECT_EQ(suffix[0].Forms, (std::vector<std::string>{"", "s"}));
    for (const char* text : {"<#x:a;b#>", "<#0a;b#>", "<#0:a;b", "<#0:a\nb#>", "<#12:a;b#>", "<#", "#> <#"})
        EXPECT_TRUE(LocaleFormat::FindCaseTags(text).empty()) << text;
    // An unclosed start does not swallow the next real tag.
    const auto after = LocaleFormat::FindCaseTags("<#1:x <#0:a;b#>");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Forms, (std::vector<std::string>{"a", "b"}));
}

TEST(LocaleFormatTest, SelectionTakesTheLastMatchingExpression) {
    // Overlapping expressions: the catch-all, last, wins even for one.
    auto overlapping = CaseSelection::Parse("^1$;.*");
    ASSERT_TRUE(overlapping);
    EXPECT_EQ(overlapping->Select("1"), 1u);
    auto selection = CaseSelection::Parse("^1$;^(?!1$).*");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->Select("1"), 0u);
    EXPECT_EQ(selection->Select("5"), 1u);
    EXPECT_EQ(selection->Select("11"), 1u);

    auto narrow = CaseSelection::Parse("^1$;^2$");
    EXPECT_FALSE(narrow->Select("3").has_value());
    EXPECT_FALSE(narrow->Select(std::string(100, '1')).has_value());

    std::string error;
    EXPECT_FALSE(CaseSelection::Parse("^1$;(", &error));
    EXPECT_NE(error.find("("), std::string::npos);
    EXPECT_FALSE(CaseSelection::Parse("^1$;;.*"));
    EXPECT_FALSE(CaseSelection::Parse(""));
}

} // namespace
