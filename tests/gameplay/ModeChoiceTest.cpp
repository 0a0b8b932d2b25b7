/*
 * Checks how the next game mode is picked and how the settings of the modes are read, validated
 * and replaced. The picker walks the modes in number order, passes over the recent and the
 * turned-off ones, and stops at an allowed mode when a random draw is at most 1/8; scripted draws
 * test single walks and a seeded generator tests the overall shares. The settings tests start from
 * the built-in configuration, alter one part and check that a bad text is refused whole while the
 * values in force stay. The last test loads the texts from a folder, once complete and once
 * broken.
 */
#include "model/GameModeController.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "engine/Files.h"
#include "engine/Json.h"
#include "model/GameSettings.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "persistence/DataTestSupport.h"

namespace {

using GameMode = GameModeController::GameMode;

// Answers the given draws in order, then 1.0 (never stops early); counts the draws.
struct ScriptedRandom {
    std::vector<double> Draws;
    // Goes on counting after the script has run out, so it gives the total number of draws and not
    // just the scripted ones.
    size_t Used = 0;
    // The returned function points back at this object, so the object must outlive it and mustn't
    // be moved in between.
    GameModeController::UnitRandom Fn() {
        return [this] { return Used < Draws.size() ? Draws[Used++] : (++Used, 1.0); };
    }
};

// Take the row {0, 1} with Vacuum turned off: modes 0, 1 and 2 are passed over without a draw,
// then Cars gets 0.05, which is at most 0.125, and the walk ends after one draw. With nothing left
// to choose the answer is Vacuum, even in the last row, where Vacuum itself is turned off.
TEST(ModeChoiceTest, EachAllowedModeStopsTheWalkAtOneEighth) {
    struct Case {
        std::vector<int> Previous;
        std::vector<GameMode> TurnedOff;
        std::vector<double> Draws;
        GameMode Expected;
        size_t DrawsUsed;
    } cases[] = {
        {{}, {}, {0.125}, GameMode::Clicks, 1},                        // r <= 1/8 stops
        {{}, {}, {0.0}, GameMode::Clicks, 1},
        {{}, {}, {0.1251, 0.125}, GameMode::LimitedErasure, 2},        // just above 1/8 goes on
        {{}, {}, {0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.0}, GameMode::Puck, 8},
        {{}, {}, {}, GameMode::Puck, 8},                               // the last mode takes the rest
        {{5, 6, 7}, {}, {}, GameMode::Grid, 5},                        // last three event modes skipped
        {{5, 6, 7}, {}, {0.5, 0.5, 0.1}, GameMode::Vacuum, 3},
        {{5, 6, 7}, {GameMode::Grid}, {}, GameMode::Cars, 4},
        {{0, 1}, {GameMode::Vacuum}, {0.05}, GameMode::Cars, 1},       // skipped modes draw nothing
        {{0, 1, 2, 3, 4, 5, 6, 7}, {}, {}, GameMode::Vacuum, 0},       // all skipped: Vacuum
        {{0, 1, 3}, {GameMode::Grid, GameMode::Cleaner, GameMode::Puzzle, GameMode::Puck, GameMode::Vacuum}, {}, GameMode::Vacuum, 0},
    };
    for (const auto& c : cases) {
        GameSettings settings;
        settings.turnedOffInEvent = c.TurnedOff;
        ScriptedRandom random{c.Draws};
        EXPECT_EQ(GameModeController::GetRandomMode(settings, c.Previous, random.Fn()), c.Expected);
        // The number of draws shows what the result alone can't: the last allowed mode still
        // draws, although it is taken whatever comes out.
        EXPECT_EQ(random.Used, c.DrawsUsed);
    }
}

// The generator has a fixed seed, so the shares are repeatable. With 200000 picks the standard
// error is at most about 0.001, well inside the tolerance of 0.004.
TEST(ModeChoiceTest, DistributionIsOneEighthInTurnWithTheRemainderLast) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    GameModeController::UnitRandom random = [&] { return uniform(gen); };
    constexpr int Draws = 200000;

    auto frequencies = [&](const std::vector<int>& previous) {
        std::array<double, 8> f{};
        for (int i = 0; i < Draws; ++i) f[static_cast<int>(GameModeController::GetRandomMode(GameSettings{}, previous, random))] += 1.0 / Draws;
        return f;
    };
    // The chance that an allowed mode is passed by. The mode at place n is reached with q to the
    // power n and then taken with 1/8: place 6 gets about 0.449 / 8 = 0.056.
    const double q = 7.0 / 8.0;
    auto all = frequencies({});
    EXPECT_NEAR(all[0], 1.0 / 8, 0.004);
    EXPECT_NEAR(all[1], 7.0 / 64, 0.004);
    EXPECT_NEAR(all[6], std::pow(q, 6) / 8, 0.004);
    EXPECT_NEAR(all[7], std::pow(q, 7), 0.004);  // about 39%

    auto recent = frequencies({5, 6, 7});
    EXPECT_NEAR(recent[0], 1.0 / 8, 0.004);
    // Five modes are left, so the fifth takes everything that passes the first four: q to the
    // power 4, about 0.586.
    EXPECT_NEAR(recent[4], std::pow(q, 4), 0.004);  // Grid takes the remainder
    // An exact comparison is right here, since nothing was ever added to these three entries.
    EXPECT_EQ(recent[5] + recent[6] + recent[7], 0.0);
}

TEST(ModeChoiceTest, ModeNumbersAndNames) {
    EXPECT_EQ(GameModeController::FromInt(7), GameMode::Puck);
    EXPECT_FALSE(GameModeController::FromInt(8));
    EXPECT_FALSE(GameModeController::FromInt(-1));
    EXPECT_EQ(GameModeController::Name(GameMode::LimitedErasure), "LimitedErasure");
    // The configuration keys don't follow the mode names: Vacuum reads "cleaner", while Cleaner
    // reads "wiper". Deriving a key from the name would give Vacuum's settings to the wrong mode.
    EXPECT_STREQ(ModesSettingKeys::ForMode(GameMode::Vacuum), "cleaner");
    EXPECT_STREQ(ModesSettingKeys::ForMode(GameMode::Cleaner), "wiper");
    GameModeController modes;
    modes.SetMode(GameMode::Puzzle);
    EXPECT_EQ(modes.CurrentMode(), GameMode::Puzzle);
}

TEST(ModesSettingTest, PropertiesReadTheSameAsNumbersOrNumericStrings) {
    GameSettings settings;
    settings.modesConfig = ModesSetting::ValidateText(BuiltInModesConfig) ? BuiltInModesConfig : "";
    ModesSetting modes(settings);
    engine::Json config = *engine::ParseJson(BuiltInModesConfig);
    config["basic"]["hint_count"] = "7";
    config["basic"]["radius"] = 61.6;
    config["wiper"]["transparency_step"] = "0.25";
    config["net"]["max_clicks"] = " 4";  // not a number: the whole text is refused
    data_test::LogCapture log;
    EXPECT_FALSE(modes.SetConfig(engine::DumpJson(config)));
    // Only the bad value is replaced; the other edits stay in config, so its acceptance now shows
    // that max_clicks alone caused the refusal.
    config["net"]["max_clicks"] = 6;
    ASSERT_TRUE(modes.SetConfig(engine::DumpJson(config)));

    // The same property is read both ways. As an int a fraction is rounded, not cut: 61.6 gives 62
    // and 0.25 gives 0.
    struct Case {
        const char* Mode;
        const char* Property;
        int AsInt;
        double AsDouble;
    } cases[] = {
        {"basic", "hint_count", 7, 7.0},
        {"basic", "radius", 62, 61.6},
        {"wiper", "transparency_step", 0, 0.25},
        {"net", "max_clicks", 6, 6.0},
        {"limit", "max_count", 10, 10.0},
        {"limit", "level_reward", 0, 0.0},   // "limit" has none (its panel reads "basic"): 0, logged
        {"nowhere", "hint_count", 0, 0.0},   // unknown: 0, logged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modes.Get<int>(c.Mode, c.Property), c.AsInt) << c.Mode << "." << c.Property;
        EXPECT_DOUBLE_EQ(modes.Get<double>(c.Mode, c.Property), c.AsDouble) << c.Mode << "." << c.Property;
    }
    EXPECT_TRUE(log.Contains("nowhere"));
}

TEST(ModesSettingTest, InvalidConfigurationKeepsTheOneInForce) {
    GameSettings settings;
    settings.modesConfig = R"({"basic":{"hint_count":1}})";  // lacks modes: the code's own is used
    data_test::LogCapture log;
    ModesSetting modes(settings);
    // The text handed in says 1, so 5 shows that the incomplete configuration was dropped as a
    // whole and not merged with the built-in one.
    EXPECT_EQ(modes.Get<int>("basic", "hint_count"), 5);
    EXPECT_FALSE(log.Lines.empty());
    // Covers an empty text, broken JSON, a wrong top-level type and a mode that isn't an object;
    // after each one the earlier values must still be readable.
    for (const char* bad : {"", "not json", "[]", R"({"basic":1})"}) {
        EXPECT_FALSE(modes.SetConfig(bad)) << bad;
        EXPECT_EQ(modes.Get<int>("puck", "line_length"), 300);
    }
    // Every mode key with every property its mode reads is required.
    engine::Json config = *engine::ParseJson(BuiltInModesConfig);
    // A single missing property is enough for a refusal, and the error has to name the mode it
    // belongs to.
    config["puck"].erase("line_length");
    std::string error;
    EXPECT_FALSE(ModesSetting::Validate(config, &error));
    EXPECT_NE(error.find("puck"), std::string::npos);
}

TEST(SettingTest, BuiltInTextsComeFromTheContentFolder) {
    Setting setting;
    ASSERT_TRUE(setting.LoadContentTexts(GLIMMO_CONTENT_DIR));
    EXPECT_TRUE(ModesSetting::ValidateText(setting.gameSettings.modesConfig));
    EXPECT_TRUE(engine::ParseJson(setting.stageRewards)->is_array());
    EXPECT_TRUE(engine::ParseJson(setting.eventConfig)->is_array());

    // Three ways to fail at once: modesConfig.json parses but lacks required modes,
    // stageRewards.json isn't JSON, and there is no file for the event configuration. Each text
    // falls back by itself, to the built-in modes or to an empty list.
    glimmo_test::TempDir dir;
    engine::Files::WriteFileAtomic(dir.Path("modesConfig.json"), R"({"basic":{}})");
    engine::Files::WriteFileAtomic(dir.Path("stageRewards.json"), "{not json");
    Setting fallback;
    data_test::LogCapture log;
    EXPECT_FALSE(fallback.LoadContentTexts(dir.Path()));
    EXPECT_EQ(fallback.gameSettings.modesConfig, std::string(BuiltInModesConfig));
    EXPECT_EQ(fallback.stageRewards, "[]");
    EXPECT_EQ(fallback.eventConfig, "[]");
}

} // namespace
