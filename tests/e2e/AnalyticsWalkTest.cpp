// One fixed walk through the headless game, from a new install to a start the next day, and
// the analytics records it leaves in the services' JSON-lines files, compared with the list
// written out below: a record missing, one more, one that is not in the catalogue, or one whose
// parameters differ fails it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "app/GameParts.h"
#include "engine/Json.h"
#include "packs/Pack.h"
#include "packs/PackTestSupport.h"
#include "packs/PackView.h"
#include "platform/local/JsonLinesAnalyticsService.h"
#include "support/JsonLines.h"
#include "support/LocalHttpServer.h"

namespace {

// The catalogue: every event and profile attribute the game may send, with its service mask.
const std::map<std::string, int>& Catalogue() {
    static const std::map<std::string, int> keys = {
        // Events.
        {"open_game", 1}, {"new_install", 3}, {"retention", 3}, {"open_from_notifications", 1},
        {"level_started", 3}, {"level_finished", 3}, {"pack_started", 3}, {"pack_finished", 3},
        {"screen_view", 1}, {"show_dialog", 1}, {"earn_coins", 3}, {"spent_coins", 7},
        {"ad_show_banner", 3}, {"ad_click_banner", 3}, {"ad_show_interstitial", 3}, {"ad_click_interstitial", 3},
        {"ad_show_rewarded", 3}, {"ad_click_rewarded", 3}, {"no_rewarded_video", 3}, {"picture_tap", 3},
        {"select_letter", 1}, {"remove_letter", 1}, {"click_share", 1}, {"click_shuffle", 1},
        {"click_hint_coins", 3}, {"click_hint_rewarded", 3}, {"click_extra_coins", 3}, {"click_skip_rewarded", 3},
        {"rate_click", 1}, {"shop_buy_start", 3}, {"shop_buy_finished", 3}, {"pack_buy_start", 3},
        {"pack_buy_finish", 3}, {"settings_click_sound", 1}, {"settings_change_lang", 1},
        {"version_packages_change", 1}, {"version_pack_change", 1}, {"auth_gpg", 1}, {"tutorial_started", 1},
        // Profile attributes.
        {"coins", 3}, {"purchaser_segment", 1}, {"complete_packs", 1}, {"complete_packs_event", 1},
        {"completed_levels", 3}, {"unique_id_player", 3}, {"days_in_game", 1}, {"cloud_save", 1},
        {"am_device_id", 3}, {"version_packages", 1}, {"rate", 1}, {"saw_rewarded_video", 3},
        {"downloaded_packs", 1}, {"language", 3}, {"appodeal_keywords", 3}};
    return keys;
}
// The time-spent marks ("time_spent_{n}", both services) come at points of play time.
bool IsTimeSpent(const std::string& name) { return name.rfind("time_spent_", 0) == 0; }

std::vector<engine::Json> Lines(const std::string& path) { return glimmo_test::JsonLines(path); }

// One record as a line of text: an event's name and its parameters in order ("name=value", or
// the bare name of a parameter without a value); an attribute's name, type and value.
std::string Canonical(const engine::Json& line) {
    std::string text = line.value("name", "");
    if (line.value("kind", "") == "profile") {
        const engine::Json& value = line["value"];
        std::string v = value.is_string() ? value.get<std::string>() : engine::DumpJson(value);
        if (value.is_number_float() && value.get<double>() == static_cast<double>(static_cast<int64_t>(value.get<double>())))
            v = std::to_string(static_cast<int64_t>(value.get<double>()));
        return text + " " + line.value("type", "") + "=" + v;
    }
    if (line.contains("parameters"))
        for (auto it = line["parameters"].begin(); it != line["parameters"].end(); ++it) {
            text += " " + it.key();
            if (it->is_string()) text += "=" + it->get<std::string>();
            else if (!it->is_null()) text += "=" + engine::DumpJson(*it);
        }
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// "name=*" in the expected line takes any value of that parameter (it must be there).
bool Matches(const std::string& expected, const std::string& actual) {
    const auto e = Words(expected), a = Words(actual);
    if (e.size() != a.size()) return false;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i] == a[i]) continue;
        if (!e[i].ends_with("=*") || !a[i].starts_with(e[i].substr(0, e[i].size() - 1))) return false;
    }
    return true;
}

class AnalyticsWalk : public ::testing::Test {
protected:
    void SetUp() override {
        h.options.Parts = GameParts::Default();
        h.options.Settings.RandomSeed = 7;
        h.options.Settings.ContentServerUrl = server.Url("/");
        h.options.Settings.ConnectivityProbeUrl = server.Url("/probe");
        h.options.Settings.RemoteConfigUrl = server.Url("/remote.json");
        server.Serve("/probe", "ok");
        server.Serve("/remote.json", "{}");
        // The content server's catalogue: the built-in one, one version on, with one pack more
        // on sale.
        auto builtIn = engine::Files::ReadFile(std::string(GLIMMO_CONTENT_DIR) + "/config");
        ASSERT_TRUE(builtIn);
        auto catalogue = engine::ParseJson(*builtIn);
        ASSERT_TRUE(catalogue);
        builtInVersion = engine::GetString(*catalogue, "version");
        const size_t dot = builtInVersion.rfind('.');
        ASSERT_NE(dot, std::string::npos) << builtInVersion;
        serverVersion = builtInVersion.substr(0, dot + 1) + std::to_string(std::stoi(builtInVersion.substr(dot + 1)) + 1);
        (*catalogue)["version"] = serverVersion;
        engine::Json garden = pack_test::PackJson({"garden", 3, 150, 2, false, server.Url("/packs/garden.zip")});
        garden["url_icon"] = "animals";
        (*catalogue)["packs"].push_back(garden);
        server.Serve("/config.json", engine::DumpJson(*catalogue));
        server.Serve("/packs/garden.zip", pack_test::PackArchive({"tree", "leaf"}));
    }
    // Runs script lines with the game's commands; "" or the error. Paced: in step with the
    // wall clock, for what the content server answers.
    std::string Run(const std::string& text, bool paced = false) {
        h.Paced = paced;
        engine::ScriptRunner runner(*h.runtime, h.dir.Path("shots"));
        h.app->RegisterScriptCommands(runner);
        runner.LoadText(text);
        if (!h.RunUntil([&runner] { return !runner.Tick(); }, 900)) return "the script did not end";
        return runner.Error();
    }
    // The path of the card showing a pack on the main screen ("" when none).
    std::string CardPath(const std::string& id) {
        for (const char* list : {"Main/Row/Content", "Main/Grid/Content"})
            if (engine::Node* content = h.Find(list))
                for (auto& child : content->Children()) {
                    auto* view = child->GetComponent<PackView>();
                    if (view && view->CurrentPack() && view->CurrentPack()->Id() == id)
                        return std::string(list) + "/" + child->Name();
                }
        return "";
    }

    glimmo_test::AppHarness h;
    LocalHttpServer server;
    std::string builtInVersion; // the shipped catalogue's version, and the server's one on
    std::string serverVersion;
};

TEST_F(AnalyticsWalk, TheRecordsOfAWalkAreTheCataloguesWithTheirParameters) {
    h.Start();
    ASSERT_EQ(Run(R"(set clock 2026-12-21T10:00
set ads.fill fill
set ads.rewarded available
set ads.viewer watch
ready
)", true), "");
    // The newer catalogue is in before the player touches anything.
    ASSERT_TRUE(h.RunUntil([this] {
        return engine::Files::ReadFile(h.Data("config.json")).value_or("").find("\"" + serverVersion + "\"") != std::string::npos;
    }, 10));
    ASSERT_EQ(Run(R"(wait 1.5
press Game/Tutorial/Blocker 20 20
wait 0.5
drag Game/Picture/Image 100 100 400 380 0.8
wait 0.3
solve
wait 1.5
tap Game/Continue
wait 1
tap Game/Header/BackAndPack/Back
wait 180
tap Main/Row/Content/Card1/Face
wait 0.8
tap Main/Progress/Panel/Play
wait 1.5
drag Game/Picture/Image 60 400 450 120 0.8
wait 0.5
type yeknod
wait 1.5
type k
wait 0.3
tap Game/Answer/Top/Slot0
wait 0.3
type o
wait 0.3
tap Game/Chars/Back
wait 0.5
tap Game/Buttons/Hint
wait 1
tap Game/Buttons/Video
wait 8
tap AdBanner/Visit
wait 0.5
tap Game/Buttons/Shuffle
wait 1
tap Game/Buttons/AskFriends
wait 75
tap Dialogs/HintDialog/Content/AskFriends
wait 1
solve
wait 3
tap Game/Continue
wait 1
tap Ads/Card/Panel/Visit
wait 8
tap Game/Header/BackAndPack/Back
wait 2
)"), "");
    const std::string garden = CardPath("garden");
    ASSERT_FALSE(garden.empty()) << "the pack on sale of the newer catalogue";
    ASSERT_EQ(Run("tap " + garden + "/Face\nwait 1\ntap Dialogs/PurchasedDialog/Content/ButtonOne\n"), "");
    ASSERT_EQ(Run("until Main/Progress/Panel/Play 20\n", true), "") << "the pack has loaded";
    ASSERT_EQ(Run(R"(wait 1
back
wait 1
tap Main/Header/Coins
wait 1
tap Dialogs/BuyMoneyDialog/Content/Rows/Product0/Buy
wait 1
tap Dialogs/StoreSheet/Content/Pay
wait 2
tap Dialogs/MoneyDialog/Content/ButtonOne
wait 1
tap Dialogs/BuyMoneyDialog/Content/Close
wait 1
tap Main/Header/TitleAndSetting/Settings
wait 1
tap Dialogs/SettingDialog/Content/Sound
wait 0.5
tap Dialogs/SettingDialog/Content/Language
wait 1
tap Dialogs/LanguageSettingTextDialog/Content/ru
wait 1
back
wait 1
tap Dialogs/SettingDialog/Content/Rate
wait 1
tap Dialogs/BeggarDialog/Content/Stars/Star2
wait 0.5
tap Dialogs/BeggarDialog/Content/Apply
wait 1
back
wait 1
)"), "");
    h.Stop();
    h.Start();
    ASSERT_EQ(Run("set clock 2026-12-22T11:00\nready\nwait 2\n", true), "");
    h.Step(60); // the once-a-frame pump sends what is queued

    const std::vector<std::string> expected = {
        // A new install: the start-up records, the catalogue of the content server one version on.
        "language text=en",
        "am_device_id text=*",
        "open_game",
        "new_install",
        "unique_id_player text=*",
        "days_in_game number=0",
        "screen_view type=main",
        "version_packages text=" + builtInVersion,
        "version_packages_change from=" + builtInVersion + " to=" + serverVersion,
        "version_packages text=" + serverVersion,
        // The tutorial level with its mode introduction, rubbed open and solved.
        "ad_show_banner placement=banner_game_screen",
        "level_started pack=tutorialPack level=0 moneyLeft=200 mechanics=limit language=en freeTaps=3 word=house isEvent=false",
        "pack_started pack=tutorialPack isEvent=false",
        "tutorial_started mechanics=limit",
        "picture_tap pack=tutorialPack level=0 moneyLeft=200 mechanics=limit language=en isEvent=false freeTaps=2 word=house type=free",
        "select_letter pack=tutorialPack level=0 language=en mechanics=limit letter=h isSuccess=true word=house",
        "select_letter pack=tutorialPack level=0 language=en mechanics=limit letter=o isSuccess=true word=house",
        "select_letter pack=tutorialPack level=0 language=en mechanics=limit letter=u isSuccess=true word=house",
        "select_letter pack=tutorialPack level=0 language=en mechanics=limit letter=s isSuccess=true word=house",
        "select_letter pack=tutorialPack level=0 language=en mechanics=limit letter=e isSuccess=true word=house",
        "no_rewarded_video place=finalScreen",
        "earn_coins itemType=coreGameplay itemId=levelReward value=4 place={\"game\":\"tutorial\"}",
        "level_finished pack=tutorialPack level=0 moneyLeft=200 mechanics=limit language=en freeTaps=2 word=house playTime=* isEvent=false",
        "completed_levels counter=1",
        "coins number=203",
        "coins number=204",
        "level_started pack=tutorialPack level=1 moneyLeft=204 mechanics=limit language=en freeTaps=3 word=cat isEvent=false",
        // Back on the main screen for three minutes, then the first level of Animals: a tap on the
        // picture, a wrong row, a letter taken back by a tap on it and one by the back tile, a hint
        // for coins, one for a video, the banner's link, a shuffle, a share.
        "screen_view type=main",
        "screen_view type=progress pack=animals isEvent=false",
        "ad_show_banner placement=banner_game_screen",
        "level_started pack=animals level=0 moneyLeft=204 mechanics=limit language=en freeTaps=3 word=donkey isEvent=false",
        "pack_started pack=animals isEvent=false",
        "picture_tap pack=animals level=0 moneyLeft=204 mechanics=limit language=en isEvent=false freeTaps=2 word=donkey type=free",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=y isSuccess=false word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=e isSuccess=false word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=k isSuccess=false word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=n isSuccess=false word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=o isSuccess=false word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=d isSuccess=false word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=k isSuccess=false word=donkey",
        "remove_letter isClickDelete=false letter=k",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=o isSuccess=false word=donkey",
        "remove_letter isClickDelete=true letter=o",
        "coins number=194",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=d isSuccess=true word=donkey",
        "click_hint_coins isEnoughCoins=true pack=animals isEvent=false level=0 mechanics=limit language=en word=donkey place=game moneyLeft=194",
        "spent_coins itemType=sinkCoins itemId=letterHintUse value=10 place={\"game\":\"usual\"}",
        "click_hint_rewarded pack=animals level=0 language=en mechanics=limit word=donkey place=game isEvent=false",
        "ad_show_rewarded placement=rewarded_hint_gamescreen",
        "saw_rewarded_video counter=1",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=o isSuccess=true word=donkey",
        "ad_click_banner",
        "click_shuffle pack=animals level=0 isEvent=false",
        "click_share pack=animals level=0 place=game isEvent=false",
        // Stuck for 70 s: the stuck dialog and its share (the banner comes back as it closes); then
        // the word solved.
        "show_dialog action=show name=stuckDialog",
        "click_share pack=animals level=0 place=stuckDialog isEvent=false",
        "ad_show_banner placement=banner_game_screen",
        "show_dialog action=close name=stuckDialog",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=n isSuccess=true word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=k isSuccess=true word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=e isSuccess=true word=donkey",
        "select_letter pack=animals level=0 language=en mechanics=limit letter=y isSuccess=true word=donkey",
        "earn_coins itemType=coreGameplay itemId=levelReward value=4 place={\"game\":\"usual\"}",
        "level_finished pack=animals level=0 moneyLeft=194 mechanics=limit language=en freeTaps=2 word=donkey playTime=* isEvent=false",
        "completed_levels counter=1",
        "coins number=197",
        "coins number=198",
        "level_started pack=animals level=1 moneyLeft=198 mechanics=limit language=en freeTaps=3 word=dog isEvent=false",
        // Continue: the interstitial, its link; back to the main screen; a pack bought for coins.
        "ad_show_interstitial placement=fullscreen_complete_level",
        "ad_click_interstitial",
        "screen_view type=main",
        "show_dialog action=show name=buyPack pack=garden",
        "pack_buy_start pack=garden type=coins coins=150 version=3",
        "show_dialog action=show name=packLoad pack=garden",
        "show_dialog action=close name=buyPack pack=garden",
        "show_dialog action=close name=packLoad pack=garden",
        "coins number=48",
        "pack_buy_finish pack=garden type=coins coins=150 version=3",
        "downloaded_packs counter=1",
        "spent_coins itemType=buyPack itemId=garden value=150 place=main",
        "screen_view type=progress pack=garden isEvent=false",
        // Its progress panel closed: the main screen again.
        "screen_view type=main",
        // Coins bought in the shop through the store's sheet.
        "show_dialog action=show name=shop",
        "shop_buy_start price=$1.99 place=shop id=com.zentaro.games.glimmo.coins.pile coins=200",
        "shop_buy_finished price=$1.99 place=shop id=com.zentaro.games.glimmo.coins.pile coins=200",
        "earn_coins itemType=purchase itemId=com.zentaro.games.glimmo.coins.pile value=200 place=shop",
        "show_dialog action=show name=money_dialog_title_purchased",
        "coins number=248",
        "purchaser_segment text=minnow",
        "show_dialog action=close name=money_dialog_title_purchased",
        "show_dialog action=close name=shop",
        // The settings: the sound off, the language Russian, a rating.
        "show_dialog action=show name=settings",
        "settings_click_sound off",
        "show_dialog action=show name=changeLanguage",
        "settings_change_lang from=en to=ru",
        "language text=ru",
        "show_dialog action=close name=changeLanguage",
        // The settings' Rate button: three stars.
        "show_dialog action=show name=rateUs",
        "rate_click value=3",
        "rate flag=true",
        "show_dialog action=close name=rateUs",
        "show_dialog action=close name=settings",
        // The next day: a start with the daily bonus (one whole day: no retention mark yet).
        "open_game",
        "days_in_game number=1",
        "screen_view type=main",
        "version_packages text=" + serverVersion,
        "coins number=298",
        "earn_coins itemType=coreGameplay itemId=dailyBonus value=50 place=dailyBonus",
        "show_dialog action=show name=dayli_bonus_title",
    };

    std::vector<std::string> records, names;
    std::vector<std::string> timeSpent;
    for (const engine::Json& line : Lines(h.Data(JsonLinesAnalyticsService::MetricaFileName))) {
        const std::string name = line.value("name", "");
        if (IsTimeSpent(name)) {
            // Where a mark falls depends on the wall clock of the paced steps.
            EXPECT_FALSE(line.contains("parameters")) << name;
            timeSpent.push_back(name);
            continue;
        }
        EXPECT_TRUE(Catalogue().contains(name)) << name << " is not in the catalogue";
        records.push_back(Canonical(line));
    }
    ASSERT_FALSE(timeSpent.empty());
    EXPECT_EQ(timeSpent[0], "time_spent_1") << "a minute into the first run";

    std::string all;
    for (const std::string& r : records) all += "\n  " + r;
    for (size_t i = 0; i < std::max(expected.size(), records.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < records.size() ? records[i] : "(nothing)";
        ASSERT_TRUE(Matches(want, got)) << "record " << i << ": expected\n  " << want << "\ngot\n  " << got
                                        << "\nthe whole log:" << all;
    }

    // Firebase gets the records addressed to it (mask 2), in the same order.
    std::vector<std::string> firebase, firebaseWanted;
    for (const std::string& e : expected) {
        const std::string name = Words(e)[0];
        if (Catalogue().at(name) & 2) firebaseWanted.push_back(name);
    }
    for (const engine::Json& line : Lines(h.Data(JsonLinesAnalyticsService::FirebaseFileName)))
        if (!IsTimeSpent(line.value("name", ""))) firebase.push_back(line.value("name", ""));
    EXPECT_EQ(firebase, firebaseWanted);
}

} // namespace
