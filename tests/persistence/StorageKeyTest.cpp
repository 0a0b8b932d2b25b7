/*
 * Checks the storage that keeps typed records under string keys in a preferences file, first
 * through StorageKey itself and then through SaveStateStorage. A record is found or made on the
 * first request, shared as one object afterwards, and turned into JSON text only by a save. Most
 * tests therefore change the shared object, save, and compare the stored text, or plant a text
 * first and then ask for the record. The two small record types supply the JSON conversion, and
 * one of them also counts the save and load hooks. A last test covers the date value that the
 * records embed.
 */
#include "persistence/StorageKey.h"

#include <gtest/gtest.h>

#include "engine/Json.h"
#include "model/JsonDateTime.h"
#include "model/JsonFields.h"
#include "model/PromoConfigState.h"
#include "model/VideoAdConfig.h"
#include "persistence/DataTestSupport.h"
#include "persistence/SaveStateStorage.h"

namespace {

// A record of the shape the video-ad shop keeps.
struct ShopState {
    int WatchCount = 0;
    JsonDateTime CompleteCooldownTime;
    JsonDateTime CooldownTime;
    int Saving = 0;  // hook calls, not written
    int Loaded = 0;

    // The order of these writes is the order of the stored text, which the save test compares
    // character by character.
    void ToJson(engine::Json& out) const {
        out["WatchCount"] = WatchCount;
        CompleteCooldownTime.ToJson(out["CompleteCooldownTime"]);
        CooldownTime.ToJson(out["CooldownTime"]);
    }
    // Fields are read by name into the existing values, so a missing or misfit field leaves its
    // member as it was.
    void FromJson(const engine::Json& in) {
        JsonFields::Read(in, "WatchCount", WatchCount);
        JsonFields::Read(in, "CompleteCooldownTime", CompleteCooldownTime);
        JsonFields::Read(in, "CooldownTime", CooldownTime);
    }
    void OnStateSaving() { ++Saving; }
    void OnStateLoaded() { ++Loaded; }
};

// A record without hooks.
struct Counter {
    int Value = 1;
    void ToJson(engine::Json& out) const { out["Value"] = Value; }
    void FromJson(const engine::Json& in) { JsonFields::Read(in, "Value", Value); }
};

class StorageKeyTest : public ::testing::Test {
protected:
    StorageKeyTest() { _storage = std::make_unique<StorageKey>(_prefs.Get()); }
    // Drops the kept records, so the next request has to read the preferences again. The storage
    // goes first because it was built on the store that Reopen renews.
    void Restart() {
        _storage.reset();
        _prefs.Reopen();
        _storage = std::make_unique<StorageKey>(_prefs.Get());
    }
    std::shared_ptr<ShopState> Get(int* creations = nullptr) {
        return _storage->GetState<ShopState>("_videoAdShopState", [creations] {
            if (creations) ++*creations;
            return std::make_shared<ShopState>();
        });
    }

    // Declared before the storage so that it is built first and destroyed last.
    data_test::PrefsFile _prefs;
    std::unique_ptr<StorageKey> _storage;
};

TEST_F(StorageKeyTest, CreatorFormSharesOneObjectAndCreatesOnce) {
    int creations = 0;
    auto a = Get(&creations);
    auto b = Get(&creations);
    EXPECT_EQ(a, b);
    EXPECT_EQ(creations, 1);
    // Nothing reaches the store before Save.
    EXPECT_FALSE(_prefs.Get().HasKey("_videoAdShopState"));
    // No creator and nothing stored: none, and nothing kept.
    EXPECT_EQ(_storage->GetState<Counter>("other", std::function<std::shared_ptr<Counter>()>{}), nullptr);
    // The failed lookup of "other" left no entry behind, so only the shop record counts.
    EXPECT_EQ(_storage->Count(), 1u);
}

TEST_F(StorageKeyTest, SaveWritesFieldsByNameAndSurvivesARestart) {
    auto state = Get();
    state->WatchCount = 2;
    _storage->Save();
    EXPECT_EQ(state->Saving, 1);
    EXPECT_EQ(_prefs.Get().GetString("_videoAdShopState"),
              R"({"WatchCount":2,"CompleteCooldownTime":{"_value":0},"CooldownTime":{"_value":0}})");
    _storage->Save();  // unchanged: the same text again
    // The saving hook runs on each Save, even when the record has not changed.
    EXPECT_EQ(state->Saving, 2);

    Restart();
    int creations = 0;
    auto loaded = Get(&creations);
    // The stored text answers the request, so the creator is not needed.
    EXPECT_EQ(creations, 0);
    EXPECT_EQ(loaded->WatchCount, 2);
    EXPECT_EQ(loaded->Loaded, 1);
    EXPECT_EQ(loaded->CooldownTime.ToString(), "01/01/0001 00:00:00");
}

TEST_F(StorageKeyTest, GivenRecordFormKeepsFieldsTheTextDoesNotMention) {
    _prefs.Get().SetString("_videoAdShopConfig", R"({"MaxWatchCount":8})");
    auto given = std::make_shared<VideoAdConfig>();
    given->VideoAdShopReward = 25;
    auto result = _storage->GetState<VideoAdConfig>("_videoAdShopConfig", given);
    EXPECT_EQ(result, given);
    EXPECT_EQ(result->MaxWatchCount, 8);
    EXPECT_EQ(result->VideoAdShopReward, 25);
    // Neither the text nor the test set this field, so 6 is the default: 8 came from the text and
    // 25 from the given object.
    EXPECT_EQ(result->CooldownTotalHours, 6);
}

TEST_F(StorageKeyTest, UnreadableRecordsCountAsAbsentAndAreLogged) {
    struct Case {
        const char* Text;
        int ExpectedWatchCount;  // -1: the creator's record
    } cases[] = {
        {"not json", -1},
        {"[1,2]", -1},
        {"\"text\"", -1},
        {R"({"WatchCount":"many","CooldownTime":{"_value":-5}})", 0},  // readable object, bad fields kept
        {R"({"WatchCount":3,"CooldownTime":7})", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Without a fresh storage, the record kept from the previous round would be returned and
        // the new text would never be read.
        Restart();
        _prefs.Get().SetString("_videoAdShopState", c.Text);
        data_test::LogCapture log;
        int creations = 0;
        auto state = Get(&creations);
        ASSERT_NE(state, nullptr);
        if (c.ExpectedWatchCount < 0) {
            EXPECT_EQ(creations, 1);
        } else {
            EXPECT_EQ(creations, 0);
            EXPECT_EQ(state->WatchCount, c.ExpectedWatchCount);
            // Both readable rows carry a bad date, -5 ticks and a bare 7, and each leaves the
            // default 0.
            EXPECT_EQ(state->CooldownTime._value, 0);
        }
        // One bad field is enough for a log line: the last row still reads its count of 3.
        EXPECT_FALSE(log.Lines.empty());
    }
    // A given record stays as given when the stored text is unreadable.
    _prefs.Get().SetString("_videoAdShopConfig", "{broken");
    auto given = std::make_shared<VideoAdConfig>();
    given->MaxWatchCount = 9;
    EXPECT_EQ(_storage->GetState<VideoAdConfig>("_videoAdShopConfig", given)->MaxWatchCount, 9);
}

TEST_F(StorageKeyTest, SaveStateReplacesTheRecordAndArgumentsAreChecked) {
    auto first = std::make_shared<Counter>();
    _storage->SaveState<Counter>("count", first);
    auto second = std::make_shared<Counter>();
    second->Value = 5;
    _storage->SaveState<Counter>("count", second);
    _storage->Save();
    // SaveState only swaps the kept object, so Save writes the second record's 5 and nothing of
    // the first one's 1.
    EXPECT_EQ(_prefs.Get().GetString("count"), R"({"Value":5})");
    // The creator form now answers the kept record.
    EXPECT_EQ(_storage->GetState<Counter>("count", [] { return std::make_shared<Counter>(); }), second);

    // A record of another type under the same key takes the key over instead of being dropped.
    auto shop = std::make_shared<ShopState>();
    shop->WatchCount = 9;
    _storage->SaveState<ShopState>("count", shop);
    _storage->Save();
    EXPECT_NE(_prefs.Get().GetString("count").find("\"WatchCount\":9"), std::string::npos);

    EXPECT_THROW(_storage->SaveState<Counter>("", first), std::invalid_argument);
    EXPECT_THROW(_storage->SaveState<Counter>("count", nullptr), std::invalid_argument);
    EXPECT_THROW(_storage->GetState<Counter>("", std::make_shared<Counter>()), std::invalid_argument);
    // A null record throws, unlike the empty creator in the first test, which just yields null.
    EXPECT_THROW(_storage->GetState<Counter>("count", std::shared_ptr<Counter>{}), std::invalid_argument);
    EXPECT_THROW(_storage->GetState<Counter>("", [] { return std::make_shared<Counter>(); }), std::invalid_argument);
}

TEST_F(StorageKeyTest, GameStorageSavesWhenTheAppGoesToTheBackgroundOrQuits) {
    SaveStateStorage storage(_prefs.Get());
    storage.Init();
    engine::Event<bool> onPause;
    engine::Event<> onQuit;
    storage.AttachLifecycle(onPause, onQuit);

    // The text has to be in place before GetPromoConfig, which reads it into the given record.
    _prefs.Get().SetString("_promoActionConfigState", R"({"PromoActionMinMoney":500})");
    auto promo = storage.GetPromoConfig(std::make_shared<PromoConfigState>());
    EXPECT_EQ(promo->PromoActionMinMoney, 500);
    EXPECT_EQ(promo->PromoActionStartLevel, 3);
    auto shop = storage.GetVideoAdState<ShopState>([] { return std::make_shared<ShopState>(); });
    shop->WatchCount = 4;

    onPause.Invoke(false);  // coming back writes nothing
    EXPECT_FALSE(_prefs.Get().HasKey("_videoAdShopState"));
    onPause.Invoke(true);
    EXPECT_NE(_prefs.Get().GetString("_videoAdShopState").find("\"WatchCount\":4"), std::string::npos);
    // Changing the shared object is enough; the quit handler picks up the 6 without another
    // SaveState call.
    shop->WatchCount = 6;
    onQuit.Invoke();
    EXPECT_NE(_prefs.Get().GetString("_videoAdShopState").find("\"WatchCount\":6"), std::string::npos);
    // The whole record is written, so the one stored field comes back as eight, the rest with
    // their defaults.
    EXPECT_EQ(_prefs.Get().GetString("_promoActionConfigState"),
              R"({"PromoActionStartLevel":3,"PromoActionMinMoney":500,"PromoActionTimeHours":6,)"
              R"("PromoActionCooldownHours":18,"PromoActionDecreaseLevel":2,"PromoStarterPackLevel":3,)"
              R"("StarterPackDurationHours":2,"StarterPackCooldownHours":8})");
}

TEST(JsonDateTimeTest, TicksAndText) {
    JsonDateTime t;
    EXPECT_EQ(t.ToString(), "01/01/0001 00:00:00");
    t.SetValue(*DateTime::FromCivil(2025, 3, 7, 4, 0, 0));
    engine::Json j;
    t.ToJson(j);
    JsonDateTime back;
    back.FromJson(j);
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.ToString(), "03/07/2025 04:00:00");
    // Ticks are 100 ns steps since 01/01/0001: 739316 whole days of 864000000000 ticks, plus 4
    // hours of 36000000000 each.
    EXPECT_EQ(j["_value"].get<int64_t>(), 638769168000000000);
}

} // namespace
