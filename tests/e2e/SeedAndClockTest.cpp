// A run's randomness and local time come from one place each: the settings file's random_seed
// makes a level's letter grid and the game's choices repeat, and "set clock" moves the local
// time every service reads.
#include "e2e/FlowHarness.h"

#include "config/AppSettings.h"
#include "model/GameRandom.h"
#include "model/TimeForms.h"

namespace flow_test {
namespace {

class SeedAndClock : public FlowHarness {
protected:
    // The bottom grid's letters of the level in hand, in tile order.
    std::u32string Grid() {
        std::u32string letters;
        for (CharacterJacketController* tile : F().CharController->GetChars()) letters += tile->GetChar();
        return letters;
    }
    // The grid of the animals pack's first level, on a fresh data folder, under that seed.
    std::u32string GridUnderSeed(std::optional<uint32_t> seed) {
        h.options.Settings.RandomSeed = seed;
        std::filesystem::remove_all(h.dir.Path("data"));
        engine::Files::MakeDirs(h.dir.Path("data"));
        StartGame();
        OpenPack("animals");
        std::u32string grid = Grid();
        std::vector<double> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(h.Context().Random().Unit());
        lastDraws = draws;
        return grid;
    }
    std::vector<double> lastDraws;
};

TEST_F(SeedAndClock, TheSameSeedDealsTheSameGridAndDrawsAnotherSeedDoesNot) {
    const std::u32string first = GridUnderSeed(1234);
    const std::vector<double> firstDraws = lastDraws;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(GridUnderSeed(1234), first);
    EXPECT_EQ(lastDraws, firstDraws);
    const std::u32string other = GridUnderSeed(98765);
    EXPECT_NE(lastDraws, firstDraws);
    // Same letters (they are the level's), in another order.
    std::u32string a = first, b = other;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_NE(other, first);
}

TEST_F(SeedAndClock, SetClockMovesTheLocalTimeOfEveryServiceAndRunsOnWithTheFrames) {
    EXPECT_EQ(TryScript("set clock 2026-12-21T04:00\n"), "");
    const GameClock& clock = h.app->Services().Clock;
    EXPECT_EQ(TimeForms::FormatDate(clock.Now()), "12/21/2026 04:00:00");
    // The preferences gateway keeps a copy of the clock: it follows too.
    EXPECT_EQ(TimeForms::FormatDate(Saves().Now()), "12/21/2026 04:00:00");
    h.Seconds(90);
    EXPECT_EQ(TimeForms::FormatDate(clock.Now()), "12/21/2026 04:01:30");
    EXPECT_EQ(TryScript("set clock 2026-12-21T23:59:30\n"), "");
    EXPECT_EQ(TimeForms::FormatDate(clock.Now()), "12/21/2026 23:59:30");
    for (const char* bad : {"2026-02-30T10:00", "tomorrow", "2026-12-21", "2026-12-21T25:00", "2026-12-21T10:00x"})
        EXPECT_NE(TryScript(std::string("set clock ") + bad + "\n"), "") << bad;
    EXPECT_EQ(TimeForms::FormatDate(clock.Now()), "12/21/2026 23:59:30") << "a refused value changes nothing";
}

TEST_F(SeedAndClock, SetClockStepsMoveTheTimeOnFromWhereItIs) {
    EXPECT_EQ(TryScript("set clock 2026-12-27T22:00\n"), "");
    const GameClock& clock = h.app->Services().Clock;
    struct Case {
        const char* step;
        const char* after;
    } cases[] = {{"+30m", "12/27/2026 22:30:00"}, {"+5h", "12/28/2026 03:30:00"}, {"+45s", "12/28/2026 03:30:45"},
                 {"+7d", "01/04/2027 03:30:45"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TryScript(std::string("set clock ") + c.step + "\n"), "") << c.step;
        EXPECT_EQ(TimeForms::FormatDate(clock.Now().WholeSeconds()), c.after) << c.step;
    }
    for (const char* bad : {"+", "+0d", "+7", "+7w", "+-1d", "+1.5h", "+999999d"})
        EXPECT_NE(TryScript(std::string("set clock ") + bad + "\n"), "") << bad;
    EXPECT_EQ(TimeForms::FormatDate(clock.Now().WholeSeconds()), "01/04/2027 03:30:45") << "a refused step changes nothing";
}

} // namespace
} // namespace flow_test

TEST(RandomSeedSetting, TheSettingsFileTakesAWholeNumberInRangeOnly) {
    struct Case {
        const char* text;
        bool ok;
        std::optional<uint32_t> seed;
    };
    const std::vector<Case> cases = {
        {R"({"random_seed": 0})", true, 0u},
        {R"({"random_seed": 4294967295})", true, 4294967295u},
        {R"({})", true, std::nullopt},
        {R"({"random_seed": -1})", false, std::nullopt},
        {R"({"random_seed": 4294967296})", false, std::nullopt},
        {R"({"random_seed": 18446744073709551615})", false, std::nullopt},
        {R"({"random_seed": 1.5})", false, std::nullopt},
        {R"({"random_seed": "7"})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        std::string error;
        EXPECT_EQ(settings.LoadText(c.text, &error), c.ok) << c.text;
        EXPECT_EQ(settings.RandomSeed, c.seed) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find("random_seed"), std::string::npos) << c.text;
        }
    }
}

TEST(GameRandom, ASeedFixesTheSharedDrawsAndTheShuffleSeeds) {
    GameRandom a, b;
    a.Seed(42);
    b.Seed(42);
    EXPECT_TRUE(a.IsSeeded());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.Unit(), b.Unit());
        const int32_t seed = a.NextShuffleSeed();
        EXPECT_EQ(seed, b.NextShuffleSeed());
        EXPECT_GE(seed, 0);
    }
    // The shuffle stream does not move when a game choice draws more.
    GameRandom c, d;
    c.Seed(42);
    d.Seed(42);
    c.Unit();
    c.Unit();
    EXPECT_EQ(c.NextShuffleSeed(), d.NextShuffleSeed());
}
