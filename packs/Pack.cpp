/*
 * Keeps one pack's catalogue fields together with two flags, ownership and not-loaded, which are
 * mirrored in the preferences under the pack's id. The constructor reads the flags, and their
 * setters write each change straight back. Card work goes through the optional views object, and a
 * refresh does nothing while no card is held. The level count comes from the installed levels file
 * and is cached until that file changes.
 */
#include "packs/Pack.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Files.h"
#include "model/LoadLevelsJson.h"
#include "packs/DataFolder.h"
#include "packs/IPackViews.h"
#include "packs/PackManager.h"
#include "persistence/SaveManager.h"

Pack::Pack(Info info, SaveManager& saveManager, IPackViews* views)
    : _info(std::move(info)), _saveManager(saveManager), _views(views) {
    LoadPackPrefs();
}

std::string Pack::Pick(const Dictionary& dictionary, const std::string& language) {
    for (const auto& [code, text] : dictionary)
        if (code == language) return text;
    for (const auto& [code, text] : dictionary)
        if (code == "en") return text;
    return dictionary.empty() ? std::string() : dictionary.front().second;
}

std::string Pack::Title() const { return Pick(_info.DictionaryTitle, _saveManager.CurrentLanguage()); }
std::string Pack::Description() const { return Pick(_info.DictionaryDescription, _saveManager.CurrentLanguage()); }

bool Pack::IsBuiltIn() const { return DataFolder::IsFileUrl(_info.UrlZip); }

void Pack::SetPurchased(bool value) {
    // Compared before the assignment below, so a repeated value moves nothing. During the move
    // Purchased() still returns the old value, hence the new one is passed along.
    if (value != _purchased && _view && _views) _views->MoveCard(*this, value);
    _purchased = value;
    _saveManager.SetPurchasedPack(_info.Id, value);
    EventUpdate();
}

int Pack::LevelCount() const {
    const std::string path = DataFolder::LevelsPath(_info.Id);
    std::error_code ec;
    const auto size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    if (path.empty() || ec) {
        // Forgets the cached stamp, so a file that reappears with the same size and time is parsed
        // again.
        _levelsStamp = {UINT64_MAX, 0};
        _levelCount = 0;
        return 0;
    }
    const auto time = std::filesystem::last_write_time(path, ec);
    const std::pair<uint64_t, int64_t> stamp{static_cast<uint64_t>(size),
                                             ec ? 0 : static_cast<int64_t>(time.time_since_epoch().count())};
    if (stamp == _levelsStamp) return _levelCount;
    _levelsStamp = stamp;
    LoadLevelsJson::PackData data;
    auto text = engine::Files::ReadFile(path);
    // A failed parse is cached as 0 too, until the stamp changes. A file listing 150 levels counts
    // as 101.
    _levelCount = text && LoadLevelsJson::ParsePackData(*text, &data, nullptr)
                      ? std::min(static_cast<int>(data.levels.size()), MaxLevels)
                      : 0;
    return _levelCount;
}

int Pack::FinishLevel() const {
    const int count = LevelCount();
    // With no known count the threshold is 101, so a stored level of 0 never reads as finished.
    return count > 0 ? count : MaxLevels;
}

bool Pack::NotLoad() const { return _notLoad || !PackManager::Exists(_info.Id); }

void Pack::SetNotLoad(bool value) {
    _notLoad = value;
    _saveManager.SetPackNotLoad(_info.Id, value);
}

void Pack::UpdatePack(const Pack& pack, bool notLoad) {
    _info = pack._info;
    // Runs after the fields are replaced, so the flag is stored under the new fields' id.
    SetNotLoad(notLoad);
    EventUpdate();
}

void Pack::Clear(bool purchased, bool requestCloudSave) {
    _purchased = purchased;
    _saveManager.SetPurchasedPack(_info.Id, purchased);
    _saveManager.SetCurrentLevelPack(_info.Id, 0, _saveManager.CurrentLanguage(), requestCloudSave);
    _saveManager.SetPackNotLoad(_info.Id, _notLoad);
    _saveManager.SetRemainderClicks(_info.Id, "", true);
    _saveManager.SetCharUseOrHandlerOpen(_info.Id, "");
}

void Pack::CreatedOrDeleteView() {
    if (!_views) return;
    if (_view) {
        PackView* card = _view;
        // Cleared before the card is handed back, so View() is already null inside ReturnCard.
        _view = nullptr;
        _views->ReturnCard(*this, card);
        return;
    }
    if (_info.Hidden) return;
    _view = _views->TakeCard(*this);
    if (_view) _views->PlaceCard(*this);
}

void Pack::EventUpdate() {
    if (_view && _views) _views->RefreshCard(*this);
}

void Pack::LoadPackPrefs() {
    _purchased = _saveManager.GetPurchasedPack(_info.Id);
    _notLoad = _saveManager.GetPackNotLoad(_info.Id);
}
