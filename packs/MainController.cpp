/*
 * Sets up the main screen in two steps and runs the pack flow on it. Build creates nodes and
 * handlers; Load, held back until the pools are loaded, creates the download manager, the
 * catalogue and the pack list. A tap on a pack on sale goes through the purchase dialog, LoadPack
 * and OnSuccessLoad to OnClickPackPurchased, which opens the progress panel, and the panel starts
 * levels through PlayPack. Handlers that run later keep a pack's id and look it up again with
 * Find, because the list may be reloaded in between. Sequence is the input lock shared by these
 * steps: a path that takes it must see that it is freed on every way out.
 */
#include "packs/MainController.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticDownloadedPacks.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticPackBuyFinish.h"
#include "analytics/EventAnalyticPackBuyStart.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "analytics/EventAnalyticScreenView.h"
#include "analytics/EventAnalyticSpentCoins.h"
#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "economy/CoinsReceivedDialog.h"
#include "economy/PurchasedDialogController.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "localization/LanguageManager.h"
#include "model/Setting.h"
#include "packs/Config.h"
#include "packs/DataFolder.h"
#include "packs/Pack.h"
#include "packs/PackLoadDialog.h"
#include "packs/PackPurchase.h"
#include "packs/PackRules.h"
#include "packs/PacksManager.h"
#include "packs/PackView.h"
#include "packs/ProgressController.h"
#include "packs/ScrollPackController.h"
#include "persistence/GameState.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/Header.h"
#include "ui/ICoinShop.h"
#include "ui/IGameFlow.h"
#include "ui/IPlayService.h"
#include "ui/LoadPackSpriteController.h"
#include "ui/ManagerSingletons.h"
#include "ui/PoolController.h"
#include "ui/ScreensControllers.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
constexpr const char* Tag = "MainController";
// Canvas units from the screen's top (the header is 136 high).
constexpr float OwnedTitleTop = 150;
// The bands are stacked by hand: the owned title ends at 150 + 44 = 194, the row covers 196 to
// 588, the sale title 596 to 640, and the grid starts at 644. Changing one value means moving
// those below it.
constexpr float RowTop = 196;
constexpr float RowHeight = 392;
constexpr float SaleTitleTop = 596;
constexpr float GridTop = 644;
// The tutorial opens while the pack's current level is below this: level 4 still leads into the
// game, level 5 stays on the main screen.
constexpr int TutorialLevels = 5;

// After a change of language: the section titles, every card's title, ribbon and price, and
// the progress of the owned cards (it is kept per language).
void RefreshLanguage(MainController& main) {
    ::ManagerSingletons& context = *main.ManagerSingletons;
    // These names must match the ones Build gives the labels; a title that is not found is skipped
    // without a message. Load uses the same pairs.
    for (auto [name, key] : {std::pair{"OwnedTitle", "name_panel_purchased_pack"}, std::pair{"SaleTitle", "name_panel_sale_pack"}})
        if (engine::Node* title = main.GetNode().FindChild(name))
            if (auto* text = title->GetComponent<engine::Text>()) text->SetText(context.LocaleString(key));
    ::PacksManager* packs = main.PacksManager();
    ScrollPackController* lists = main.Lists();
    // Without a pool controller there are no lists, and the language change ends with the two
    // titles.
    if (!packs || !lists) return;
    for (const auto& pack : packs->Packs())
        if (pack->View()) lists->RefreshCard(*pack);
    // The weekly pack is held in its own pointer, so it is refreshed separately.
    if (std::shared_ptr<Pack> weekly = main.WeeklyPack(); weekly && weekly->View()) lists->RefreshCard(*weekly);
    packs->UpdateLanguageShowProgress();
    // An open panel would keep the old language's title and progress: it closes.
    if (main.progressController && main.progressController->Activity()) main.BackProgress();
}
} // namespace

GamePart MainController::Part() {
    // ManagerSingletons must be set before Build, which dereferences it at once. Initialized calls
    // Build again later, and that second call does nothing.
    return GamePart{"main screen", [](GamePartScene& scene) {
                        auto& main = scene.MainScreen.AddComponent<MainController>();
                        main.ManagerSingletons = &scene.Context;
                        main.Build();
                        scene.Context.SetMainScreen(&main);
                        scene.AddInitialized(main);
                    }};
}

MainController::~MainController() {
    // The cards go before the pack list that points at them.
    _packs.reset();
    _lists.reset();
}

// Creates what can exist without the pack list. The handlers set here may be called before Load
// has made _packs, so they test it or go through Find, which does.
void MainController::Build() {
    if (_built) return;
    _built = true;
    ::ManagerSingletons& context = *ManagerSingletons;
    UiBuilder& ui = context.Ui();
    engine::Node& screen = GetNode();
    const ::Setting& setting = *context.Setting;

    CacheOptions.CacheDir = DataFolder::LocalCachePath();
    CacheOptions.IconsDir = engine::Files::JoinPath(engine::Files::ResourcesDir(), "Icons");
    // Every request has a time-out: the deployment's web time-out.
    const double timeout = context.Settings().WebTimeoutSeconds > 0 ? context.Settings().WebTimeoutSeconds : 30.0;
    CacheOptions.TimeoutSeconds = timeout;
    // The connection may not take longer than the whole request: with a web time-out of 5 the
    // limit becomes min(5, 8) = 5, with 30 it stays at the default 8.
    CacheOptions.ConnectTimeoutSeconds = std::min(timeout, CacheOptions.ConnectTimeoutSeconds);
    DownloadSettings.TimeoutSeconds = timeout;
    DownloadSettings.ConnectTimeoutSeconds = std::min(timeout, DownloadSettings.ConnectTimeoutSeconds);
    // Made before the card lists and the progress panel, which both receive a plain pointer to it.
    // Its files are read only in Load.
    _cache = std::make_unique<ImageCacheController>(&context.Runtime().Web(), CacheOptions);

    engine::Node& owned = ui.Label(screen, "OwnedTitle", context.LocaleString("name_panel_purchased_pack"),
                                   UiBuilder::Heading, P::PrimaryDark, true);
    owned.Place({0, 1}, {32, -OwnedTitleTop}, {656, 44}, {0, 1});
    owned.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);
    engine::Node& sale = ui.Label(screen, "SaleTitle", context.LocaleString("name_panel_sale_pack"),
                                  UiBuilder::Heading, P::PrimaryDark, true);
    sale.Place({0, 1}, {32, -SaleTitleTop}, {656, 44}, {0, 1});
    sale.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);

    const engine::Vec2 gridCell = setting.CellSizeJacketPack;
    // Without a pool controller _lists stays null, which is why the later uses of it test for
    // null.
    if (context.PoolController) {
        UiBuilder* uiPtr = &ui;
        context.PoolController->SetTemplate(
            PoolController::Kind::PackViews,
            [uiPtr, gridCell](engine::Node& parent) -> PoolItem& { return PackView::Build(parent, *uiPtr, gridCell); },
            context.PoolController->PackViewCount);
        _lists = std::make_unique<ScrollPackController>(context, context.PoolController->PackViews(), _cache.get());
    }
    if (_lists) {
        // The lists are laid out against the screen's size, so a screen without a width gets the
        // canvas size first. The titles fit the same width: 32 + 656 + 32 = 720.
        if (screen.Size().x <= 0) screen.SetRootRect({720, 1280});
        _lists->Build(screen, RowTop, RowHeight, gridCell, GridTop, gridCell);
        _lists->OnClickOwned = [this](Pack& pack) {
            // Only asks whether the lock is held; OnClickPackPurchased takes it a few lines
            // further on.
            if (Sequence.ButtonPressed()) return;
            if (_packs) _packs->OnPackCardClick(pack);
            if (ManagerSingletons->Sounds) ManagerSingletons->Sounds->SelPackOnClick();
            OnClickPackPurchased(pack, false);
        };
        _lists->OnClickSale = [this](Pack& pack) { OnClickPack(pack); };
    }

    // The panel starts at 596 - 8 = 588, exactly where the row of owned packs ends (196 + 392), so
    // it covers the sale title and the grid but leaves the row in view.
    progressController = &ProgressController::Build(screen, ui, SaleTitleTop - 8, 24);
    progressController->ManagerSingletons = &context;
    progressController->ImageCache = _cache.get();
    progressController->ShowedDelay = setting.showedDelay;
    progressController->OnRepeatedNotLoaded = [this](Pack& pack) {
        // Frees the lock first, because OnClickPackPurchased takes it again for itself.
        Sequence.NotPressed();
        OnClickPackPurchased(pack, false);
    };
    // A null pack means that the panel has closed; the click animation is told of both cases.
    _panel = progressController->OnOwnPackClick.Subscribe([this](Pack* pack) {
        if (_lists) _lists->ClickAnimation(pack);
        // The panel closed on the main screen (not for a level starting): the main screen is in
        // view again.
        ::ManagerSingletons& ctx = *ManagerSingletons;
        const bool onMain = ctx.ScreensControllers &&
                            ctx.ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Main &&
                            !ctx.ScreensControllers->IsChanging();
        if (!pack && onMain)
            if (AnalyticsController* analytics = ctx.Analytics())
                analytics->Analytics().TrackEvent(EventAnalyticScreenView(EventAnalyticScreenView::Main));
    });
}

void MainController::Initialized() {
    if (!ManagerSingletons) ManagerSingletons = ManagerSingletons::InstanceOrNull();
    Build();
    // The lock is held from here until Load releases it, so taps that respect it do nothing while
    // there are no packs yet.
    Sequence.InPressed();
    if (Header* header = ManagerSingletons->MainHeader) {
        header->SetSequenceInterrupter(&Sequence);
        header->TitleDoFade(true, true);
        header->SetAction([this] { BackProgress(); });
    }
    ::PoolController* pools = ManagerSingletons->PoolController;
    // When the pools are not ready, Load waits for their event and the lock stays held until then.
    if (pools && !pools->IsLoaded()) _poolsReady = pools->OnLoadSuccess.Subscribe([this] { Load(); });
    else Load();
}

// The order of the steps matters. The picture files are read before the pack list is made, so
// cards can take their pictures from memory, and the catalogue comes before the list, which refers
// to it. The tutorial, the daily bonus and the listeners of OnLoaded come last because they expect
// the packs to be there.
void MainController::Load() {
    if (_loaded) return;
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();

    _downloads = std::make_unique<::PackManager>(context.Runtime().Web(), context.Runtime().Routines(), DownloadSettings);
    _cache->Start();

    ConfigOptions options;
    options.Web = &context.Runtime().Web();
    ::RemoteConfig* remote = context.remoteConfig();
    // Passed as a function rather than a text, so the address can be read anew after the remote
    // configuration has changed.
    options.CatalogueUrl = [remote] { return remote ? remote->UrlConfig() : std::string(); };
    options.TimeoutSeconds = DownloadSettings.TimeoutSeconds;
    options.FilesTransfer = [] {
        LoadPackSpriteController(engine::Files::DataDir(), engine::Files::ResourcesDir()).InitFilesTransfer();
    };
    _config = std::make_unique<::Config>(std::move(options));
    // With null lists the packs work without cards. The manager is given *_config and the save
    // manager, and the update handler below also uses _config, so it stays a member.
    _packs = std::make_unique<::PacksManager>(*_config, save, _lists.get(), context.Setting->SortirovkaPack);
    ReportCatalogueVersions();

    // The weekly pack is optional twice over: the hook may be unset, and it may return null. Its
    // card must exist before SetFirst can bring it to the front.
    if (MakeWeeklyPack) {
        _weekly = MakeWeeklyPack(*_packs);
        if (_weekly) {
            _packs->SetWeeklyPack(_weekly);
            _weekly->CreatedOrDeleteView();
            if (_lists) _lists->SetFirst(*_weekly);
        }
    }

    // The section titles (the string tables are in force by now).
    for (auto [name, key] : {std::pair{"OwnedTitle", "name_panel_purchased_pack"}, std::pair{"SaleTitle", "name_panel_sale_pack"}})
        if (engine::Node* title = GetNode().FindChild(name))
            if (auto* text = title->GetComponent<engine::Text>()) text->SetText(context.LocaleString(key));

    _loaded = true;
    // May already start the change to the game screen. The lock taken in Initialized is released
    // right after it, before the bonus dialog can open.
    TutorialDecision();
    Sequence.NotPressed();
    DailyBonus();
    if (::LanguageManager* languages = context.LanguageManager()) {
        // This subscription has no handle that would end it with the screen, so the handler checks
        // that the node still lives before it touches this.
        std::weak_ptr<void> life = GetNode().Lifetime();
        languages->OnCurrentLanguageChange.SubscribeForever([this, life] {
            if (!life.expired()) RefreshLanguage(*this);
        });
    }
    if (remote) {
        _configUpdated = remote->OnConfigUpdated.Subscribe([this] {
            if (_config) _config->LoadConfigServer();
        });
    }
    OnLoaded.Invoke();
}

// Reads _packs without a test, so it may be called only after Load has created the list.
std::vector<std::string> MainController::OwnedPackIds() const {
    std::vector<std::string> ids;
    for (const auto& pack : _packs->Packs())
        if (pack && pack->Purchased()) ids.push_back(pack->Id());
    return ids;
}

void MainController::TutorialDecision() {
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();
    // A player whose state already carries a version above 0 does not get the tutorial: the flag
    // is cleared for good before it is read below.
    if (save.TutorialPackActivity() && GameState(OwnedPackIds(), save).Version > 0) save.SetTutorialPackActivity(false);
    std::shared_ptr<Pack> tutorial = _packs->TutorialPack();
    if (save.TutorialPackActivity() && tutorial && save.GetCurrentLevelPack(tutorial->Id()) < TutorialLevels &&
        context.ScreensControllers) {
        // The id is copied because the game starts later, from the callback of the screen change,
        // when the local pointer is gone.
        const std::string id = tutorial->Id();
        ::ManagerSingletons* ctx = &context;
        context.ScreensControllers->ChangeState(ScreensControllers::Screens::Game, [ctx, id] {
            if (ctx->GameController) ctx->GameController->StartGame(id);
        });
        return;
    }
    if (context.MainHeader) context.MainHeader->TitleDoFade(true, true);
}

void MainController::DailyBonus() {
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();
    ::MoneyManager* money = context.Money();
    // Leaves before paying when there is no dialog controller to show the bonus; it then stays
    // due.
    if (!context.DialogController || !money || !save.IsBonusDue()) return;
    const int coins = context.Setting->dailyBonus;
    // The coins and the next bonus date reach the file in one transaction, at the moment the
    // bonus is granted: a close or a kill at any moment leaves the bonus paid once or still due.
    // The dialog only shows it.
    if (!money->AddCoinsWith(coins, [&save] { return save.IsBonusActivity(); })) {
        engine::Log::Error(Tag, "the daily bonus could not be stored; it stays due");
        return;
    }
    // Reported only after the coins are stored, so a failed grant leaves no trace in the records.
    // The first argument of the resource event is false for coins earned here and true for coins
    // spent in OnSuccessLoad.
    if (AnalyticsController* analytics = context.Analytics()) {
        analytics->Analytics().TrackEvent(EventAnalyticEarnCoins(AnalyticKeys::CoreGameplay, AnalyticKeys::DailyBonus,
                                                                 coins, std::string(AnalyticKeys::DailyBonus)));
        analytics->Analytics().TrackResource(
            EventAnalyticResourceCoins(false, AnalyticKeys::CoreGameplay, AnalyticKeys::DailyBonus, coins));
    }
    CoinsReceivedDialog::Open(*context.DialogController, coins, "dayli_bonus_title", "dayli_bonus_body", {});
}

// Looks in the catalogue's packs first, then at the weekly pack, then at the tutorial pack, since
// the last two may be missing from the list. Returns null before Load or for an id that is gone.
// The shared pointer keeps the pack alive while the caller works with it.
std::shared_ptr<Pack> MainController::Find(const std::string& id) const {
    if (!_packs) return nullptr;
    if (auto pack = _packs->FindPack(id)) return pack;
    if (_weekly && _weekly->Id() == id) return _weekly;
    if (_packs->TutorialPack() && _packs->TutorialPack()->Id() == id) return _packs->TutorialPack();
    return nullptr;
}

// Opens the purchase dialog for a pack on sale. Nothing is charged here: accepting leads to the
// download, and the coins are taken in OnSuccessLoad once the pack has arrived.
void MainController::OnClickPack(Pack& pack) {
    const std::string id = pack.Id();
    Sequence.ButtonInPressed([this, id] {
        std::shared_ptr<Pack> found = Find(id);
        ::ManagerSingletons& context = *ManagerSingletons;
        // Nothing was opened that could free the lock later, so it is freed here.
        if (!found || !context.DialogController) return Sequence.NotPressed();
        if (context.Sounds) context.Sounds->SelBuyPackOnClick();
        SequenceInterrupter* lock = &Sequence;
        // The lock stays held while the dialog is open; the last callback handed over is the one
        // that frees it.
        PurchasedDialogController::Open(
            *context.DialogController, _cache.get(), found->Title(), found->Description(), found->UrlPromo(), id,
            found->Price(),
            [this, id] {
                std::shared_ptr<Pack> p = Find(id);
                if (!p) return;
                ::ManagerSingletons& ctx = *ManagerSingletons;
                // Checked before the download so that nobody waits for a pack they cannot pay for.
                // The balance may change meanwhile, so OnSuccessLoad handles a shortage again.
                if (!PackPurchase::CanAfford(*p, *ctx.Money())) {
                    // Short of coins: the offer (or the coin store), then this pack's dialog again.
                    auto again = [this, id] {
                        if (std::shared_ptr<Pack> pack = Find(id)) OnClickPack(*pack);
                    };
                    // The shop's offer comes first, and the plain buy-coins dialog is used only
                    // without a shop. Both lead back to this pack through again, which looks the
                    // pack up anew.
                    if (ICoinShop* shop = ctx.CoinShop()) {
                        shop->ShowOffer(again, again);
                        return;
                    }
                    ctx.DialogController->ShowBuyMoneyDialog(0, {}, {}, again);
                    return;
                }
                // Recorded only once the coins suffice, so a tap that ends at the coin offer does
                // not count as a started purchase.
                if (AnalyticsController* analytics = ctx.Analytics())
                    analytics->Analytics().TrackEvent(EventAnalyticPackBuyStart(p->Id(), p->Price(), p->Version()));
                LoadPack(*p);
            },
            {}, [lock] { lock->NotPressed(); });
    });
}

// Downloads the archive for a first purchase and for fetching an owned pack again alike, so it
// neither checks ownership nor touches coins. The pack is passed on by id because the reference
// may not outlast the download.
void MainController::LoadPack(Pack& pack) {
    ::ManagerSingletons& context = *ManagerSingletons;
    if (!context.DialogController || !_downloads) return;
    const std::string id = pack.Id();
    DialogController* dialogs = context.DialogController;
    // The download may end after the screen is gone, so success is handled only while the node
    // lives. The error callback needs just the dialogs and does not use this.
    std::weak_ptr<void> life = GetNode().Lifetime();
    PackLoadDialog::LoadPackZip(
        *dialogs, *_downloads, id, pack.UrlZip(),
        [this, life, id] {
            if (!life.expired()) OnSuccessLoad(id);
        },
        [dialogs](PackLoadError error) { PackLoadDialog::ShowError(*dialogs, error); }, pack.Fields().Sha256);
}

void MainController::OnSuccessLoad(const std::string& packId) {
    std::shared_ptr<Pack> pack = Find(packId);
    // The pack may have left the catalogue during the download; then nothing is charged and
    // nothing opens.
    if (!pack) return;
    ::ManagerSingletons& context = *ManagerSingletons;
    // Whether to charge is decided by ownership: an owned pack that came down again is free.
    PackPurchase::Result result = PackPurchase::OnSuccessLoad(*pack, *context.Money());
    // The balance fell short after the download had started: the player sees a message, and the
    // pack is not opened.
    if (result.Kind == PackPurchase::Outcome::NotEnoughCoins) {
        context.DialogController->ShowErrorDialogController("error_dialog_title", "not_money_info");
        return;
    }
    // A pack bought for 0 coins still records a finished purchase below, but earns no achievement
    // and adds no spending records.
    if (result.Kind == PackPurchase::Outcome::Bought && result.Price > 0)
        if (IPlayService* play = context.PlayService()) play->ReportAchievement(AchievementRole::PackBought);
    if (result.Kind == PackPurchase::Outcome::Bought)
        if (AnalyticsController* analytics = context.Analytics()) {
            IAnalyticsManager& records = analytics->Analytics();
            records.TrackEvent(EventAnalyticPackBuyFinish(pack->Id(), pack->Price(), pack->Version()));
            records.TrackProfile(EventAnalyticDownloadedPacks());
            if (result.Price > 0) {
                records.TrackEvent(EventAnalyticSpentCoins(AnalyticKeys::BuyPack, pack->Id(), result.Price, std::string("main")));
                records.TrackResource(EventAnalyticResourceCoins(true, AnalyticKeys::BuyPack, pack->Id(), result.Price));
            }
        }
    // The pack-load interstitial, without asking first: its rules refuse it quietly.
    if (AdsManager* ads = AdsManager::Current()) ads->Show(Ad::LoadPackMenuScreen.Placement, {}, {});
    // Must be noted before the call below, which uses the mark up to skip the check of the
    // installed files.
    _fetched.insert(packId);
    OnClickPackPurchased(*pack, result.IsSecondTime);
}

// Opens the progress panel for an owned pack, or fetches the pack first when its files are missing
// or damaged. In that case the opening happens later, when OnSuccessLoad calls this method again.
// With isSecondTime set, neither the check nor another download takes place.
void MainController::OnClickPackPurchased(Pack& pack, bool isSecondTime) {
    const std::string id = pack.Id();
    Sequence.ButtonInPressed([this, id, isSecondTime] {
        std::shared_ptr<Pack> found = Find(id);
        if (!found) return Sequence.NotPressed();
        ::ManagerSingletons& context = *ManagerSingletons;
        // An installed pack that breaks the pack rules (its levels file damaged or gone, a
        // picture missing) is fetched again, free since it is owned, like a deleted folder.
        // Just fetched, it passed the full rules: no second check (and never a loop).
        bool damaged = false;
        // erase returns 1 only for the first opening after a download, so the mark works once and
        // the next tap checks the files again.
        const bool justFetched = _fetched.erase(id) > 0;
        // A pack that is not loaded needs no check, as it is downloaded anyway. The weekly pack is
        // left out of the check.
        if (!found->NotLoad() && !isSecondTime && found != _weekly && !justFetched) {
            const PackRules::Report report = PackRules::CheckInstalled(id);
            if (!report.Ok()) {
                engine::Log::Error(Tag, "installed pack \"" + id + "\" is damaged (" + report.First() +
                                            "); fetching it again");
                damaged = true;
            }
        }
        if ((found->NotLoad() || damaged) && !isSecondTime) {
            LoadPack(*found);
            // BackProgress returns the screen to its normal view if another pack's panel was open.
            // The lock is then freed because the panel, which would otherwise free it, is not
            // opened on this path.
            if (progressController->Activity()) BackProgress();
            Sequence.NotPressed();
            return;
        }
        Header* header = context.MainHeader;
        // With the panel already open for another pack, the header is on the progress screen and
        // only its title changes, through the callback below.
        if (!progressController->Activity() && header) {
            header->SetScreen(ScreensControllers::Screens::Progress);
            header->TitleDoFade(false, false);
        }
        // The pack may have no card, in which case the panel is told so with null.
        engine::Node* card = found->View() ? &found->View()->GetNode() : nullptr;
        Pack* raw = found.get();
        SequenceInterrupter* lock = &Sequence;
        // Hands the panel its callbacks: start a level, show the title, hide the grid, free the
        // lock. The level callback carries the id, so PlayPack finds the pack as it is at that
        // time.
        const bool opened = progressController->SetPackages(
            *found, [this, id](std::function<void()> complete) { PlayPack(id, std::move(complete)); }, card,
            [header, raw] {
                if (header) header->SetProgress(raw->Title());
            },
            [this] {
                if (_lists) _lists->SetGridShown(false);
            },
            [lock] { lock->NotPressed(); });
        context.SaveManager()->SetTutorialActivity(false);
        // False means that the panel does not stay open for this tap, so the main view is brought
        // back with the back sound. BackProgress frees the lock as well.
        if (!opened) {
            if (context.Sounds) context.Sounds->BackOnClick();
            BackProgress();
        } else {
            if (context.Sounds) context.Sounds->PackInOnClick();
            if (AnalyticsController* analytics = context.Analytics())
                analytics->Analytics().TrackEvent(EventAnalyticScreenView(
                    EventAnalyticScreenView::Progress, found->Id(), _weekly && _weekly.get() == found.get()));
        }
    });
}

// Switches to the game screen and starts the pack there. The main screen is put back in order
// behind it, so that it shows the grid and the normal header when the player returns.
void MainController::PlayPack(const std::string& packId, std::function<void()> complete) {
    ::ManagerSingletons& context = *ManagerSingletons;
    if (!context.ScreensControllers) return;
    SequenceInterrupter* lock = &Sequence;
    // Held during the screen change so that a second tap cannot start another level; the delayed
    // release at the end of the method frees it.
    lock->InPressed();
    const float duration = context.ScreensControllers->Duration;
    context.ScreensControllers->ChangeState(
        ScreensControllers::Screens::Game, [this, packId, complete = std::move(complete), duration] {
            ::ManagerSingletons& ctx = *ManagerSingletons;
            if (ctx.GameController) ctx.GameController->StartGame(packId);
            std::weak_ptr<void> life = GetNode().Lifetime();
            // Runs after the duration of a screen change, so the panel and the header do not
            // switch back at the moment the game starts. Without a tween manager it runs at once.
            // It can outlive the screen, hence the lifetime test.
            auto close = [this, life] {
                if (life.expired()) return;
                progressController->Hide(true);
                if (_lists) _lists->SetGridShown(true);
                if (Header* header = ManagerSingletons->MainHeader) {
                    header->SetScreen(ScreensControllers::Screens::Main);
                    header->TitleDoFade(true, true);
                }
            };
            if (engine::TweenManager* tweens = engine::TweenManager::Current())
                tweens->DelayedCall(duration, close)->SetOwner(life);
            else
                close();
            // Each SetFirst brings its card to the front, so the last call wins: the weekly card,
            // then the pack just played, then the rest.
            if (std::shared_ptr<Pack> pack = Find(packId); pack && _lists) {
                // This pack comes second, after the event card.
                _lists->SetFirst(*pack);
                if (_weekly) _lists->SetFirst(*_weekly);
            }
            // The panel's own callback comes last, after the game has started and the cards are in
            // their new order.
            if (complete) complete();
        });
    lock->NotPressedDelay(1);
}

// Brings the main view back: lock, grid, header and panel. It serves the header's button, Back and
// every path that closes the panel. As it frees the lock itself, callers that go through it, such
// as Back, need no release of their own.
void MainController::BackProgress() {
    Sequence.NotPressed();
    if (_lists) _lists->SetGridShown(true);
    if (Header* header = ManagerSingletons->MainHeader) {
        header->SetScreen(ScreensControllers::Screens::Main);
        header->TitleDoFade(true, false);
    }
    progressController->Hide(false);
}

std::string MainController::CatalogueVersion() const { return _packs ? _packs->PacksVersion() : std::string(); }

// Records the catalogue version in the player's profile and follows later changes. Load calls it
// after the pack list is made; without analytics or packs it does nothing.
void MainController::ReportCatalogueVersions() {
    AnalyticsController* analytics = ManagerSingletons ? ManagerSingletons->Analytics() : nullptr;
    if (!analytics || !_packs) return;
    // The handlers below keep this plain pointer, so the analytics object must live as long as the
    // subscriptions.
    IAnalyticsManager* records = &analytics->Analytics();
    auto profile = [records](const std::string& version) {
        records->TrackProfile(AnalyticEventPlayer(AnalyticKeys::VersionPackages, AnalyticKeys::AppMetrica, version,
                                                  AnalyticEventPlayer::AttributeType::String));
    };
    // The catalogue in force once it is built, and every later change of it or of a pack.
    profile(_packs->PacksVersion());
    // Drops earlier subscriptions first, so a second call would not report each change twice.
    _versionReports.Clear();
    _versionReports += _packs->OnCatalogueVersionChanged.Subscribe([records, profile](const std::string& from,
                                                                                      const std::string& to) {
        if (from.empty()) return; // the first catalogue read, not a change
        AnalyticEventContainer record(AnalyticKeys::VersionPackagesChange, AnalyticKeys::AppMetrica);
        record.Add(AnalyticKeys::FieldFrom, from);
        // A change from "1.2.0" to "1.3.0" is recorded as an event with both versions, and the
        // profile then moves to "1.3.0". The change of a single pack below records an event only.
        record.Add(AnalyticKeys::FieldTo, to);
        records->TrackEvent(record);
        profile(to);
    });
    _versionReports += _packs->OnPackVersionChanged.Subscribe([records](const std::string& pack, int from, int to) {
        AnalyticEventContainer record(AnalyticKeys::VersionPackChange, AnalyticKeys::AppMetrica);
        record.Add(AnalyticKeys::FieldFrom, std::to_string(from));
        record.Add(AnalyticKeys::FieldTo, std::to_string(to));
        record.Add(AnalyticKeys::FieldPack, pack);
        records->TrackEvent(record);
    });
}

std::string MainController::SelectedPackId() const {
    Pack* pack = _lists ? _lists->SelectedPack() : nullptr;
    return pack ? pack->Id() : std::string();
}

// Closes the progress panel when it is open, otherwise asks whether to leave the game. The lock is
// freed by BackProgress in the first case and by the release callback given to the dialog in the
// second.
void MainController::Back() {
    ::ManagerSingletons* context = ManagerSingletons;
    Sequence.ButtonInPressed([this, context] {
        if (progressController->Activity()) {
            BackProgress();
            return;
        }
        SequenceInterrupter* lock = &Sequence;
        auto release = [lock] { lock->NotPressed(); };
        context->DialogController->ShowUniversalDialog(
            "exit", true, "exit_dialog_title", "exit_dialog_content", "exit_button_yes",
            [context] { context->Runtime().Quit(); }, "exit_button_no",
            [context] {
                // Choosing to stay is what earns this achievement; a run without a play service
                // skips it.
                if (IPlayService* play = context->PlayService()) play->ReportAchievement(AchievementRole::StayInGame);
            },
            {}, release);
    });
}

// Reloads the packs around a new saved state, handing applySnapshot to the pack list, which is to
// run it as part of the reload. Before Load there is no list, and applySnapshot is not called.
void MainController::UpdateGameState(const std::function<void()>& applySnapshot) {
    if (!_packs) return;
    _packs->ClearAndLoad(applySnapshot);
    // An open panel would still show a pack as it was before the reload, so it is closed
    // afterwards.
    if (progressController->Activity()) BackProgress();
}
