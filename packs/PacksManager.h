#pragma once
// The catalogue's packs as the main screen shows them: built from the catalogue in force, kept
// in step with newer catalogues from the server, sorted, and wiped and reloaded when a cloud
// snapshot replaces local progress. The tutorial pack is kept apart from the list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "packs/SortPacksManager.h"

class Config;
class IPackViews;
class LoadPackJson;
class Pack;
class SaveManager;

class PacksManager {
public:
    using PackList = std::vector<std::shared_ptr<Pack>>;

    // Parses both catalogue texts, builds and sorts the list and gives each pack its card.
    // typeOrder is the pack type order of the sort (Setting::SortirovkaPack). views may be null.
    PacksManager(const std::string& configText, const std::string& tutorialConfigText, SaveManager& saveManager,
                 IPackViews* views, std::vector<int> typeOrder);
    // The same from the Config's texts, and every new catalogue it raises runs TryUpdatePacks.
    PacksManager(Config& config, SaveManager& saveManager, IPackViews* views, std::vector<int> typeOrder);
    PacksManager(const PacksManager&) = delete;
    PacksManager& operator=(const PacksManager&) = delete;

    const PackList& Packs() const { return _packs; }
    const std::shared_ptr<Pack>& TutorialPack() const { return _tutorialPack; }
    // The version text of the catalogue in force (also the analytics profile value).
    const std::string& PacksVersion() const { return _packsVersion; }
    std::shared_ptr<Pack> FindPack(const std::string& id) const;
    static const std::vector<std::string>& DefaultPackIds();

    // The weekly event pack, whose card also shows progress (set by the weekly event).
    void SetWeeklyPack(std::shared_ptr<Pack> pack) { _weeklyPack = std::move(pack); }

    // A newer catalogue: see the .cpp. Returns whether anything was taken (false when the
    // catalogue is invalid or has the version in force).
    bool TryUpdatePacks(const LoadPackJson& json);
    // Cloud restore: resets every pack, runs saveGame (which writes the snapshot into the
    // preferences), rereads the packs and marks owned packs whose files were not on the device
    // as not loaded.
    void ClearAndLoad(const std::function<void()>& saveGame);
    // After a change of content language: the progress text of every owned card and the weekly card.
    void UpdateLanguageShowProgress();
    // A card was clicked: an owned pack records its click time (its sort key).
    void OnPackCardClick(Pack& pack);
    // Sorts the list and moves the cards of packs on sale to the end of their grid in that order.
    void SortNotPurchased();

    // For analytics: the catalogue version changed (old, new), and a pack's version rose
    // (id, old, new).
    engine::Event<const std::string&, const std::string&> OnCatalogueVersionChanged;
    engine::Event<const std::string&, int, int> OnPackVersionChanged;

private:
    void SyncCard(Pack& pack);

    SaveManager& _saveManager;
    IPackViews* _views;
    SortPacksManager _sort;
    PackList _packs;
    std::shared_ptr<Pack> _tutorialPack;
    std::shared_ptr<Pack> _weeklyPack;
    std::string _packsVersion;
    engine::Subscription _configSubscription;
};
