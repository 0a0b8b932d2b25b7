#pragma once
// The main screen: the row of owned packs above the grid of packs on sale, the progress panel
// of an owned pack, buying packs for coins (downloaded first; the coins are taken only once
// the pack is in place), the daily bonus, the tutorial pack for a new player, the exit
// question on the back key, and applying a cloud snapshot.
//
// Paths: Main/OwnedTitle, Main/Row/Content/Card{i}, Main/SaleTitle, Main/Grid/Content/Card{i}
// (cards by position; Face inside a card is its button), Main/Progress/Panel/Play and
// .../Repeated (see ProgressController).
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "packs/ImageCacheController.h"
#include "packs/PackManager.h"
#include "ui/GamePart.h"
#include "ui/IInitialized.h"
#include "ui/IMainScreen.h"
#include "ui/SequenceInterrupter.h"

class Config;
class ManagerSingletons;
class Pack;
class PacksManager;
class ProgressController;
class ScrollPackController;

class MainController : public engine::Component, public IInitialized, public IMainScreen {
public:
    // The main screen's game part: builds the screen's content, the pack-view pool's template,
    // and registers the controller as the app's main screen.
    static GamePart Part();

    ::ManagerSingletons* ManagerSingletons = nullptr;
    SequenceInterrupter Sequence;
    ProgressController* progressController = nullptr;
    // Settings of the pack downloads and the picture cache (tests shorten them).
    PackManagerSettings DownloadSettings;
    ImageCacheController::Options CacheOptions;
    // The weekly event's pack (made from the pack list), or null while there is no event.
    std::function<std::shared_ptr<Pack>(::PacksManager&)> MakeWeeklyPack;

    // Builds the screen's elements under the main screen node (the header is the shell's).
    void Build();

    void Initialized() override;
    // The main-screen load (runs once the pools are ready).
    void Load();
    bool IsLoaded() const { return _loaded; }
    engine::Event<> OnLoaded;

    // A card of a pack on sale was tapped.
    void OnClickPack(Pack& pack);
    // A card of an owned pack was tapped (or a download finished).
    void OnClickPackPurchased(Pack& pack, bool isSecondTime);
    // The back key on the main screen.
    void Back() override;
    std::string CatalogueVersion() const override;
    std::string SelectedPackId() const override;
    // "version_packages" now, and the catalogue's and the packs' version changes from now on.
    void ReportCatalogueVersions();
    // Applies a cloud snapshot: applySnapshot writes its values into the preferences while the
    // pack list is reset and then reread.
    void UpdateGameState(const std::function<void()>& applySnapshot);
    // Downloads a pack (the progress dialog; on success OnSuccessLoad, on failure the error dialog).
    void LoadPack(Pack& pack);
    // Closes the progress panel and returns the header and grid to their main state.
    void BackProgress();

    ::PacksManager* PacksManager() const { return _packs.get(); }
    ScrollPackController* Lists() const { return _lists.get(); }
    ImageCacheController* ImageCache() const { return _cache.get(); }
    ::PackManager* Downloads() const { return _downloads.get(); }
    ::Config* GetConfig() const { return _config.get(); }
    std::shared_ptr<Pack> WeeklyPack() const { return _weekly; }

    ~MainController() override;

private:
    void TutorialDecision();
    // The ids of the packs the player owns, in list order.
    std::vector<std::string> OwnedPackIds() const;
    void DailyBonus();
    void OnSuccessLoad(const std::string& packId);
    void PlayPack(const std::string& packId, std::function<void()> complete);
    std::shared_ptr<Pack> Find(const std::string& id) const;

    std::unique_ptr<ImageCacheController> _cache;
    std::unique_ptr<::PackManager> _downloads;
    std::unique_ptr<::Config> _config;
    std::unique_ptr<::PacksManager> _packs;
    std::unique_ptr<ScrollPackController> _lists;
    std::shared_ptr<Pack> _weekly;
    // Packs whose download has just landed, on their way to the panel.
    std::set<std::string> _fetched;
    engine::Subscription _poolsReady, _configUpdated, _panel;
    engine::Subscriptions _versionReports;
    bool _loaded = false;
    bool _built = false;
};
