/*
 * Drives AnalyticsController from tracked record to service call, with recording services in place
 * of real ones. A tracked record is queued in the handler of each service its mask selects, and
 * each frame, or each direct MoveNext() call, lets every handler send at most one. The tests cover
 * routing, order, an unavailable or throwing service, the form each service receives, the log and
 * the device id. Because tracking only queues, a test has to attach the frame event or call
 * MoveNext() before it looks at what was sent. The later tests write through the JSON-lines
 * service to real files and check the payer segments and mode names.
 */
#include "analytics/AnalyticsController.h"

#include <gtest/gtest.h>

#include <sstream>

#include "analytics/AnalyticKeys.h"
#include "analytics/FirebaseHandler.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "persistence/DataTestSupport.h"
#include "persistence/SaveManager.h"
#include "platform/local/JsonLinesAnalyticsService.h"

namespace {

using AttributeType = AnalyticEventPlayer::AttributeType;

// Records what reaches a service, one text per report.
class RecordingService final : public IAnalyticsService {
public:
    bool IsAvailable() const override { return Available; }
    // A failure throws before anything is recorded, so Sent holds only reports that went through.
    // A null parameters pointer gives the bare name, which lets tests tell "no parameters" from an
    // empty object.
    void ReportEvent(const std::string& name, const engine::Json* parameters) override {
        if (FailNext > 0) {
            --FailNext;
            throw std::runtime_error("sdk call failed");
        }
        Sent.push_back(parameters ? name + " " + engine::DumpJson(*parameters) : name);
    }
    // The kind is written as its number, so the expected texts below show it: 0 for text, 1
    // number, 2 counter, 3 boolean.
    void ReportProfileAttribute(const std::string& name, AnalyticsAttributeKind kind, const engine::Json& value) override {
        Sent.push_back("profile " + name + " " + std::to_string(static_cast<int>(kind)) + " " + engine::DumpJson(value));
    }
    std::string DeviceId() const override { return Id; }

    bool Available = true;
    int FailNext = 0;
    // Empty stands for an id that is not known yet.
    std::string Id;
    std::vector<std::string> Sent;
};

AnalyticEventContainer Event(const std::string& key, int32_t mask) { return AnalyticEventContainer(key, mask); }

class AnalyticsPipelineTest : public ::testing::Test {
protected:
    // Moves the queues only after AttachToFrameLoop(); tests that do not attach call MoveNext()
    // themselves.
    void Frame() { _endOfFrame.Invoke(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Declared before the controller, which is built from both and must not outlive them.
    RecordingService _metrica, _firebase;
    AnalyticsController _controller{_metrica, _firebase};
    engine::Event<> _endOfFrame;
};

// Bit 1 of the mask selects Metrica and bit 2 Firebase, so 3 reaches both. Mask 4 selects neither,
// and the extra bit in 7 changes nothing.
TEST_F(AnalyticsPipelineTest, MaskRoutesRecordsAndEachServiceSendsOnePerFrame) {
    _controller.AttachToFrameLoop(_endOfFrame);
    auto& analytics = _controller.Analytics();
    analytics.TrackEvent(Event("a_both", 3));
    analytics.TrackEvent(Event("b_metrica", 1));
    analytics.TrackEvent(Event("c_firebase", 2));
    analytics.TrackEvent(Event("d_nobody", 4));
    analytics.TrackEvent(Event("e_all", 7));
    EXPECT_TRUE(_metrica.Sent.empty());  // always queued, nothing sent at once

    Frame();
    EXPECT_EQ(_metrica.Sent, (std::vector<std::string>{"a_both"}));
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"a_both"}));
    // The queues are separate: b_metrica and c_firebase leave in the same frame, and neither
    // service spends a frame on a record meant for the other.
    Frame();
    EXPECT_EQ(_metrica.Sent, (std::vector<std::string>{"a_both", "b_metrica"}));
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"a_both", "c_firebase"}));
    Frame();
    EXPECT_EQ(_metrica.Sent.back(), "e_all");
    EXPECT_EQ(_firebase.Sent.back(), "e_all");
    EXPECT_FALSE(analytics.MoveNext());  // both queues drained; "d_nobody" went nowhere
    EXPECT_EQ(_metrica.Sent.size(), 3u);
    EXPECT_EQ(_firebase.Sent.size(), 3u);
}

TEST_F(AnalyticsPipelineTest, TenRecordsInOneFrameGoOutOverTenFramesInOrder) {
    _controller.AttachToFrameLoop(_endOfFrame);
    // A char plus a string gives "e0" to "e9".
    for (int i = 0; i < 10; ++i) _controller.Analytics().TrackEvent(Event('e' + std::to_string(i), 1));
    for (int i = 0; i < 10; ++i) {
        Frame();
        ASSERT_EQ(_metrica.Sent.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(_metrica.Sent.back(), 'e' + std::to_string(i));
    }
    // A frame with an empty queue sends nothing and repeats nothing.
    Frame();
    EXPECT_EQ(_metrica.Sent.size(), 10u);
    // After detaching, a record can still be tracked, but the frame event no longer sends it, so
    // the count stays at 10.
    _controller.DetachFromFrameLoop();
    _controller.Analytics().TrackEvent(Event("late", 1));
    Frame();
    EXPECT_EQ(_metrica.Sent.size(), 10u);
}

TEST_F(AnalyticsPipelineTest, UnavailableFirebaseAccumulatesThenDrainsOnePerFrame) {
    _controller.AttachToFrameLoop(_endOfFrame);
    _firebase.Available = false;
    for (int i = 0; i < 3; ++i) _controller.Analytics().TrackEvent(Event("e" + std::to_string(i), 3));
    // Metrica sends all three meanwhile; one service being down does not hold up the other.
    Frames(3);
    EXPECT_EQ(_metrica.Sent.size(), 3u);
    EXPECT_TRUE(_firebase.Sent.empty());
    _firebase.Available = true;
    // The backlog starts with the oldest record and keeps to one per frame instead of going out in
    // a burst.
    Frame();
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"e0"}));
    Frames(2);
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"e0", "e1", "e2"}));
}

TEST_F(AnalyticsPipelineTest, AnUnavailableFirebaseKeepsOnlyTheNewestRecordsAndCountsTheRest) {
    _controller.AttachToFrameLoop(_endOfFrame);
    _firebase.Available = false;
    const size_t capacity = FirebaseHandler::QueueCapacity;
    // Five more than fit: each record beyond the capacity pushes out the oldest one, so e0 to e4
    // are lost and e5 is now at the front.
    for (size_t i = 0; i < capacity + 5; ++i) _controller.Analytics().TrackEvent(Event("e" + std::to_string(i), 2));
    // Handlers stand in the order of the controller's arguments, so index 1 is Firebase. The cast
    // is needed because the queue size and drop count are not on the common interface.
    auto* firebase = dynamic_cast<FirebaseHandler*>(_controller.Analytics().AnalyticHandlers()[1].get());
    ASSERT_NE(firebase, nullptr);
    EXPECT_EQ(firebase->QueueSize(), capacity);
    EXPECT_EQ(firebase->DroppedCount(), 5u);
    _firebase.Available = true;
    Frame();
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"e5"})) << "the five oldest went";
}

TEST_F(AnalyticsPipelineTest, FirebaseWaitsForTheSdkCheckOfTheRemoteConfiguration) {
    _controller.AttachToFrameLoop(_endOfFrame);
    bool checked = false;
    // The service reports itself available throughout, so only the gate holds the record back. It
    // is asked again on later frames, which is why changing the flag is enough to release the
    // queue.
    _controller.SetFirebaseGate([&checked] { return checked; });
    _controller.Analytics().TrackEvent(Event("e0", 3));
    Frames(2);
    EXPECT_EQ(_metrica.Sent.size(), 1u);
    EXPECT_TRUE(_firebase.Sent.empty());
    checked = true;
    Frame();
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"e0"}));
}

TEST_F(AnalyticsPipelineTest, ASendThatThrowsIsLoggedAndThePumpGoesOn) {
    _controller.AttachToFrameLoop(_endOfFrame);
    // Only the next Metrica call throws: "first" is lost there while Firebase gets it in the same
    // frame, and "second" goes out normally a frame later.
    _metrica.FailNext = 1;
    _controller.Analytics().TrackEvent(Event("first", 3));
    _controller.Analytics().TrackEvent(Event("second", 3));
    data_test::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("sdk call failed"));
    EXPECT_TRUE(_metrica.Sent.empty());
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{"first"}));  // the other service still sent
    Frame();
    EXPECT_EQ(_metrica.Sent, (std::vector<std::string>{"second"}));  // the failed one is not retried
    // A forced send that throws is contained too.
    _metrica.FailNext = 1;
    // True sends at once instead of queueing, so the exception arises inside TrackEvent() and has
    // to be caught there, not in the frame pump.
    EXPECT_NO_THROW(_controller.Analytics().TrackEvent(Event("forced", 1), true));
}

TEST_F(AnalyticsPipelineTest, ServicesGetTheirOwnFormsOfEachRecord) {
    auto& analytics = _controller.Analytics();
    AnalyticEventContainer level("level_started", 3);
    level.Add("pack", std::string("animals"));
    level.Add("level", int64_t{4});
    level.Add("isEvent", false);
    level.Add("place", AnalyticMap{{"game", "usual"}});
    // The replaced value keeps its first position, so "level" still stands between "pack" and
    // "isEvent" in both results.
    level.Add("level", int64_t{5});  // a name added again replaces its value
    analytics.TrackEvent(level);
    analytics.TrackEvent(Event("open_game", 3));
    analytics.TrackProfile(AnalyticEventPlayer("completed_levels", 3, int64_t{1}, AttributeType::Counter));
    analytics.TrackProfile(AnalyticEventPlayer("rate", 3, std::monostate{}, AttributeType::Boolean));
    analytics.TrackProfile(AnalyticEventPlayer("coins", 3, std::string("250"), AttributeType::Number));
    analytics.TrackResource(AnalyticEventResource("coins", 3, "coins", 10, false, "coreGameplay", "levelReward"));
    // MoveNext() returns false once there is nothing left to send, which ends the loop.
    while (analytics.MoveNext()) {
    }
    // Metrica keeps types: numbers and flags stay JSON values and the map stays nested. Profile
    // values are converted to the declared kind, so the text "250" becomes 250.0 and a missing
    // boolean becomes false. The resource record arrives as a plain event with its key alone.
    EXPECT_EQ(_metrica.Sent, (std::vector<std::string>{
                                 R"(level_started {"pack":"animals","level":5,"isEvent":false,"place":{"game":"usual"}})",
                                 "open_game",
                                 "profile completed_levels 2 1.0",
                                 "profile rate 3 false",
                                 "profile coins 1 250.0",
                                 "coins",
                             }));
    // Firebase gets every parameter as text, and the nested map becomes one string of JSON.
    // Profile attributes all go out as kind 0, and a missing value becomes an empty text.
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{
                                  R"(level_started {"pack":"animals","level":"5","isEvent":"false","place":"{\"game\":\"usual\"}"})",
                                  "open_game",
                                  R"(profile completed_levels 0 "1")",
                                  R"(profile rate 0 "")",
                                  R"(profile coins 0 "250")",
                                  "coins",
                              }));
}

TEST_F(AnalyticsPipelineTest, LoggingHandlerSeesEveryRecordWhateverItsMask) {
    _controller.EnableLogging();
    _controller.EnableLogging();  // only one logging handler
    auto& analytics = _controller.Analytics();
    // Two service handlers and one for logging; a second one would write each record to the log
    // twice.
    EXPECT_EQ(analytics.AnalyticHandlers().size(), 3u);
    AnalyticEventContainer sound("settings_click_sound", 1);
    sound.Add("on", std::monostate{});
    analytics.TrackEvent(sound);
    analytics.TrackResource(AnalyticEventResource("coins", 4, "coins", 5, true, "sinkCoins", "tapHintUse"));
    analytics.TrackProfile(AnalyticEventPlayer("language", 3, std::string("de"), AttributeType::String));
    // Starting the capture after the tracking loses nothing, since the log lines are written when
    // the queue is pumped.
    data_test::LogCapture log;
    while (analytics.MoveNext()) {
    }
    EXPECT_TRUE(log.Contains(R"([Analytic.SendEvent] settings_click_sound:{"on":null})"));
    EXPECT_TRUE(log.Contains(R"([Analytic.SendResource] {"Key":"coins","Mask":4,"Currency":"coins","Delta":5.0,)"
                             R"("IsSpent":true,"ItemType":"sinkCoins","ItemId":"tapHintUse"})"));
    EXPECT_TRUE(log.Contains(R"([Analytic.SendProfile] language:"de")"));
    // The sound event and the language attribute.
    EXPECT_EQ(_metrica.Sent.size(), 2u);  // the resource record (mask 4) reached no service
}

// Values are hidden by the name they are stored under, both as a profile key and as an event
// parameter, so a new identifying name has to be made known to the logging handler too.
TEST_F(AnalyticsPipelineTest, TheLoggingHandlerNeverWritesTheDeviceOrPlayerId) {
    _controller.EnableLogging();
    auto& analytics = _controller.Analytics();
    analytics.TrackProfile(AnalyticEventPlayer("am_device_id", 3, std::string("dev-4242"), AttributeType::String));
    analytics.TrackProfile(AnalyticEventPlayer("unique_id_player", 3, std::string("R8ZW-XLCC-8KSG"), AttributeType::String));
    AnalyticEventContainer event("some_event", 1);
    event.Add("unique_id_player", std::string("R8ZW-XLCC-8KSG"));
    analytics.TrackEvent(event);
    data_test::LogCapture log;
    while (analytics.MoveNext()) {
    }
    EXPECT_TRUE(log.Contains(R"([Analytic.SendProfile] am_device_id:"<hidden>")"));
    EXPECT_TRUE(log.Contains(R"([Analytic.SendProfile] unique_id_player:"<hidden>")"));
    EXPECT_TRUE(log.Contains(R"([Analytic.SendEvent] some_event:{"unique_id_player":"<hidden>"})"));
    EXPECT_FALSE(log.Contains("dev-4242"));
    EXPECT_FALSE(log.Contains("R8ZW"));
    // The services themselves get the real values.
    EXPECT_EQ(_metrica.Sent[0], R"(profile am_device_id 0 "dev-4242")");
}

TEST_F(AnalyticsPipelineTest, DeviceIdIsReportedOnceItIsKnown) {
    data_test::PrefsFile prefs;
    SaveManager save(prefs.Get(), GameClock());
    // With an empty id nothing is queued and the flag stays false, so a later call can try again.
    _controller.SendDeviceId(save);
    EXPECT_FALSE(save.IsSendDeviceId());
    EXPECT_FALSE(_controller.Analytics().MoveNext());
    _metrica.Id = "a1b2";
    // The flag is set when the record is queued, before any service has sent it.
    _controller.SendDeviceId(save);
    EXPECT_TRUE(save.IsSendDeviceId());
    // One call is enough for both services, as each handler sends one record per call.
    _controller.Analytics().MoveNext();
    EXPECT_EQ(_metrica.Sent, (std::vector<std::string>{R"(profile am_device_id 0 "a1b2")"}));
    EXPECT_EQ(_firebase.Sent, (std::vector<std::string>{R"(profile am_device_id 0 "a1b2")"}));
}

TEST(JsonLinesAnalyticsServiceTest, AppendsOneJsonLinePerReport) {
    glimmo_test::TempDir dir;
    // One file per service, so each can be read back without sorting the lines apart.
    JsonLinesAnalyticsService metrica("metrica", dir.Path(JsonLinesAnalyticsService::MetricaFileName));
    JsonLinesAnalyticsService firebase("firebase", dir.Path(JsonLinesAnalyticsService::FirebaseFileName));
    AnalyticsController controller(metrica, firebase);
    AnalyticEventContainer e("pack_started", 3);
    e.Add("pack", "food");  // a text literal stays a text
    controller.Analytics().TrackEvent(e);
    controller.Analytics().TrackEvent(AnalyticEventContainer("open_game", 1));
    firebase.FailNextSends(1);
    controller.Analytics().TrackEvent(AnalyticEventContainer("lost", 2));
    controller.Analytics().TrackProfile(AnalyticEventPlayer("coins", 3, int64_t{200}, AttributeType::Number));
    {
        data_test::LogCapture quiet;
        while (controller.Analytics().MoveNext()) {
        }
    }
    // A missing file reads as no lines, which then fails on the size check.
    auto read = [](const std::string& path) {
        std::vector<engine::Json> lines;
        std::istringstream in(engine::Files::ReadFile(path).value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(*engine::ParseJson(line));
        return lines;
    };
    auto m = read(metrica.FilePath());
    ASSERT_EQ(m.size(), 3u);
    // Parsed values are compared, so spacing in the file does not matter. An event without
    // parameters has no "parameters" member at all, as the next line shows.
    EXPECT_EQ(m[0], *engine::ParseJson(R"({"service":"metrica","kind":"event","name":"pack_started","parameters":{"pack":"food"}})"));
    EXPECT_EQ(m[1], *engine::ParseJson(R"({"service":"metrica","kind":"event","name":"open_game"})"));
    EXPECT_EQ(m[2], *engine::ParseJson(R"({"service":"metrica","kind":"profile","name":"coins","type":"number","value":200.0})"));
    auto f = read(firebase.FilePath());
    ASSERT_EQ(f.size(), 2u);  // "lost" failed and was dropped
    // The same record that Metrica stores as the number 200.0 is stored here as text.
    EXPECT_EQ(f[1], *engine::ParseJson(R"({"service":"firebase","kind":"profile","name":"coins","type":"text","value":"200"})"));

    const std::string id = JsonLinesAnalyticsService::LoadOrCreateDeviceId(dir.Path());
    EXPECT_EQ(id.size(), 16u);
    // The second call on the same folder must return the first id; a fresh one would make one
    // device look like two.
    EXPECT_EQ(JsonLinesAnalyticsService::LoadOrCreateDeviceId(dir.Path()), id);
}

// Zero and negative totals count as no payer. The upper edge of a segment belongs to it: 50 is
// still "grampus", and 50.01 is already "whale".
TEST(AnalyticKeysTest, PayerSegmentsAndModeNames) {
    struct Case {
        double Total;
        const char* Segment;
    } cases[] = {{0, "none"}, {0.99, "minnow"}, {2, "minnow"}, {4.99, "herring"}, {10, "herring"},
                 {19.5, "dolphin"}, {50, "grampus"}, {50.01, "whale"}, {-1, "none"}};
    for (const auto& c : cases) EXPECT_EQ(AnalyticKeys::GetPurchaserSegment(c.Total), c.Segment) << c.Total;
    // The reported names do not follow the enumerators: Vacuum is sent as "cleaner" and Cleaner as
    // "wiper". Renaming either side to match would mix up the two modes in the collected data.
    EXPECT_STREQ(AnalyticKeys::Mode(GameModeController::GameMode::Vacuum), "cleaner");
    EXPECT_STREQ(AnalyticKeys::Mode(GameModeController::GameMode::Cleaner), "wiper");
    EXPECT_STREQ(AnalyticKeys::Mode(GameModeController::GameMode::Clicks), "clicks");
}

} // namespace
