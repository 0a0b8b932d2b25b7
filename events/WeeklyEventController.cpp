/*
 * Runs the weekly event: it settles the configuration, lets the update manager choose a pack and
 * installs the choice into one shared Pack object. The Install methods are the callbacks of that
 * choice; they set the pack, the mode and, in a mixed week, the level plan. CheckUpdate repeats
 * the choice during play, CheckRemoteConfig takes in a new configuration, and CheckNextLoading
 * records a pack once its files are in place. Nearly all of this state is also kept in the save
 * manager, so the order of the writes matters when the game is stopped midway.
 */
#include "events/WeeklyEventController.h"

#include <algorithm>

#include "engine/Log.h"
#include "model/GameSettings.h"
#include "packs/DataFolder.h"
#include "packs/LoadPackJson.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "WeeklyEventController";

Pack::Info TemplateInfo(const std::string& text) {
    LoadPackJson json(text, "weeklyConfigTemp");
    // The first pack of the template text supplies the shared fields. Without one, a minimal pack
    // is made up so that the event can still be shown.
    if (json.IsValid() && !json.Infos().empty()) return json.Infos().front();
    engine::Log::Error(Tag, "event pack template unusable: " + json.Error());
    Pack::Info info;
    info.Id = "event";
    info.DictionaryTitle = {{"en", "Weekly event"}};
    return info;
}

// The configuration in force: the stored one, else the built-in one (the stored text is
// only ever a usable configuration, but a damaged store must not end the event).
std::vector<LoadEventJson::PackInfo> ConfigInForce(SaveManager& save) {
    if (auto entries = LoadEventJson::Parse(save.EventConfig())) return *entries;
    engine::Log::Error(Tag, "stored event configuration unusable; the built-in one is used");
    save.SetEventConfig("");
    // If this fails too, the list is empty, and then SetupPack finds nothing to install and
    // _weeklyPack stays unset.
    return LoadEventJson::Parse(save.EventConfig()).value_or(std::vector<LoadEventJson::PackInfo>{});
}
} // namespace

WeeklyEventController::WeeklyEventController(Options options)
    : _save(*options.Save),
      _random(*options.Random),
      _settings(*options.Settings),
      _views(options.Views),
      _time(*options.Save, options.Clock),
      _loader(Pack::Info{}, std::vector<LoadEventJson::PackInfo>{}),
      _updates(*options.Save, _time),
      _planMaker(MaxLevels, *options.Save, *options.Random) {
    // A waiting configuration takes effect at the first start in a week where both are due.
    std::optional<std::vector<LoadEventJson::PackInfo>> previous;
    if (_time.IsNextWeek() && _time.IsNextRandWeek() && !_save.EventNewConfig().empty()) {
        // The outgoing entries are kept because the stored text is about to be replaced, and
        // RemoveDropped needs them to tell which packs have gone.
        previous = LoadEventJson::Parse(_save.EventConfig());
        // Parsed again before it is promoted. An unusable text leaves the old configuration in
        // force and is still cleared from the waiting slot.
        if (LoadEventJson::Parse(_save.EventNewConfig())) _save.SetEventConfig(_save.EventNewConfig());
        _save.SetEventNewConfig("");
    }
    // Has to follow the swap above, since ConfigInForce reads the stored text.
    _loader = LoadEventJson(TemplateInfo(options.TemplateText), ConfigInForce(_save));
    if (previous) _loader.RemoveDropped(*previous, _save);
    SetupPack();
}

void WeeklyEventController::SetupPack() {
    // Depending on the decision, one of these callbacks runs or none does.
    _updates.Init(
        _loader, [this](const Pack::Info& info) { InstallCurrent(info); },
        [this](const Pack::Info& info) { InstallNext(info); }, [this](const Pack::Info& info) { InstallRand(info); },
        [this](const Pack::Info& info) { InstallNextRand(info); });
}

void WeeklyEventController::CheckUpdate() {
    // The event does not move on while the shown pack still lacks its files. InstallNext usually
    // leaves the new pack in that state, so this check rests until CheckNextLoading clears the
    // flag.
    if (!_weeklyPack || _weeklyPack->NotLoad()) return;
    _updates.Update(
        _loader, [this](const Pack::Info& info) { InstallNext(info); },
        [this](const Pack::Info& info) { InstallNextRand(info); });
    // Set by InstallNextRand and used up by one pass, whether or not there is anything to refresh.
    if (_pendingCheck) {
        _pendingCheck = false;
        std::vector<LoadEventJson::PackInfo> old = OldPacks();
        if (!old.empty() && RefreshOldPacks) RefreshOldPacks(std::move(old));
    }
}

void WeeklyEventController::CheckRemoteConfig(const std::string& configText) {
    // A text equal to the one in force changes nothing, so receiving the same configuration
    // repeatedly does not restart anything.
    if (configText.empty() || configText == _save.EventConfig()) return;
    std::string error;
    std::optional<std::vector<LoadEventJson::PackInfo>> entries = LoadEventJson::Parse(configText, &error);
    if (!entries) {
        engine::Log::Error(Tag, "remote " + error + "; the configuration in force stays");
        return;
    }
    // Stored before the call below, because that Update promotes the waiting text from the save
    // manager. If it declines, the text stays there for a later start.
    _save.SetEventNewConfig(configText);
    // In this case Update replaces the loader without calling its callback, so SetupPack has to do
    // the installing.
    const bool neverRecorded = _save.EventCurrentPackId().empty();
    if (_updates.Update(_loader, *entries, [this](const Pack::Info& info) { InstallCurrent(info); }) && neverRecorded)
        SetupPack(); // nothing was recorded yet: the new configuration's first pack is the week's
}

void WeeklyEventController::CheckNextLoading(const std::string& packId) {
    const LoadEventJson::PackInfo* entry = _loader.GetCurrentPackInfo(packId);
    if (!entry) return;
    _levels.erase(packId); // its levels file may have changed
    // From here on, OldPacks no longer lists the pack, until the configuration names a higher
    // version.
    _save.SetPackVersion(packId, entry->version);
    // Its files are in place now.
    if (_weeklyPack && _weeklyPack->Id() == packId) _weeklyPack->SetNotLoad(false);
    else _save.SetPackNotLoad(packId, false);
    // A mixed week counts from its own date; a refreshed old pack does not end it.
    if (_isRandomPack || !_weeklyPack || _weeklyPack->Id() != packId) return;
    // An ordinary week is recorded here, after the files arrived, and not in InstallNext. Until
    // then the pack is missing from the used list, so GetNextPack goes on choosing it after a
    // restart.
    std::vector<std::string> used = _save.EventUsedPacks();
    if (std::find(used.begin(), used.end(), packId) == used.end()) used.push_back(packId);
    _save.SetPackUpdateDate(_time.CurrentTime());
    _save.SetEventCurrentPackId(packId);
    _save.SetEventUsedPacks(used);
}

void WeeklyEventController::EnableDebugWeek() {
    _time.EnableDebugMode();
    engine::Log::Write(Tag, "debug week on");
}

void WeeklyEventController::NextDebugWeek() {
    _time.NextDebugWeek();
    engine::Log::Write(Tag, "debug week moved on");
}

void WeeklyEventController::DisableDebugWeek() {
    _time.DisableDebugMode();
    // Both dates go back to the start of the previous week and the used list is emptied before
    // SetupPack runs, so GetNextPack begins again with the first entry.
    const DateTime lastWeek = WeeklyEventTimeManager::WeekStart(_time.CurrentTime().AddDays(-7));
    _save.SetPackUpdateDate(lastWeek);
    _save.SetPackRandUpdateDate(lastWeek);
    _save.SetEventUsedPacks({});
    engine::Log::Write(Tag, "debug week off");
    SetupPack();
}

// --- installing ------------------------------------------------------------------------

void WeeklyEventController::Show(const Pack::Info& info, bool notLoad) {
    _save.SetPurchasedPack(info.Id, true);
    // The Pack is created once and updated in place afterwards, so whoever shares the pointer
    // keeps seeing the current event pack.
    if (!_weeklyPack) {
        _weeklyPack = std::make_shared<Pack>(info, _save, _views);
        _weeklyPack->SetNotLoad(notLoad);
        return;
    }
    // A temporary that just carries the new fields over; it gets no views.
    Pack fields(info, _save, nullptr);
    _weeklyPack->UpdatePack(fields, notLoad);
    _weeklyPack->SetPurchased(true);
}

// Needs a pack to exist, so the installers call Show first.
void WeeklyEventController::Reset() { _weeklyPack->Clear(true); }

// Goes on with a week already started: the pack is not cleared and the stored mode is taken over
// instead of drawing one.
void WeeklyEventController::InstallCurrent(const Pack::Info& info) {
    Show(info, _save.GetPackNotLoad(info.Id));
    _isRandomPack = false;
    _eventMode = _save.CurrentEventMode();
    if (OnInstalled) OnInstalled();
}

// Starts a new ordinary week, so the earlier progress is cleared and a new mode is drawn.
void WeeklyEventController::InstallNext(const Pack::Info& info) {
    Show(info, _save.GetPackNotLoad(info.Id));
    Reset();
    _isRandomPack = false;
    _save.SetPackVersion(info.Id, info.Version);
    DrawMode();
    if (OnInstalled) OnInstalled();
}

// Resumes a mixed week with its stored mode, and with its stored plan if that is complete. Drawing
// a new plan in the middle of a week changes which level stands behind each number.
void WeeklyEventController::InstallRand(const Pack::Info& info) {
    Show(info, _save.GetPackNotLoad(info.Id));
    _isRandomPack = true;
    _eventMode = _save.CurrentEventMode();
    // A plan lost or cut short (a kill between writes) is drawn again.
    if (auto plan = _planMaker.GetCurrentPack()) _plan = *plan;
    else _plan = _planMaker.GetNextPack(PackIds());
    if (OnInstalled) OnInstalled();
}

void WeeklyEventController::InstallNextRand(const Pack::Info& info) {
    // A mixed week takes levels from all listed packs, so the next CheckUpdate that gets past its
    // guard asks for the outdated ones to be refreshed.
    _pendingCheck = true;
    Show(info, _save.GetPackNotLoad(info.Id));
    Reset();
    _isRandomPack = true;
    // A mixed week is played from its first level in normal passage.
    _save.SetActivityCurrentLevelPackRepeatedPassage(info.Id, false);
    // The plan goes first: the week's date then says a usable plan exists.
    _plan = _planMaker.GetNextPack(PackIds());
    _save.SetPackRandUpdateDate(_time.CurrentTime());
    DrawMode();
    if (OnInstalled) OnInstalled();
}

void WeeklyEventController::DrawMode() {
    std::vector<int> previous = _save.PreviousModes();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The draw sees the whole history, as trimming comes after it. The generator is the one shared
    // with the plan maker, so the order of the draws affects later results.
    _eventMode = GameModeController::GetRandomMode(_settings, previous, [this, &unit] { return unit(_random); });
    while (static_cast<int>(previous.size()) >= MaxCapacity) previous.erase(previous.begin());
    // Oldest modes leave first. If MaxCapacity were 3, the history 4, 1, 2 would become 1, 2 and
    // the new mode.
    previous.push_back(static_cast<int>(_eventMode));
    _save.SetPreviousModes(previous);
    _save.SetCurrentEventMode(_eventMode);
}

// Keeps the configuration's order, which decides how the packs take turns in the plan.
std::vector<std::string> WeeklyEventController::PackIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : _loader.GetPacks()) ids.push_back(entry.name);
    return ids;
}

// --- mixed weeks -----------------------------------------------------------------------

std::optional<std::string> WeeklyEventController::GetRandomPackId(int levelNumber) const {
    // An empty plan has no valid number, so every request gives none before a plan exists.
    if (levelNumber < 0 || levelNumber >= static_cast<int>(_plan.size())) return std::nullopt;
    return _plan[static_cast<size_t>(levelNumber)].PackId;
}

// Loaders are made on first use and cached by pack. CheckNextLoading erases an entry when new
// files arrive, so the returned reference must not be held across that call.
const LoadLevelsJson& WeeklyEventController::LevelsOf(const std::string& packId) const {
    auto it = _levels.find(packId);
    if (it == _levels.end()) {
        // The callback holds the save manager, not this object, and asks for the language when it
        // is called, so a cached loader follows a later language change.
        SaveManager* save = &_save;
        it = _levels.emplace(packId, LoadLevelsJson(packId, [save] { return save->CurrentLanguage(); })).first;
    }
    return it->second;
}

std::optional<Level> WeeklyEventController::GetRandomLevel(int levelNumber) const {
    auto packId = GetRandomPackId(levelNumber);
    // The plan may come from storage, so its pack id is checked before it is used to find files.
    if (!packId || !DataFolder::IsValidPackId(*packId)) return std::nullopt;
    std::optional<Level> level = LevelsOf(*packId).LoadLevel(_plan[static_cast<size_t>(levelNumber)].Level);
    // The level gets its place in the week instead of its place in the source pack: if entry 5 is
    // level 3 of some pack, that level is loaded and then numbered 5.
    if (level) level->NumberLevel = levelNumber;
    return level;
}
