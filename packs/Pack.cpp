#include "packs/Pack.h"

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
    if (value != _purchased && _view && _views) _views->MoveCard(*this, value);
    _purchased = value;
    _saveManager.SetPurchasedPack(_info.Id, value);
    EventUpdate();
}

bool Pack::NotLoad() const { return _notLoad || !PackManager::Exists(_info.Id); }

void Pack::SetNotLoad(bool value) {
    _notLoad = value;
    _saveManager.SetPackNotLoad(_info.Id, value);
}

void Pack::UpdatePack(const Pack& pack, bool notLoad) {
    _info = pack._info;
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
