// The reminders on the headless game: the first start registers the channel and schedules the
// three reminders, every later start replaces them (never more than three pending), each with
// the app's icons, the language's large icon and texts from the localised lists; a start through
// a reminder is reported. The notifications stand-in keeps its state in a file, read here.
#include <set>
#include <sstream>

#include "app/NotificationServiceAndroid.h"
#include "e2e/FlowHarness.h"
#include "engine/Json.h"
#include "platform/local/JsonLinesAnalyticsService.h"
#include "platform/local/LocalNotificationService.h"

namespace {
using namespace flow_test;

class NotificationsFlow : public FlowHarness {
protected:
    // Builds a new service over the game's state file, so the result is a snapshot. It has to be
    // taken again after each start to see what that start wrote.
    LocalNotificationService Stored() { return LocalNotificationService(h.Data(LocalNotificationService::FileName)); }
    // Collects all the texts the language file allows under a key, because a reminder may carry
    // any one of them. An unreadable file gives an empty set, and the membership checks then fail.
    std::set<std::string> Variants(const std::string& language, const std::string& key) {
        auto text = engine::Files::ReadFile(std::string(GLIMMO_CONTENT_DIR) + "/localization/" + language + ".json");
        std::set<std::string> out;
        if (!text) return out;
        auto json = engine::ParseJson(*text);
        for (const auto& v : (*json)[key]) out.insert(v.get<std::string>());
        return out;
    }
    int MetricaCount(const std::string& name) {
        // Runs some frames first so that pending events can reach the file. Each line is parsed
        // separately, and one that does not parse is skipped.
        h.Step(30);
        auto text = engine::Files::ReadFile(h.Data(JsonLinesAnalyticsService::MetricaFileName));
        int count = 0;
        std::istringstream in(text.value_or(""));
        for (std::string line; std::getline(in, line);)
            if (auto json = engine::ParseJson(line); json && json->value("name", "") == name) ++count;
        return count;
    }
};

TEST_F(NotificationsFlow, TheFirstStartRegistersAndEveryLaterStartReplacesTheThreeReminders) {
    struct Start {
        const char* Why;
        bool Channel;
    };
    const Start starts[] = {{"the first start registers the channel", true},
                            {"the second start cancels and schedules afresh", false},
                            {"so does the third", false}};
    // In seconds: one minute, 7 * 86400 = 604800 for a week, and 30 * 86400 = 2592000 for thirty
    // days. The order matters, since entry n is compared with reminder n.
    const double delays[] = {60, 604800, 2592000};
    const auto titles = Variants("en", "notification_title");
    const auto contents = Variants("en", "notification_content");
    for (size_t i = 0; i < std::size(starts); ++i) {
        SCOPED_TRACE(starts[i].Why);
        // The fixture has already made the first start, so only the later rounds start the game
        // themselves.
        if (i > 0) StartGame();
        LocalNotificationService stored = Stored();
        ASSERT_EQ(stored.Channels().size(), 1u);
        EXPECT_EQ(stored.Channels()[0].Id, "main_channel_id");
        EXPECT_EQ(stored.Channels()[0].Name, "default");
        EXPECT_EQ(stored.Channels()[0].Description, "main channel");
        EXPECT_EQ(stored.Channels()[0].Importance, 3);
        ASSERT_EQ(stored.Scheduled().size(), 3u) << "never more than the three of the latest start";
        for (size_t n = 0; n < 3; ++n) {
            const ScheduledNotification& s = stored.Scheduled()[n];
            EXPECT_EQ(s.FireInSeconds, delays[n]);
            EXPECT_EQ(s.ChannelId, "main_channel_id");
            EXPECT_EQ(s.SmallIcon, "icon_0");
            // The large icon's name ends in the language code, matching the "en" lists used for
            // the texts.
            EXPECT_EQ(s.LargeIcon, "icon_en");
            EXPECT_TRUE(s.BigText);
            EXPECT_EQ(s.Color[0], 0.f);
            EXPECT_EQ(s.Color[1], 1.f);
            EXPECT_EQ(s.Color[2], 1.f);
            EXPECT_EQ(s.Color[3], 1.f);
            EXPECT_TRUE(titles.count(s.Title)) << s.Title;
            EXPECT_TRUE(contents.count(s.Text)) << s.Text;
        }
    }
    EXPECT_EQ(MetricaCount("open_from_notifications"), 0);
}

TEST_F(NotificationsFlow, TheBuiltInDelaysAreTheOnesScheduledAndAStartThroughAReminderIsReported) {
    h.Restart([](GameApp& app) {
        // One day replaces the first delay of 60 seconds. It is set in the restart callback,
        // before the reminders are scheduled, so it must appear in the first entry.
        app.Services().Setting.pushNotificationOnSecondDay = 86400;
        app.Services().LocalHandles.Notifications->SetLaunchIntent(std::string("reminder"));
    });
    LocalNotificationService stored = Stored();
    ASSERT_EQ(stored.Scheduled().size(), 3u);
    EXPECT_EQ(stored.Scheduled()[0].FireInSeconds, 86400);
    EXPECT_EQ(MetricaCount("open_from_notifications"), 1);
}

TEST(NotificationPermission, AStoredDecisionAnswersAtOnceAndAnUnansweredRequestTimesOut) {
    LocalNotificationService sdk("");
    sdk.Delivery().Never = true; // the player never answers
    engine::RuntimeOptions ro;
    ro.Headless = true;
    auto runtime = engine::Runtime::Create(ro, nullptr);
    ASSERT_TRUE(runtime);
    engine::Node owner("Owner");
    struct Heard {
        bool Done = false, Allowed = false, TimedOut = false;
    };
    // Shared with the listener, which holds its own reference, so the routine can still report
    // into it safely at any later frame. Both requests use the same record.
    auto heard = std::make_shared<Heard>();
    auto listen = [heard](bool allowed, bool late) {
        heard->Done = true;
        heard->Allowed = allowed;
        heard->TimedOut = late;
    };
    auto handle = engine::StartRoutine(owner, NotificationServiceAndroid::PermissionRequest(sdk, listen, 1.0));
    // 30 steps of 1/45 s make about 0.67 s, still inside the limit of 1.0 s, so no answer may have
    // come yet.
    for (int i = 0; i < 30 && !heard->Done; ++i) runtime->Step(1.0 / 45);
    EXPECT_FALSE(heard->Done) << "it waits while the player has not answered";
    // Up to 60 more steps bring the total to 2 s, well past the limit; the loop ends as soon as
    // the time-out is reported.
    for (int i = 0; i < 60 && !heard->Done; ++i) runtime->Step(1.0 / 45);
    EXPECT_TRUE(heard->Done);
    EXPECT_TRUE(heard->TimedOut);
    EXPECT_FALSE(heard->Allowed);

    LocalNotificationService decided("");
    decided.SetAnswer(false);
    // The first request turns the prepared answer into a stored decision, which the routine below
    // then finds.
    decided.RequestPermission({}); // stored: denied
    *heard = {};
    auto again = engine::StartRoutine(owner, NotificationServiceAndroid::PermissionRequest(decided, listen, 1.0));
    // One frame is enough for a stored decision. A denial must arrive as not allowed but also not
    // timed out, which tells it apart from silence.
    runtime->Step(1.0 / 45);
    EXPECT_TRUE(heard->Done);
    EXPECT_FALSE(heard->Allowed);
    EXPECT_FALSE(heard->TimedOut);
}

} // namespace
