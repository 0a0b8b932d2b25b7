// Answer-row rules that need no screen: slot sizes, line breaks, the erratum rule, the random
// start of a hint and the stored open-letter string.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "gameplay/Answer.h"
#include "gameplay/AnswerRules.h"
#include "gameplay/Chars.h"
#include "model/Setting.h"
#include "model/Utf8Text.h"

namespace {
std::u32string W(const char* utf8) { return Utf8Text::Decode(utf8); }
} // namespace

TEST(AnswerRules, SlotSizesFollowTheFormulaWithinTheLimits) {
    // max(68, min(W/(n+1) - S, H, 200))
    EXPECT_FLOAT_EQ(AnswerRules::SlotSize(700, 220, 8, 4, 68, 200), 132);   // by width
    EXPECT_FLOAT_EQ(AnswerRules::SlotSize(700, 100, 8, 3, 68, 200), 100);   // by height
    EXPECT_FLOAT_EQ(AnswerRules::SlotSize(2000, 400, 8, 2, 68, 200), 200);  // largest
    EXPECT_FLOAT_EQ(AnswerRules::SlotSize(700, 220, 8, 14, 68, 200), 68);   // smallest
    // Two lines: max(68, min(W / max(c+1, n-c) - S, (H-V)/2, 200)); 15 letters cut at 7.
    EXPECT_FLOAT_EQ(AnswerRules::TwoLineSlotSize(700, 220, 8, 10, 15, 7, 44, 200), 79.5f);
    EXPECT_FLOAT_EQ(AnswerRules::TwoLineSlotSize(1000, 220, 8, 10, 15, 7, 44, 200), 105);  // (220-10)/2
}

TEST(AnswerRules, SecondLineAndCutPosition) {
    struct Case {
        const char* word;
        bool twoLines;
        int cut;
    } cases[] = {
        {"poisson tropic", false, 7},     // 14 characters stay on one line
        {"poisson tropica", true, 7},     // 15 characters split at the blank
        {"тропическая рыба", true, 11},
        {"abcdefghijklmnop", false, -1},  // nothing to break at
        {"chauve-souris-xyz", true, 6},   // |17-12| = 5 beats |17-26| = 9
        {"ab cd e", false, 2},            // a tie takes the first: |7-4| = |7-10|
        {" abcdefghijklmnop", false, -1}, // a separator at position 0 never qualifies: one line
        {"", false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnswerRules::IsHasSecondLine(W(c.word), 14), c.twoLines) << c.word;
        EXPECT_EQ(AnswerRules::CutPosition(W(c.word)), c.cut) << c.word;
    }
}

TEST(AnswerRules, ErratumRule) {
    const std::vector<int> erratums{5, 9};
    struct Case {
        int length, wrong;
        bool almost;
    } cases[] = {
        {5, 1, false},  // no entry below 5: never almost right
        {6, 1, true},  {6, 2, false},  // above 5: one wrong letter tolerated
        {10, 2, true}, {10, 3, false}, // above 9: two
        {9, 2, false}, {9, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerRules::IsAlmostRight(erratums, c.length, c.wrong), c.almost) << c.length << "/" << c.wrong;
    EXPECT_FALSE(AnswerRules::IsAlmostRight({}, 20, 1));
}

TEST(AnswerRules, RandomHintStartPrefersEarlyAndEmptySlots) {
    EXPECT_DOUBLE_EQ(AnswerRules::HintChance(1), 1);
    EXPECT_DOUBLE_EQ(AnswerRules::HintChance(2), 1);
    EXPECT_DOUBLE_EQ(AnswerRules::HintChance(5), 0.25);
    auto scripted = [](std::deque<double> values) {
        return [values]() mutable {
            double v = values.empty() ? 0.99 : values.front();
            if (!values.empty()) values.pop_front();
            return v;
        };
    };
    auto all = [](int) { return true; };
    auto none = [](int) { return false; };
    // Every slot empty: the first draw below the chance stops the empty candidate too.
    // Position 0: r=0.9 (no stop), second draw 0.9; position 1: r=0.1 stops the candidate,
    // second draw 0.1 stops the empty candidate at 1.
    EXPECT_EQ(AnswerRules::GetStartPosition(0, 5, 0.25, all, all, scripted({0.9, 0.9, 0.1, 0.1})), 1);
    // Filled slots: the candidate keeps moving until a draw stops it.
    EXPECT_EQ(AnswerRules::GetStartPosition(0, 5, 0.25, all, none, scripted({0.9, 0.9, 0.2})), 2);
    EXPECT_EQ(AnswerRules::GetStartPosition(0, 5, 0.25, all, none, scripted({})), 4);
    // Only slot 3 is empty: it wins whatever the candidate does.
    EXPECT_EQ(AnswerRules::GetStartPosition(1, 5, 0.25, all, [](int i) { return i == 3; }, scripted({0.0})), 3);
    // Locked and non-letter slots are skipped and draw nothing.
    int draws = 0;
    auto counting = [&] { ++draws; return 0.99; };
    EXPECT_EQ(AnswerRules::GetStartPosition(0, 4, 0.3, [](int i) { return i == 2; }, none, counting), 2);
    EXPECT_EQ(draws, 1);
}

TEST(AnswerRules, OpenStringIsValidatedAgainstTheWord) {
    EXPECT_EQ(AnswerRules::ParseOpenString("", 8), std::vector<bool>{});
    EXPECT_EQ(AnswerRules::ParseOpenString("tfft", 4), (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(AnswerRules::ParseOpenString("tff", 4));   // another word's string
    EXPECT_FALSE(AnswerRules::ParseOpenString("tfxf", 4));  // not a stored string at all
    EXPECT_FALSE(AnswerRules::ParseOpenString("TFFF", 4));
}

TEST(AnswerRules, SettingsComeFromTheBuiltInRecord) {
    Setting setting;
    setting.minAnswerCharSize = 50;
    setting.Erratums = {4, 8, 12};
    setting.maxCountLettersInRow = 6;
    setting.gameSettings.animShuffleTime = 0.5f;
    const AnswerSettings row = AnswerSettings::FromSetting(setting);
    EXPECT_FLOAT_EQ(row.minAnswerCharSize, 50);
    EXPECT_FLOAT_EQ(row.maxAnswerCharSize, 200);
    EXPECT_EQ(row.spaceDecrease, 3);
    EXPECT_EQ(row.maxCharForSecondLine, 14);
    EXPECT_EQ(row.Erratums, (std::vector<int>{4, 8, 12}));
    const CharsSettings grid = CharsSettings::FromSetting(setting);
    EXPECT_EQ(grid.maxCountLettersInRow, 6);
    EXPECT_FLOAT_EQ(grid.animShuffleTime, 0.5f);
}
