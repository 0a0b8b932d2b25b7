/*
 * Chooses between the current pack, the next unused pack and a mixed week, and reports the choice
 * through callbacks. It installs nothing itself, but the loader calls it makes store the chosen
 * pack's not-loaded flag. Init decides at start-up, one Update runs during play and the other
 * weighs a new configuration. The current pack id and the used packs are read from the save
 * manager each time, so what callers record there steers the next decision.
 */
#include "events/PackUpdateManager.h"

#include "events/WeeklyEventTimeManager.h"
#include "persistence/SaveManager.h"

PackUpdateManager::PackUpdateManager(SaveManager& saveManager, const WeeklyEventTimeManager& timeManager)
    : _saveManager(saveManager), _time(timeManager) {}

std::optional<Pack::Info> PackUpdateManager::RandPack(const LoadEventJson& loader) const {
    // Passing false clears the not-loaded flag of whichever pack is chosen.
    if (auto current = loader.GetCurrentPack(false, _saveManager.EventCurrentPackId(), _saveManager)) return current;
    if (loader.GetPacks().empty()) return std::nullopt;
    return loader.GetCurrentPack(false, loader.GetPacks().back().name, _saveManager);
}

void PackUpdateManager::Init(const LoadEventJson& loader, const OnPack& onCurrent, const OnPack& onNext,
                             const OnPack& onRand, const OnPack& onNextRand) {
    const std::string currentId = _saveManager.EventCurrentPackId();
    const LoadEventJson::PackInfo* current = loader.GetCurrentPackInfo(currentId);
    if (!_time.IsNextWeek() && current) {
        // The same week: the pack stays not loaded when it never came down or a newer
        // version of it is waiting to be fetched.
        const bool notLoad = _saveManager.GetPackNotLoad(currentId) || _saveManager.GetPackVersion(currentId) < current->version;
        if (auto info = loader.GetCurrentPack(notLoad, currentId, _saveManager)) onCurrent(*info);
        return;
    }
    // An unused pack comes before a mixed week, which is reached once the used list covers the
    // whole configuration. The pack is flagged not loaded, as its files still have to be fetched.
    if (auto next = loader.GetNextPack(true, _saveManager.EventUsedPacks(), _saveManager)) {
        onNext(*next);
        return;
    }
    auto rand = RandPack(loader);
    if (!rand) return;
    // One callback starts a new mixed week, the other resumes the one going on.
    if (_time.IsNextRandWeek()) onNextRand(*rand);
    else onRand(*rand);
}

void PackUpdateManager::Update(const LoadEventJson& loader, const OnPack& onNext, const OnPack& onNextRand) {
    if (_saveManager.EventCurrentPackId().empty()) return;
    if (auto next = loader.GetNextPack(true, _saveManager.EventUsedPacks(), _saveManager)) {
        onNext(*next);
        return;
    }
    if (_time.IsNextRandWeek())
        if (auto rand = RandPack(loader)) onNextRand(*rand);
}

bool PackUpdateManager::Update(LoadEventJson& loader, const std::vector<LoadEventJson::PackInfo>& newEntries,
                               const OnPack& onUpdate) {
    LoadEventJson fresh(loader.Template(), newEntries);
    const std::string currentId = _saveManager.EventCurrentPackId();
    // Promotes the text stored as the waiting one, so the caller must have stored it before this
    // runs. It is copied before the waiting slot is emptied.
    auto takeIt = [this, &loader, &fresh] {
        _saveManager.SetEventConfig(_saveManager.EventNewConfig());
        _saveManager.SetEventNewConfig("");
        loader = std::move(fresh);
    };
    if (currentId.empty()) {
        takeIt();
        return true;
    }
    // Version 3 against 3 waits, 4 against 3 is taken. If the old list lacks the current pack,
    // before is null and any listed version is taken.
    const LoadEventJson::PackInfo* before = loader.GetCurrentPackInfo(currentId);
    const LoadEventJson::PackInfo* after = fresh.GetCurrentPackInfo(currentId);
    // A configuration without the current pack is "not higher": it waits for the week change.
    if (!after || (before && after->version <= before->version)) return false;
    takeIt();
    // Looked up afresh in the replaced loader, because before and after pointed into the lists as
    // they were.
    if (auto info = loader.GetCurrentPack(true, currentId, _saveManager)) onUpdate(*info);
    return true;
}

std::vector<LoadEventJson::PackInfo> PackUpdateManager::OldPacks(const LoadEventJson& loader) const {
    std::vector<LoadEventJson::PackInfo> old;
    for (const auto& entry : loader.GetPacks())
        if (_saveManager.GetPackVersion(entry.name) < entry.version) old.push_back(entry);
    return old;
}
