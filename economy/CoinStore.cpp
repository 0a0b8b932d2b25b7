/*
 * Builds the purchase and promotion controllers and connects them to the dialogs, the save, the
 * platform store and the main screen. Part registers the component, and Install fills it when the
 * context runs its service installers. Requests to show an offer then choose between the promotion
 * dialog and the full shop. The controllers are linked by raw pointers and captured in callbacks,
 * so the order of building and tearing down matters.
 */
#include "economy/CoinStore.h"

#include "analytics/AnalyticsController.h"
#include "config/RemoteConfig.h"
#include "economy/BuyMoneyController.h"
#include "economy/CoinsReceivedDialog.h"
#include "economy/MoneyAnimView.h"
#include "economy/PromoActionController.h"
#include "economy/PromoDialog.h"
#include "economy/PromoTimerController.h"
#include "economy/PurchasesController.h"
#include "economy/ResultStore.h"
#include "engine/Runtime.h"
#include "model/GameModeController.h"
#include "persistence/SaveManager.h"
#include "platform/PlatformServices.h"
#include "ui/AppServices.h"
#include "ui/DialogController.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/ManagerSingletons.h"

GamePart CoinStore::Part() {
    return GamePart{"CoinStore", [](GamePartScene& scene) {
        ManagerSingletons& context = scene.Context;
        engine::Node& node = scene.SceneRoot.AddChild("CoinStore");
        auto& store = node.AddComponent<CoinStore>();
        store._context = &context;
        context.SetCoinShop(&store);
        // The store is registered as the coin shop before Install has run; until then _purchases
        // and _promo are null, which is why the public methods check them.
        context.AddServiceInstaller([&store](ManagerSingletons& ctx) { store.Install(ctx); });
    }};
}

CoinStore::~CoinStore() {
    // Withdrawn only if this store is still the registered one, so a successor is left in place.
    if (_context && _context->CoinShop() == this) _context->SetCoinShop(nullptr);
    // The opener holds raw pointers to both controllers and has to go before they are destroyed.
    if (_context && _context->DialogController) _context->DialogController->BuyMoneyOpener = nullptr;
    // The promotion controller goes first because it was given a raw pointer to the purchases.
    _promo.reset();
    _purchases.reset();
}

void CoinStore::Install(ManagerSingletons& context) {
    AppServices& services = context.Services();
    DialogController* dialogs = context.DialogController;
    PurchasesController::Deps deps;
    deps.Store = context.Platform().Store.get();
    deps.Prefs = services.Prefs.get();
    deps.Save = context.SaveManager();
    deps.Money = context.Money();
    // The dialog on top hears the store: itself when it is a ResultStore, else a component of
    // its node that is one (the stuck dialog's).
    deps.TopResultStore = [dialogs]() -> ResultStore* {
        if (!dialogs) return nullptr;
        if (auto* own = dialogs->GetTopDialog<ResultStore>()) return own;
        Dialog* top = dialogs->TopDialog();
        return top ? top->GetNode().GetComponent<ResultStore>() : nullptr;
    };
    ManagerSingletons* owner = &context;
    deps.ShowReceived = [dialogs, owner](int coins) {
        if (!dialogs) return;
        // The coins are on the balance already; on the game screen they fly to the counter
        // when the dialog is closed, as the level's coins do (the flight credits nothing).
        CoinsReceivedDialog::Open(*dialogs, coins, "money_dialog_title_purchased", "money_dialog_content_purchased",
                                  [owner, coins] {
                                      // Looked up when the dialog closes, not when it opens,
                                      // because the game screen may have changed by then. Without
                                      // an active coin layer there is simply no flight.
                                      engine::Node* layer = owner->GameScreen ? owner->GameScreen->FindChild("CoinLayer") : nullptr;
                                      auto* flight = layer && layer->ActiveInHierarchy() ? layer->GetComponent<MoneyAnimView>() : nullptr;
                                      if (flight) flight->AddCoins(coins, [] {});
                                  });
    };
    deps.Analytics = context.Analytics() ? &context.Analytics()->Analytics() : nullptr;
    deps.Games = context.Platform().Games.get();
    engine::Runtime* runtime = services.Runtime;
    ::MainThreadDispatcher* dispatcher = context.MainThreadDispatcher;
    // Prefers the main thread dispatcher, then the runtime's own; with neither, the action runs at
    // once on the calling thread.
    deps.Post = [dispatcher, runtime](std::function<void()> action) {
        if (dispatcher) dispatcher->Enqueue(std::move(action));
        else if (runtime) runtime->Dispatcher().Enqueue(std::move(action));
        else action();
    };
    _purchases = std::make_unique<PurchasesController>(std::move(deps));

    PromoActionController::Deps promo;
    promo.Storage = context.saveStateStorage();
    promo.Config = context.remoteConfig() ? context.remoteConfig()->PromoConfigState() : nullptr;
    promo.Purchases = _purchases.get();
    promo.Save = context.SaveManager();
    // Captures the services by reference, so they must outlive the promotion controller and the
    // badge, which reads the same clock.
    promo.Now = [&services] { return services.Clock.Now(); };
    ManagerSingletons* ctx = &context;
    promo.CurrentModeShowed = [ctx] { return ctx->SaveManager()->IsShowedMode(ctx->Modes().CurrentMode()); };
    _promo = std::make_unique<PromoActionController>(std::move(promo));
    PurchasesController* purchases = _purchases.get();
    _promo->ShowPromoDialog = [dialogs, purchases](const PromoDialogViewModel& model) {
        if (dialogs && model.Item) PromoDialog::Open(*dialogs, *purchases, model, {}, {});
    };

    if (dialogs) {
        PromoActionController* promoController = _promo.get();
        dialogs->BuyMoneyOpener = [dialogs, purchases, promoController, ctx](
                                      int place, std::function<void()> success, std::function<void()> close,
                                      std::function<void()> eventClose) -> PlainDialog& {
            // The order is fixed: Bind supplies the purchases that SetUp subscribes to, and SetUp
            // fills and sizes the rows before Show.
            auto& d = dialogs->CreateDialog<BuyMoneyController>(BuyMoneyController::Template(*ctx));
            d.Bind(*purchases, promoController);
            d.SetUp(place, std::move(success), std::move(close), std::move(eventClose));
            d.Show();
            return d;
        };
    }
    // Built after _promo, which it receives by reference. A main screen that does not exist yet at
    // this point gets no badge.
    if (context.MainScreen)
        _badge = &PromoTimerController::Build(*context.MainScreen, context.Ui(), *_promo,
                                              [&services] { return services.Clock.Now(); });
}

// Opens the promotion dialog when there is an offer and the shop otherwise. When neither can open,
// onClose runs at once so that a waiting caller can go on.
void CoinStore::ShowOffer(std::function<void()> onSuccess, std::function<void()> onClose) {
    DialogController* dialogs = _context ? _context->DialogController : nullptr;
    if (!dialogs || !_purchases) {
        if (onClose) onClose();
        return;
    }
    PromoDialogViewModel model = _promo ? _promo->ShowOfferModel() : PromoDialogViewModel{};
    if (model.Item) {
        PromoDialog::Open(*dialogs, *_purchases, model, std::move(onSuccess), std::move(onClose));
        return;
    }
    // No offer to make: the shop itself, which ends as its close action says.
    auto done = std::make_shared<bool>(false);
    auto succeeded = [done, onSuccess] {
        *done = true;
        if (onSuccess) onSuccess();
    };
    dialogs->ShowBuyMoneyDialog(BuyMoneyController::HeaderMoneyOnClick, succeeded, {}, [done, onClose] {
        if (!*done && onClose) onClose();
    });
}

// Answers false until Install has created the promotion controller.
bool CoinStore::OnLevelStart(bool isTutorialPack) { return _promo && _promo->OnLevelStart(isTutorialPack); }

bool CoinStore::IsOfferLive() const { return _promo && _promo->IsActionAvailable(); }

void CoinStore::ShowLiveOffer() {
    DialogController* dialogs = _context ? _context->DialogController : nullptr;
    // IsOfferLive also covers a null _promo, so it has to stand before the State call. Unlike
    // ShowOffer, this neither falls back to the shop nor reports back to its caller.
    if (!dialogs || !_purchases || !IsOfferLive() || !_promo->State().CurrentAction) return;
    PromoDialogViewModel model = _promo->ModelOf(*_promo->State().CurrentAction);
    if (model.Item) PromoDialog::Open(*dialogs, *_purchases, model, {}, {});
}
