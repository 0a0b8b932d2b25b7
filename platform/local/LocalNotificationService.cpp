/*
 * Keeps notification channels, scheduled notifications and the player's permission decision in
 * memory and mirrors them to a JSON file. The constructor loads whatever an earlier run left
 * there, and the methods that change this state rewrite the whole file through Save. Nothing is
 * shown on the desktop: Send merely adds to the list, which tests can read back. A permission
 * request is decided once, then answered from the stored decision.
 */
#include "platform/local/LocalNotificationService.h"

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

LocalNotificationService::LocalNotificationService(std::string filePath) : _path(std::move(filePath)) { Load(); }

// Leaves the defaults in place (undecided, empty lists) when the path is empty, the file is
// missing or its root is not an object.
void LocalNotificationService::Load() {
    if (_path.empty()) return;
    auto text = engine::Files::ReadFile(_path);
    if (!text) return;
    std::string error;
    auto json = engine::ParseJson(*text, &error);
    if (!json || !json->is_object()) {
        engine::Log::Write("LocalNotifications", "state file unreadable, starting afresh: " + error);
        return;
    }
    std::string permission = engine::GetString(*json, "permission");
    // Any other text, including the "undecided" that Save writes, leaves the permission undecided,
    // so the next request asks again.
    if (permission == "allowed") _permission = NotificationPermission::Allowed;
    else if (permission == "denied") _permission = NotificationPermission::Denied;
    if (const auto* channels = engine::FindMember(*json, "channels"); channels && channels->is_array()) {
        for (const auto& c : *channels) {
            NotificationChannel ch{engine::GetString(c, "id"), engine::GetString(c, "name"),
                                   engine::GetString(c, "description"),
                                   static_cast<int>(engine::GetInt(c, "importance", 3))};
            // RegisterChannel finds channels by id, so an entry without one is dropped.
            if (!ch.Id.empty()) _channels.push_back(ch);
        }
    }
    if (const auto* list = engine::FindMember(*json, "scheduled"); list && list->is_array()) {
        for (const auto& n : *list) {
            ScheduledNotification item{engine::GetString(n, "channel"), engine::GetString(n, "title"),
                                       engine::GetString(n, "text"), engine::GetDouble(n, "fire_in_seconds"),
                                       engine::GetString(n, "intent")};
            item.SmallIcon = engine::GetString(n, "small_icon");
            item.LargeIcon = engine::GetString(n, "large_icon");
            item.BigText = engine::GetBool(n, "big_text");
            // A colour is taken over only as a list of exactly four numbers; otherwise the item
            // keeps its default colour.
            if (const auto* color = engine::FindMember(n, "color"); color && color->is_array() && color->size() == 4)
                for (size_t i = 0; i < 4; ++i) item.Color[i] = static_cast<float>(engine::AsDouble((*color)[i]));
            _scheduled.push_back(item);
        }
    }
}

// Member names here must match those read in Load, or the value is lost on the next start.
void LocalNotificationService::Save() const {
    if (_path.empty()) return;
    engine::Json json = engine::Json::object();
    json["permission"] = _permission == NotificationPermission::Allowed  ? "allowed"
                         : _permission == NotificationPermission::Denied ? "denied"
                                                                         : "undecided";
    json["channels"] = engine::Json::array();
    for (const auto& c : _channels)
        json["channels"].push_back(
            {{"id", c.Id}, {"name", c.Name}, {"description", c.Description}, {"importance", c.Importance}});
    json["scheduled"] = engine::Json::array();
    for (const auto& n : _scheduled)
        json["scheduled"].push_back({{"channel", n.ChannelId},
                                     {"title", n.Title},
                                     {"text", n.Text},
                                     {"fire_in_seconds", n.FireInSeconds},
                                     {"intent", n.IntentData},
                                     {"small_icon", n.SmallIcon},
                                     {"large_icon", n.LargeIcon},
                                     {"big_text", n.BigText},
                                     {"color", {n.Color[0], n.Color[1], n.Color[2], n.Color[3]}}});
    engine::Files::WriteFileAtomic(_path, engine::DumpJson(json));
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces the channel in its place, so the list holds no duplicates
    // from repeated calls and keeps its order.
    for (auto& c : _channels)
        if (c.Id == channel.Id) {
            c = channel;
            Save();
            return;
        }
    _channels.push_back(channel);
    Save();
}

// Notifications have no id and are not compared: sending the same one twice schedules it twice.
void LocalNotificationService::Send(const ScheduledNotification& notification) {
    _scheduled.push_back(notification);
    Save();
}

void LocalNotificationService::CancelAll() {
    _scheduled.clear();
    Save();
}

NotificationPermission LocalNotificationService::StoredPermission() const { return _permission; }

void LocalNotificationService::RequestPermission(std::function<void(bool allowed)> answered) {
    ++_requests;
    // A stored decision is final and is answered directly, bypassing the delivery, so a scripted
    // delay or silence affects only a request that is still undecided.
    if (_permission != NotificationPermission::Undecided) {
        if (answered) answered(_permission == NotificationPermission::Allowed);
        return;
    }
    // Decided here, on the calling thread; only the answer may come later.
    bool allow = _allow;
    // A request that is never answered must leave no decision behind; the permission stays
    // undecided and a later run can ask again.
    if (!_delivery.Never) {
        _permission = allow ? NotificationPermission::Allowed : NotificationPermission::Denied;
        Save();
    }
    // The answer is captured by value, so a SetAnswer call before a late delivery cannot make it
    // differ from the saved decision.
    _delivery.Deliver([allow, answered = std::move(answered)] {
        if (answered) answered(allow);
    });
}
