#pragma once
// Decides which entry of the event configuration the weekly event shows: at start-up (the
// current pack, the next pack, or a mixed week, new or going on), while the game runs (a new
// week reached without a restart), and when a new configuration arrives. Also finds the event
// packs whose archive is newer than the one on the device.
#include <functional>
#include <string>
#include <vector>

#include "events/LoadEventJson.h"

class SaveManager;
class WeeklyEventTimeManager;

class PackUpdateManager {
public:
    using OnPack = std::function<void(const Pack::Info&)>;

    PackUpdateManager(SaveManager& saveManager, const WeeklyEventTimeManager& timeManager);

    // The start-up decision. A stored current pack that the configuration no longer lists is
    // a finished week: the event moves on as at a week change.
    void Init(const LoadEventJson& loader, const OnPack& onCurrent, const OnPack& onNext, const OnPack& onRand,
              const OnPack& onNextRand);
    // The running check (a new week reached while the game runs).
    void Update(const LoadEventJson& loader, const OnPack& onNext, const OnPack& onNextRand);
    // A new configuration (already stored as the waiting one, and usable). It is put in force
    // at once when no event pack was ever recorded, or when it raises the version of the
    // current pack (then onUpdate gets the pack, flagged not loaded); otherwise it waits for
    // the next week. Answers whether it was put in force (loader is then replaced).
    bool Update(LoadEventJson& loader, const std::vector<LoadEventJson::PackInfo>& newEntries, const OnPack& onUpdate);
    // The entries whose stored version is below the configuration's, in order.
    std::vector<LoadEventJson::PackInfo> OldPacks(const LoadEventJson& loader) const;

private:
    // The pack of a mixed week: the current pack, or the configuration's last one when the
    // current pack is no longer listed.
    std::optional<Pack::Info> RandPack(const LoadEventJson& loader) const;

    SaveManager& _saveManager;
    const WeeklyEventTimeManager& _time;
};
