// The weekly event on the headless game against a loopback content server with three event
// packs of 101 levels: the first start installs the week's pack as the first owned card, its
// download records the week, a level plays in the week's mode and pays the event's stage
// bonus, the clock moves the event through every pack into mixed weeks, and a version bump
// fetches the pack again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "app/AppHarness.h"
#include "app/GameParts.h"
#include "economy/MoneyAnimView.h"
#include "engine/Device.h"
#include "engine/ImageCodec.h"
#include "engine/Json.h"
#include "engine/ScriptRunner.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "engine/ZipWriter.h"
#include "events/WeeklyEventController.h"
#include "events/WeeklyEventPart.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "localization/LanguageManager.h"
#include "model/Setting.h"
#include "packs/MainController.h"
#include "packs/Pack.h"
#include "packs/PackManager.h"
#include "packs/PackView.h"
#include "packs/ProgressController.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "platform/local/JsonLinesAnalyticsService.h"
#include "support/LocalHttpServer.h"
#include "support/ScreenInspector.h"
#include "ui/ScreensControllers.h"

namespace {

using GameMode = GameModeController::GameMode;

// The records of one analytics service by name.
std::vector<engine::Json> Records(const std::string& path, const std::string& name) {
    std::vector<engine::Json> found;
    std::istringstream in(engine::Files::ReadFile(path).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (auto json = engine::ParseJson(line); json && json->value("name", "") == name) found.push_back(*json);
    return found;
}

// A word of letters for level i of a pack: the pack's stem and two letters.
std::string Word(const std::string& stem, int i) {
    return stem + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26);
}

std::string Picture(uint8_t r, uint8_t g, uint8_t b) {
    engine::ImageRgba image;
    image.Width = image.Height = 64;
    image.Pixels.resize(64 * 64 * 4);
    for (size_t i = 0; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = static_cast<uint8_t>(r + (i / 4 % 64));
        image.Pixels[i + 1] = g;
        image.Pixels[i + 2] = static_cast<uint8_t>(b + (i / 256 % 64));
        image.Pixels[i + 3] = 255;
    }
    return engine::EncodePng(image);
}

// An event pack archive of 101 levels.
std::string EventArchive(const std::string& stem, uint8_t r, uint8_t g, uint8_t b) {
    engine::ZipWriter zip;
    engine::Json levels = {{"levels", engine::Json::array()}};
    const std::string picture = Picture(r, g, b);
    for (int i = 0; i < WeeklyEventController::MaxLevels; ++i) {
        const std::string name = Word(stem, i);
        engine::Json word = engine::Json::object();
        for (const char* language : {"ru", "en", "pt", "de", "es", "fr", "it"}) word[language] = name;
        levels["levels"].push_back({{"name_card", name}, {"word", word}});
        zip.Add(name + ".jpg", picture);
    }
    zip.Add("levels.json", engine::DumpJson(levels));
    return zip.Finish();
}

class EventWeeksTest : public ::testing::Test {
protected:
    void SetUp() override {
        H.options.Parts = GameParts::Default();
        H.options.Settings.RemoteOverrides["glimmo_default_game_mode"] = "0";
        H.Paced = true;
        Server.Serve("/events/wild.zip", EventArchive("wild", 60, 160, 120));
        Server.Serve("/events/tasty.zip", EventArchive("tasty", 200, 120, 40));
        Server.Serve("/events/travel.zip", EventArchive("travel", 70, 90, 200));
    }
    std::string Config(int wildVersion = 1) {
        engine::Json config = engine::Json::array();
        for (auto [name, version] : {std::pair{"wild", wildVersion}, {"tasty", 1}, {"travel", 1}})
            config.push_back({{"name", name}, {"url", Server.Url(std::string("/events/") + name + ".zip")}, {"version", version}});
        return engine::DumpJson(config);
    }
    // (Re)starts the game at the fixture's time, past the tutorial, with the loopback event
    // configuration in force.
    void Start() {
        const DateTime at = Now;
        const std::string config = Config();
        const bool first = !H.app;
        auto before = [this, at, config, first](GameApp& app) {
            SaveManager& save = *app.Services().SaveManager;
            save.SetTutorialPackActivity(false);
            save.SetNextDateBonus(at.AddDays(60)); // no daily bonus dialog over the cards
            // Every week's mode counts as introduced: the weeks are about the event.
            for (int m = 0; m < GameModeController::ModeCount; ++m)
                save.ShowedMode(static_cast<GameModeController::GameMode>(m));
            if (first) save.SetEventConfig(config);
            engine::Runtime* runtime = H.runtime.get();
            app.Services().Clock.SetNow(at, [runtime] { return runtime->Time().RealTime; });
        };
        if (H.app) H.Restart(before);
        else H.StartReady(before);
        ASSERT_TRUE(H.RunUntil([this] { return Main() && Main()->IsLoaded(); }, 5));
        H.Seconds(1.2); // the card's first countdown refresh
    }
    void Script(const std::string& text) {
        engine::ScriptRunner runner(*H.runtime, H.dir.Path("shots"));
        H.app->RegisterScriptCommands(runner);
        runner.LoadText(text);
        ASSERT_TRUE(H.RunUntil([&runner] { return !runner.Tick(); }, 30));
        ASSERT_EQ(runner.Error(), "") << text;
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("GLIMMO_SHOTS")) {
            auto image = H.runtime->Capture();
            if (image) engine::Files::WriteFileAtomic(engine::Files::JoinPath(dir, name + ".png"), engine::EncodePng(*image));
        }
    }

    MainController* Main() {
        engine::Node* screen = H.Find("Main");
        return screen ? screen->GetComponent<MainController>() : nullptr;
    }
    WeeklyEventController& Event() { return *WeeklyEventPart::Current()->Event(); }
    SaveManager& Save() { return *H.Context().SaveManager(); }
    GameController& Flow() { return *GameController::Current(); }
    // The id of the pack on the first card of the owned row.
    std::string FirstCard() {
        engine::Node* card = H.Find("Main/Row/Content/Card0");
        auto* view = card ? card->GetComponent<PackView>() : nullptr;
        return view && view->CurrentPack() ? view->CurrentPack()->Id() : "";
    }
    void TapEventCard() {
        H.Find("Main/Row")->GetComponent<engine::ScrollView>()->ScrollTo(*H.Find("Main/Row/Content/Card0"));
        H.Step(3);
        H.Tap("Main/Row/Content/Card0/Face");
    }
    // Taps the event card and waits until its download has recorded the week.
    void DownloadWeek() {
        const std::string id = Event().WeeklyPack()->Id();
        TapEventCard();
        ASSERT_TRUE(H.RunUntil([this] { return H.Find("Dialogs/ProgressLoadPackDialog") != nullptr; }, 3));
        ASSERT_TRUE(H.RunUntil([this, id] { return Save().EventCurrentPackId() == id && !Event().WeeklyPack()->NotLoad(); }, 10));
        // The panel opens once the dialog has gone.
        ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 6));
        H.Seconds(0.8);
        Shot("event_panel_" + id);
        H.Tap("Main/Header/BackAndPack/Back");
        H.Seconds(1);
    }
    // Plays the event pack from its card's panel until the level is built.
    void PlayEvent() {
        TapEventCard();
        ASSERT_TRUE(H.RunUntil([this] { return H.TryTap("Main/Progress/Panel/Play").empty(); }, 5));
        ASSERT_TRUE(H.RunUntil([this] { return Flow().IsLevelBuilt(); }, 10));
        H.Seconds(0.8);
    }
    void Leave() {
        H.Tap("Game/Header/BackAndPack/Back");
        ASSERT_TRUE(H.RunUntil([this] {
            return !H.Context().ScreensControllers->IsChanging() &&
                   H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Main;
        }, 5));
        H.Seconds(0.5);
    }

    glimmo_test::AppHarness H;
    LocalHttpServer Server;
    DateTime Now = *DateTime::FromCivil(2026, 12, 23, 10, 0); // a Wednesday
};

TEST_F(EventWeeksTest, WeeksOfThePacksThenAMixedWeek) {
    Start();
    // The first start installs the first pack, not loaded, as the first owned card.
    EXPECT_EQ(FirstCard(), "wild");
    EXPECT_TRUE(Event().WeeklyPack()->NotLoad());
    EXPECT_EQ(H.TextAt("Main/Row/Content/Card0/Face/EventBadge/EventTimer"), "4d"); // to Monday 28th 04:00
    EXPECT_NE(H.TextAt("Main/Row/Content/Card0/Face/EventModeBadge/EventMode"), "");
    Shot("event_card");
    const GameMode firstMode = Event().EventMode();

    DownloadWeek();
    EXPECT_EQ(Server.RequestCount("/events/wild.zip"), 1);
    EXPECT_FALSE(Event().TimeManager().IsNextWeek());

    // A milestone level plays in the week's mode and pays the event's bonus when granted.
    Save().SetCurrentLevelPack("wild", 9, "en", false);
    PlayEvent();
    EXPECT_TRUE(Flow().IsEventPack());
    EXPECT_EQ(H.Context().Modes().CurrentMode(), firstMode);
    EXPECT_EQ(Flow().CurrentLevel->Word(), Word("wild", 9));
    Shot("event_level");
    auto* coins = Flow().GetNode().GetComponent<GameScreenBuilder>()->MoneyAnim();
    const int before = H.Context().Money()->Money();
    Script("solve\n");
    ASSERT_TRUE(H.RunUntil([this] { return H.TextAt("Game/Praise/Front/Info") != "<none>" && H.Find("Game/Praise")->ActiveSelf(); }, 5));
    const int stage = 10 * H.Context().Setting->starToMoney;
    EXPECT_GE(H.Context().Money()->Money(), before + stage) << "credited when granted, before the coins land";
    EXPECT_GT(coins->FlightsInAir(), 0);
    EXPECT_NE(H.TextAt("Game/Praise/Front/Info").find("10"), std::string::npos);
    H.Seconds(0.6);
    Shot("event_praise");
    coins->SettleFlights();
    H.Seconds(1);
    // The records: the level start carries the event's time left, the bonus its coins.
    const std::string metrica = H.Data(JsonLinesAnalyticsService::MetricaFileName);
    auto started = Records(metrica, "level_started");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back()["parameters"]["isEvent"], "true");
    EXPECT_EQ(started.back()["parameters"]["timer"].get<std::string>().substr(0, 5), "4.17:"); // a little under 4 d 18 h
    bool stageRecord = false;
    for (const auto& earn : Records(metrica, "earn_coins"))
        stageRecord |= earn["parameters"] == engine::Json({{"itemType", "coreGameplay"}, {"itemId", "stageReward"},
                                                            {"value", std::to_string(stage)}, {"place", "event"}});
    EXPECT_TRUE(stageRecord);
    Leave();
    const int settled = H.Context().Money()->Money();

    // A restart mid-week changes nothing.
    Now = Now.AddDays(2);
    Start();
    EXPECT_EQ(FirstCard(), "wild");
    EXPECT_EQ(Event().EventMode(), firstMode);
    EXPECT_FALSE(Event().WeeklyPack()->NotLoad());
    EXPECT_EQ(H.Context().Money()->Money(), settled) << "the flight credited nothing on top";
    EXPECT_EQ(H.TextAt("Main/Row/Content/Card0/Face/EventBadge/EventTimer"), "2d");
    // The card's panel shows the milestones: the one at level 9 is behind the player.
    TapEventCard();
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5));
    H.Seconds(1);
    const std::string view = "Main/Progress/Panel/EventProgress";
    ASSERT_TRUE(H.Find(view) && H.Find(view)->ActiveInHierarchy());
    EXPECT_EQ(H.TextAt(view + "/Current"), "10/101");
    EXPECT_EQ(H.TextAt(view + "/Milestone0/Level"), "Level 10");
    EXPECT_EQ(H.TextAt(view + "/Milestone0/Reward"), "+10");
    EXPECT_TRUE(H.Find(view + "/Milestone0/Done")->ActiveSelf());
    EXPECT_FALSE(H.Find(view + "/Milestone1/Done")->ActiveSelf());
    // The view grew in over the promotion picture, which shrank away; the week's promotion
    // grew in beside it with two units of the time left (Friday 10:00 to Monday 04:00).
    EXPECT_EQ(H.Find(view)->LocalScale().x, 1.f);
    EXPECT_EQ(H.Find("Main/Progress/Panel/Promo")->LocalScale().x, 0.f);
    const std::string promotion = "Main/Progress/Panel/EventPromotion";
    EXPECT_EQ(H.Find(promotion)->LocalScale().x, 1.f);
    EXPECT_EQ(H.TextAt(promotion + "/Title"), "Weekly event");
    EXPECT_EQ(H.TextAt(promotion + "/Timer"), "2d 17h"); // a few seconds under 2 d 18 h
    EXPECT_EQ(H.TextAt(promotion + "/Mode").rfind("Mode: ", 0), 0u);
    Shot("event_progress_en");
    // A minute later the promotion's timer follows; hours later the card's and the
    // promotion's both do.
    Script("set clock +1h\n");
    H.Seconds(30);
    EXPECT_EQ(H.TextAt(promotion + "/Timer"), "2d 17h") << "written once a minute";
    H.Seconds(31);
    EXPECT_EQ(H.TextAt(promotion + "/Timer"), "2d 16h");
    // Back from the background, both countdowns are written at once.
    Script("set clock +2d\n");
    H.runtime->SetPaused(true);
    H.runtime->SetPaused(false);
    H.Step();
    EXPECT_EQ(H.TextAt(promotion + "/Timer"), "16h 58min");
    EXPECT_EQ(H.TextAt("Main/Row/Content/Card0/Face/EventBadge/EventTimer"), "16h");
    // Another pack's panel hides the event's views again and brings the picture back.
    H.Tap("Main/Header/BackAndPack/Back");
    H.Seconds(1);
    EXPECT_FALSE(H.Find(view)->ActiveSelf());
    EXPECT_EQ(H.Find("Main/Progress/Panel/Promo")->LocalScale().x, 1.f);
    EXPECT_EQ(H.Find(promotion)->LocalScale().x, 0.f);

    // A week later while the game runs: a tap on the card brings the next pack, new mode.
    Script("set clock +7d\n");
    TapEventCard();
    H.Seconds(1.5);
    EXPECT_EQ(Event().WeeklyPack()->Id(), "tasty");
    EXPECT_NE(Event().EventMode(), firstMode);
    EXPECT_EQ(Save().GetCurrentLevelPack("tasty", "en"), 0);
    if (H.Find("Dialogs/ProgressLoadPackDialog") == nullptr) DownloadWeek();
    else {
        ASSERT_TRUE(H.RunUntil([this] { return Save().EventCurrentPackId() == "tasty"; }, 10));
        H.Seconds(3);
    }
    Now = Now.AddDays(7); // the clock of the run above is a week ahead of Now by now
    Now = Now.AddDays(7);
    Start();
    EXPECT_EQ(FirstCard(), "travel");
    DownloadWeek();

    // Every pack had its week: a mixed week from all of them, from level 0.
    Now = Now.AddDays(7);
    Start();
    EXPECT_TRUE(Event().IsRandomPack());
    ASSERT_EQ(Event().Plan().size(), 101u);
    std::set<std::string> sources;
    for (const auto& entry : Event().Plan()) sources.insert(entry.PackId);
    EXPECT_EQ(sources.size(), Event().Loader().GetPacks().size());
    PlayEvent();
    const auto& first = Event().Plan().front();
    EXPECT_EQ(Flow().CurrentLevel->Word(), Word(first.PackId, first.Level));
    EXPECT_EQ(Flow().LevelNumber, 0);
    Shot("mixed_level");
}

TEST_F(EventWeeksTest, VersionBumpFetchesThePackAgainAndBadConfigurationsChangeNothing) {
    Start();
    DownloadWeek();
    Event().CheckRemoteConfig("{not json");
    Event().CheckRemoteConfig("[]");
    EXPECT_EQ(Event().WeeklyPack()->Id(), "wild");
    EXPECT_FALSE(Event().WeeklyPack()->NotLoad());
    Event().CheckRemoteConfig(Config(2));
    EXPECT_TRUE(Event().WeeklyPack()->NotLoad());
    Start(); // the bump survives a restart
    EXPECT_TRUE(Event().WeeklyPack()->NotLoad());
    DownloadWeek();
    EXPECT_EQ(Server.RequestCount("/events/wild.zip"), 2);
    EXPECT_EQ(Save().GetPackVersion("wild"), 2);
}

} // namespace

namespace {
TEST_F(EventWeeksTest, RussianCardAndMilestones) {
    engine::Device::OverrideLanguage("ru");
    Start();
    EXPECT_EQ(H.TextAt("Main/Row/Content/Card0/Face/EventBadge/EventTimer"), "4д");
    Shot("event_card_ru");
    DownloadWeek();
    TapEventCard();
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5));
    H.Seconds(1);
    EXPECT_EQ(H.TextAt("Main/Progress/Panel/EventProgress/Current"), "0/101");
    EXPECT_EQ(H.TextAt("Main/Progress/Panel/EventProgress/Milestone0/Level"), "Уровень 10");
    EXPECT_EQ(H.TextAt("Main/Progress/Panel/EventPromotion/Title"), "Событие недели");
    EXPECT_EQ(H.TextAt("Main/Progress/Panel/EventPromotion/Timer"), "4д 17ч");
    Shot("event_progress_ru");
}
} // namespace

namespace {
TEST_F(EventWeeksTest, FinishingTheEventPackCountsInTheProfile) {
    Start();
    DownloadWeek();
    Save().SetCurrentLevelPack("wild", 100, "en", false);
    PlayEvent();
    EXPECT_EQ(Flow().CurrentLevel->Word(), Word("wild", 100));
    Script("solve\n");
    ASSERT_TRUE(H.RunUntil([this] { return H.TryTap("Game/Continue").empty(); }, 8));
    ASSERT_TRUE(H.RunUntil([this] {
        return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Main;
    }, 8));
    H.Step(60);
    const auto done = Records(H.Data(JsonLinesAnalyticsService::MetricaFileName), "complete_packs_event");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]["type"], "counter");
}
} // namespace

namespace {
// The developer's debug week, steered from a script: on, a tap on the card brings the next
// pack; next, the one after; off, the rotation starts over from the first pack.
TEST_F(EventWeeksTest, TheDebugWeekMovesTheEventOnAndOffStartsItOver) {
    Start();
    DownloadWeek();
    ASSERT_EQ(Event().WeeklyPack()->Id(), "wild");
    EXPECT_FALSE(Event().TimeManager().IsNextWeek());

    // A tap on the card re-decides the event; the new pack downloads from there.
    auto nextWeekByTap = [this](const std::string& id) {
        TapEventCard();
        H.Seconds(1.5);
        EXPECT_EQ(Event().WeeklyPack()->Id(), id);
        if (H.Find("Dialogs/ProgressLoadPackDialog") == nullptr) DownloadWeek();
        ASSERT_TRUE(H.RunUntil([this, id] { return Save().EventCurrentPackId() == id; }, 10));
        H.Seconds(3);
        if (Main()->progressController->Activity()) H.Tap("Main/Header/BackAndPack/Back");
        H.Seconds(1);
    };
    Script("set event.week on\n");
    EXPECT_TRUE(Event().TimeManager().IsDebugMode());
    EXPECT_TRUE(Event().TimeManager().IsNextWeek());
    nextWeekByTap("tasty");
    EXPECT_FALSE(Event().TimeManager().IsNextWeek()) << "the debug week is recorded";

    Script("set event.week next\n");
    EXPECT_TRUE(Event().TimeManager().IsNextWeek());
    nextWeekByTap("travel");

    Script("set event.week off\n");
    EXPECT_FALSE(Event().TimeManager().IsDebugMode());
    EXPECT_TRUE(Save().EventUsedPacks().empty());
    EXPECT_EQ(Event().WeeklyPack()->Id(), "wild") << "set up again from the first pack";
    EXPECT_FALSE(Event().IsRandomPack());
    EXPECT_EQ(FirstCard(), "wild");

    // A bad value is refused with a message.
    engine::ScriptRunner runner(*H.runtime, H.dir.Path("shots"));
    H.app->RegisterScriptCommands(runner);
    runner.LoadText("set event.week soon\n");
    H.RunUntil([&runner] { return !runner.Tick(); }, 5);
    EXPECT_NE(runner.Error().find("event.week takes on, next or off"), std::string::npos);
}
} // namespace

namespace {
// The event panel's texts fit their frames at the minimum text size in every language, with
// the longest mode name of each.
TEST_F(EventWeeksTest, TheEventPanelsTextsFitInEveryLanguage) {
    Start();
    DownloadWeek();
    for (const char* language : {"en", "ru", "de", "fr", "es", "it", "pt"}) {
        H.Context().LanguageManager()->SetCurrentLanguage(language);
        H.Seconds(0.3);
        TapEventCard();
        ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5));
        H.Seconds(1);
        for (const char* mode : {"clicks", "limitederasure", "vacuum", "cars", "grid", "cleaner", "puzzle", "puck"}) {
            const std::string name = H.Context().LocaleString(std::string("event_mode_") + mode);
            H.Find("Main/Progress/Panel/EventPromotion/Mode")
                ->GetComponent<engine::Text>()
                ->SetText(H.Context().LocaleStringParam("event_promo_mode", name));
            H.runtime->Render();
            glimmo_test::ScreenRules rules;
            rules.Screen = {0, 0, H.runtime->CanvasSize().x, H.runtime->CanvasSize().y};
            rules.Safe = rules.Screen;
            rules.CheckPlaces = false;
            std::vector<std::string> problems;
            for (const char* view : {"Main/Progress/Panel/EventPromotion", "Main/Progress/Panel/EventProgress"})
                for (const std::string& p : glimmo_test::InspectScreen(*H.Find(view), rules)) problems.push_back(p);
            EXPECT_TRUE(problems.empty()) << language << " " << mode << ": " << problems.front();
        }
        H.Tap("Main/Header/BackAndPack/Back");
        H.Seconds(1);
    }
}
} // namespace
