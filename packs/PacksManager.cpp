/*
 * Keeps the list of packs, their cards and the catalogue version in step. The constructor builds
 * and sorts the list and makes the cards; after that TryUpdatePacks merges a different catalogue
 * into the packs already there, and ClearAndLoad rereads them around a cloud restore. Both end in
 * SortNotPurchased, which puts list and cards on sale back in order. All card work goes through
 * the views, which may be null.
 */
#include "packs/PacksManager.h"

#include <set>

#include "engine/Log.h"
#include "packs/Config.h"
#include "packs/DataFolder.h"
#include "packs/IPackViews.h"
#include "packs/LoadPackJson.h"
#include "packs/Pack.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "PacksManager";
} // namespace

PacksManager::PacksManager(const std::string& configText, const std::string& tutorialConfigText,
                           SaveManager& saveManager, IPackViews* views, std::vector<int> typeOrder)
    : _saveManager(saveManager), _views(views), _sort(std::move(typeOrder), saveManager) {
    LoadPackJson catalogue(configText, "catalogue");
    LoadPackJson tutorial(tutorialConfigText, "tutorial catalogue");
    _packsVersion = catalogue.VersionConfig();
    _tutorialPack = tutorial.LoadPack(saveManager, views);
    _packs = catalogue.LoadPacksJson(saveManager, views);
    if (_tutorialPack) {
        // The tutorial pack lives apart; a catalogue entry of the same id would share its files.
        std::erase_if(_packs, [&](const std::shared_ptr<Pack>& p) { return p->Id() == _tutorialPack->Id(); });
    }
    // Sorted before the cards are made, so that they are created in list order.
    _sort.SortPacks(_packs);
    for (auto& pack : _packs) pack->CreatedOrDeleteView();
}

PacksManager::PacksManager(Config& config, SaveManager& saveManager, IPackViews* views, std::vector<int> typeOrder)
    : PacksManager(config.ConfigString(), config.TutorialConfigString(), saveManager, views, std::move(typeOrder)) {
    _configSubscription = config.OnPacksUpdate.Subscribe([this](const LoadPackJson& json) { TryUpdatePacks(json); });
}

const std::vector<std::string>& PacksManager::DefaultPackIds() { return DataFolder::DefaultPackIds(); }

// Null when the id is not in the list; the tutorial and weekly packs are not searched.
std::shared_ptr<Pack> PacksManager::FindPack(const std::string& id) const {
    for (const auto& p : _packs)
        if (p->Id() == id) return p;
    return nullptr;
}

void PacksManager::SyncCard(Pack& pack) {
    if (!_views) return;
    if (pack.Hidden() && pack.View()) {
        // Taken off the list first, while the pack still has the card to be removed.
        _views->RemoveCardFromList(pack);
        pack.CreatedOrDeleteView(); // back to the pool
    } else if (!pack.Hidden() && !pack.View()) {
        pack.CreatedOrDeleteView(); // a card, placed by ownership
    }
}

bool PacksManager::TryUpdatePacks(const LoadPackJson& json) {
    if (!json.IsValid()) return false;
    // Versions are compared as parsed values and for equality, not for order. If the version in
    // force does not parse, nothing can match it and the catalogue is taken.
    const auto current = CatalogueVersion::Parse(_packsVersion);
    if (current && *current == *json.Version()) return false;

    const std::string old = _packsVersion;
    _packsVersion = json.VersionConfig();
    engine::Log::Write(Tag, "catalogue " + old + " -> " + _packsVersion);
    // Listeners already read the new version from PacksVersion, but the packs are still those of
    // the old catalogue.
    OnCatalogueVersionChanged.Invoke(old, _packsVersion);

    // Goes through the incoming entries only, so a pack the new catalogue no longer lists stays as
    // it was.
    for (const Pack::Info& info : json.Infos()) {
        if (_tutorialPack && info.Id == _tutorialPack->Id()) continue;
        auto present = FindPack(info.Id);
        if (!present) {
            auto pack = std::make_shared<Pack>(info, _saveManager, _views);
            pack->CreatedOrDeleteView();
            _packs.push_back(std::move(pack));
            continue;
        }
        if (info.Version > present->Version()) {
            // Raised before UpdatePack, while the pack can still tell its old version.
            OnPackVersionChanged.Invoke(info.Id, present->Version(), info.Version);
            // A temporary that only carries the new data across; with null views it has no card to
            // make.
            const Pack fresh(info, _saveManager, nullptr);
            // An owned pack must fetch its new archive before the next play.
            present->UpdatePack(fresh, present->Purchased());
        }
        if (present->Hidden() != info.Hidden) present->SetHidden(info.Hidden);
        // The card follows the hidden flag, also when the flag came with a new pack version.
        SyncCard(*present);
    }
    SortNotPurchased();
    return true;
}

void PacksManager::ClearAndLoad(const std::function<void()>& saveGame) {
    // Noted before Clear resets the packs. It is what tells apart, after the reload, an owned pack
    // with its files here from one that the snapshot brought.
    std::set<std::string> onDevice;
    for (const auto& pack : _packs)
        if (pack->Purchased() && !pack->NotLoad()) onDevice.insert(pack->Id());

    for (const auto& pack : _packs) {
        pack->Clear(false, false);
        if (pack->View() && _views) _views->RemoveCardFromList(*pack);
    }
    // Has to run between the clearing and the rereading: LoadPackPrefs below picks up what it
    // writes.
    if (saveGame) saveGame();
    for (const auto& pack : _packs) {
        pack->LoadPackPrefs();
        if (pack->View() && _views) {
            // The snapshot may have changed who owns what, so the card is placed anew rather than
            // left in its old grid.
            _views->PlaceCard(*pack);
            _views->RefreshCard(*pack);
        }
        if (pack->Purchased() && !onDevice.count(pack->Id())) pack->SetNotLoad(true);
    }
    SortNotPurchased();
}

void PacksManager::UpdateLanguageShowProgress() {
    if (!_views) return;
    for (const auto& pack : _packs)
        if (pack->Purchased() && pack->View()) _views->RefreshProgress(*pack);
    if (_weeklyPack && _weeklyPack->View()) _views->RefreshProgress(*_weeklyPack);
}

void PacksManager::OnPackCardClick(Pack& pack) {
    if (pack.Purchased()) _saveManager.UpdatePackClickDate(pack.Id());
}

void PacksManager::SortNotPurchased() {
    _sort.SortPacks(_packs);
    if (!_views) return;
    // Each card goes to the end in turn, which leaves them in list order: with the list A, B, C, a
    // grid of C, A, B becomes A, B, C.
    for (const auto& pack : _packs)
        if (!pack->Purchased() && !pack->Hidden() && pack->View()) _views->MoveCardToEnd(*pack);
}
