// The progress snapshot: its text form both ways, the strict parse (a damaged or hostile
// snapshot is refused whole and writes nothing), applying it, and the merge of a restore.
#include <gtest/gtest.h>

#include "persistence/DataTestSupport.h"
#include "persistence/GameState.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"

namespace {

constexpr const char* Example =
    "m;250;ad;1;pck;animals$ru-3#en-0#pt-0#de-0#es-0#fr-0#it-0#,food$ru-0#en-12#pt-0#de-0#es-0#fr-0#it-0#;v;15";

class GameStateTest : public ::testing::Test {
protected:
    data_test::PrefsFile prefs;
    SaveManager save{prefs.Get(), GameClock{}};
    MoneyManager money{save};
};

TEST_F(GameStateTest, TheExampleRoundTripsThroughTextAndBytes) {
    GameState state{std::string(Example)};
    ASSERT_TRUE(state.IsValid()) << state.Error();
    EXPECT_EQ(state.Version, 15);
    EXPECT_EQ(state.GetParametersString(), Example);
    EXPECT_EQ(GameState(state.GetParametersByte()).GetParametersString(), Example);

    // Written into the preferences and built again from them, it is the same text.
    state.SaveState(save, money);
    EXPECT_EQ(GameState(std::vector<std::string>{"animals", "food"}, save).GetParametersString(), Example);
}

TEST_F(GameStateTest, BuiltFromTheDevice) {
    struct Case {
        const char* name;
        std::vector<std::string> owned;
        std::function<void()> prepare;
        const char* text;
        int version;
    };
    const std::vector<Case> cases = {
        {"no owned packs", {}, [] {}, "m;0;ad;1;pck;;v;0", 0},
        {"a finished language counts 101",
         {"animals"},
         [&] { save.SetCurrentLevelPack("animals", -1, "de", false); },
         "m;0;ad;1;pck;animals$ru-0#en-0#pt-0#de--1#es-0#fr-0#it-0#;v;101",
         101},
        {"ads off, a language outside the seven left out",
         {"animals"},
         [&] {
             save.SetActivityAppodeal(false);
             save.SetCurrentLevelPack("animals", 9, "ja", false);
         },
         "m;0;ad;0;pck;animals$ru-0#en-0#pt-0#de--1#es-0#fr-0#it-0#;v;101",
         101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        money.SetMoneyNotSaveDate(0);
        GameState state(c.owned, save);
        EXPECT_EQ(state.GetParametersString(), c.text);
        EXPECT_EQ(state.Version, c.version);
        // What the device builds, it reads back whole (including the -1 levels).
        GameState back(state.GetParametersString());
        EXPECT_TRUE(back.IsValid()) << back.Error();
        EXPECT_EQ(back.Packs(), state.Packs());
    }
}

TEST_F(GameStateTest, LenientWhereTheFormAllows) {
    // Spaces around pieces, a trailing ',' and '#', a later pair replacing an earlier one,
    // unknown names and an unknown language (read, not counted).
    GameState state{std::string(" m ; 5 ;m;7;x;whatever;pck;a$ru-2##en--1#ja-4#,;v;103 \n")};
    ASSERT_TRUE(state.IsValid()) << state.Error();
    EXPECT_EQ(*state.Money(), 7);
    ASSERT_EQ(state.Packs().size(), 1u);
    EXPECT_EQ(state.Packs()[0].LevelIn("en"), -1);
    EXPECT_EQ(state.Version, 103);
    EXPECT_TRUE(GameState(std::string("")).IsValid());
    EXPECT_EQ(GameState(std::string("")).Version, 0);
}

TEST_F(GameStateTest, DamagedOrHostileSnapshotsAreRefusedWholeAndWriteNothing) {
    struct Case {
        const char* text;
        int version;
    };
    const std::vector<Case> cases = {
        {"m;5;ad;1", -1},                                   // no v
        {"m;5;v", 0},                                       // odd number of pieces
        {"m;5;v;x", -1},                                    // v not a number
        {"m;5;v;1.5", -1},
        {"m;5;pck;a$ru-3#;v;99", -1},                       // v is not the sum of the levels
        {"m;-4;pck;;v;0", -1},                              // negative balance
        {"m;99999999999;pck;;v;0", -1},                     // out of range
        {"m;12abc;pck;;v;0", -1},
        {"ad;2;pck;;v;0", -1},                              // ads flag neither 0 nor 1
        {"m;1;pck;../etc$ru-3#;v;3", -1},                   // not a plain pack id
        {"m;1;pck;a b$ru-3#;v;3", -1},
        {"m;1;pck;$ru-3#;v;3", -1},                         // empty id
        {"m;1;pck;animals;v;0", -1},                        // no '$'
        {"m;1;pck;a$ru-x#;v;0", -1},                        // level not a number
        {"m;1;pck;a$ru3#;v;0", -1},                         // no '-'
        {"m;1;pck;a$ru-102#;v;102", -1},                    // level out of range
        {"m;1;pck;a$ru--2#;v;0", -1},
        {"m;1;pck;a$RU-3#;v;3", -1},                        // not a language code
        {"m;1;pck;a$ru-3#ru-4#;v;7", -1},                   // a language twice
        {"m;1;pck;a$ru-3#,a$en-4#;v;7", -1},                // a pack twice
    };
    save.SetPurchasedPack("keep", true);
    save.SetCurrentLevelPack("keep", 8, "en", false);
    money.SetMoneyNotSaveDate(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameState state{std::string(c.text)};
        EXPECT_FALSE(state.IsValid());
        EXPECT_FALSE(state.Error().empty());
        EXPECT_EQ(state.Version, c.version);
        EXPECT_TRUE(state.Packs().empty());
        state.SaveState(save, money);
        EXPECT_EQ(money.Money(), 40);
        EXPECT_TRUE(save.GetPurchasedPack("keep"));
        EXPECT_EQ(save.GetCurrentLevelPack("keep", "en"), 8);
        EXPECT_FALSE(save.GetPurchasedPack("a"));
    }
    // Bytes that are not UTF-8 are refused.
    EXPECT_FALSE(GameState(std::vector<uint8_t>{'v', ';', '0', 0xC3}).IsValid());
    EXPECT_TRUE(GameState(std::vector<uint8_t>{'x', ';', 0xC3, 0xA9, ';', 'v', ';', '0'}).IsValid());
}

TEST_F(GameStateTest, ApplyingWritesWithoutCloudSaveAndSwitchesRepeatedPassagesOff) {
    int saves = 0;
    auto counting = save.OnCloudSaveRequested.Subscribe([&] { ++saves; });
    save.SetActivityCurrentLevelPackRepeatedPassage("animals", "ru", true);
    std::optional<bool> heard;
    GameState(std::string(Example)).SaveState(save, money, [&](bool shown) { heard = shown; });
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(money.Money(), 250);
    EXPECT_EQ(heard, true);
    EXPECT_TRUE(save.GetPurchasedPack("food"));
    EXPECT_EQ(save.GetCurrentLevelPack("food", "en"), 12);
    EXPECT_EQ(save.GetCurrentLevelPack("animals", "ru"), 3);
    EXPECT_FALSE(save.ActivityCurrentLevelPackRepeatedPassage("animals") && save.CurrentLanguage() == "ru");
    save.SetLanguageProvider([] { return std::string("ru"); });
    EXPECT_FALSE(save.ActivityCurrentLevelPackRepeatedPassage("animals"));
}

TEST_F(GameStateTest, MergeKeepsWhatTheDeviceHas) {
    const GameState cloud(std::string("m;300;ad;1;pck;animals$ru-10#en-2#,far$ru-5#;v;17"));
    const GameState local(std::string("m;20;ad;0;pck;animals$ru-3#en-7#,mine$en--1#;v;111"));
    ASSERT_TRUE(cloud.IsValid() && local.IsValid());
    const GameState merged = GameState::Merge(cloud, local, 50);
    // The cloud's balance plus the coins bought here; ads stay off; every pack, higher levels.
    EXPECT_EQ(merged.GetParametersString(),
              "m;350;ad;0;pck;animals$ru-10#en-7#,far$ru-5#,mine$en--1#;v;123");
    // Ads off in the cloud turn them off here; on in the cloud never turns them on.
    EXPECT_EQ(GameState::Merge(GameState(std::string("ad;0;v;0")), GameState(std::string("ad;1;v;0")), 0).AdsShown(), false);
    // A finished level (-1) beats any number.
    const GameState done = GameState::Merge(GameState(std::string("pck;a$ru-100#;v;100")),
                                            GameState(std::string("pck;a$ru--1#;v;101")), 0);
    EXPECT_EQ(done.Packs()[0].LevelIn("ru"), -1);
}

TEST_F(GameStateTest, BoughtCoinsAreRecordedUntilCommitted) {
    money.SetMoneyNotSaveDate(10);
    int saves = 0;
    auto counting = save.OnCloudSaveRequested.Subscribe([&] { ++saves; });
    money.AddBoughtCoins(100);
    money.AddBoughtCoins(0);
    money.AddBoughtCoins(-5);
    EXPECT_EQ(money.Money(), 110);
    EXPECT_EQ(save.UnsyncedBoughtCoins(), 100);
    EXPECT_EQ(saves, 1);
}

} // namespace
