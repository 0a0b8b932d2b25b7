#pragma once
// The weekly event: one event pack the player always owns, first in the row of owned packs.
// Each week (from Monday 04:00) the next pack of the event configuration takes its place with
// a reveal mode drawn for the week (never one of the last three); once every pack has had its
// week, mixed weeks follow: 101 levels drawn from all event packs, with a new plan and mode
// every week. A week is recorded only when its pack's download finishes, so until then every
// start installs the week's pack again.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "events/EventRandPackManager.h"
#include "events/LoadEventJson.h"
#include "events/PackUpdateManager.h"
#include "events/WeeklyEventTimeManager.h"
#include "model/GameModeController.h"
#include "model/Level.h"
#include "model/LoadLevelsJson.h"
#include "persistence/GameClock.h"

class IPackViews;
struct GameSettings;

class WeeklyEventController {
public:
    using GameMode = GameModeController::GameMode;
    static constexpr int MaxCapacity = 3;
    static constexpr int MaxLevels = 101;

    struct Options {
        SaveManager* Save = nullptr;
        GameClock Clock;
        std::mt19937* Random = nullptr;         // the run's shared generator
        const GameSettings* Settings = nullptr; // its turnedOffInEvent is never drawn
        IPackViews* Views = nullptr;            // the cards (null: no cards)
        std::string TemplateText;               // weeklyConfigTemp: the event pack's catalogue fields
    };

    // Puts a waiting configuration in force when both weeks are due, removes the packs it no
    // longer lists, and installs the week's pack (SetupPack).
    explicit WeeklyEventController(Options options);
    WeeklyEventController(const WeeklyEventController&) = delete;
    WeeklyEventController& operator=(const WeeklyEventController&) = delete;

    void SetupPack();
    // The running check, for a new week reached while the game runs (a tap on the event card).
    void CheckUpdate();
    // A new configuration from the remote values; an unusable one changes nothing.
    void CheckRemoteConfig(const std::string& configText);
    // A pack download finished.
    void CheckNextLoading(const std::string& packId);

    // The developer's debug week (see WeeklyEventTimeManager): on, one more week, and off.
    // Off records the week of seven days ago as both weeks, forgets the used packs and sets
    // the event up again, so the rotation starts over from the configuration's first pack.
    void EnableDebugWeek();
    void NextDebugWeek();
    void DisableDebugWeek();

    bool IsEventPack(const std::string& packId) const { return _loader.ContainsPack(packId); }
    // Level n of a mixed week: its source pack, and the level read from that pack, renumbered n.
    std::optional<std::string> GetRandomPackId(int levelNumber) const;
    std::optional<Level> GetRandomLevel(int levelNumber) const;

    const std::shared_ptr<Pack>& WeeklyPack() const { return _weeklyPack; }
    bool IsRandomPack() const { return _isRandomPack; }
    GameMode EventMode() const { return _eventMode; }
    const WeeklyEventTimeManager& TimeManager() const { return _time; }
    const LoadEventJson& Loader() const { return _loader; }
    const std::vector<EventRandPackManager::RandLevel>& Plan() const { return _plan; }
    // Event packs whose archive is newer than the one on the device, fetched after a mixed week
    // begins (the first running check after it takes them).
    std::vector<LoadEventJson::PackInfo> OldPacks() const { return _updates.OldPacks(_loader); }
    bool HasPendingCheck() const { return _pendingCheck; }

    // Raised after each installation (the card and the level flow follow).
    std::function<void()> OnInstalled;
    // Fetches old event packs one after another (set by the main screen's part).
    std::function<void(std::vector<LoadEventJson::PackInfo>)> RefreshOldPacks;

private:
    void Show(const Pack::Info& info, bool notLoad);
    void Reset();
    void DrawMode();
    void InstallCurrent(const Pack::Info& info);
    void InstallNext(const Pack::Info& info);
    void InstallRand(const Pack::Info& info);
    void InstallNextRand(const Pack::Info& info);
    std::vector<std::string> PackIds() const;
    const LoadLevelsJson& LevelsOf(const std::string& packId) const;

    SaveManager& _save;
    std::mt19937& _random;
    const GameSettings& _settings;
    IPackViews* _views;
    WeeklyEventTimeManager _time;
    LoadEventJson _loader;
    PackUpdateManager _updates;
    EventRandPackManager _planMaker;
    std::shared_ptr<Pack> _weeklyPack;
    bool _isRandomPack = false;
    GameMode _eventMode = GameMode::Vacuum;
    std::vector<EventRandPackManager::RandLevel> _plan;
    bool _pendingCheck = false;
    mutable std::map<std::string, LoadLevelsJson> _levels;
};
