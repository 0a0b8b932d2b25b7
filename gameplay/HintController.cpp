/*
 * Sells and applies letter hints, and assembles the game screen's smaller pieces around them. A
 * coin hint checks the row and the balance, takes the coins, then goes through the same unpaid
 * step that the video hint uses: the answer row names a slot and the letter grid moves a tile
 * there. Click and spending records follow at the end. Part() needs the level flow's controller on
 * the game screen already; it creates the pieces, hands them pointers to each other and binds
 * them, while Init waits for the context's service installers.
 */
#include "gameplay/HintController.h"

#include "ads/AdsManager.h"
#include "ads/AppodealGameController.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticClickHintCoins.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "analytics/EventAnalyticSpentCoins.h"
#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "economy/BeggarService.h"
#include "economy/RatePrompt.h"
#include "engine/Runtime.h"
#include "gameplay/Answer.h"
#include "gameplay/Chars.h"
#include "gameplay/GameController.h"
#include "gameplay/GameStateListener.h"
#include "model/Setting.h"
#include "packs/ConnectingController.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "ui/DialogController.h"
#include "ui/ICoinShop.h"
#include "ui/IPlayService.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"

namespace {
const char* StuckDialogPlace = "stuckDialog";
}

HintController::HintController() = default;
HintController::~HintController() = default;

// The fallback manager is made on the first call that needs it and then kept, so callers get a
// reference and need no null check. A manager given later through SetAds takes precedence over it.
AdsManager& HintController::Ads() {
    if (_ads) return *_ads;
    if (!_noAds) _noAds = std::make_unique<AdsManager>();
    return *_noAds;
}

void HintController::Init() {
    // Clearing first lets Init run again without doubling the handlers.
    _subscriptions.Clear();
    if (!managerSingletons) return;
    if (RemoteConfig* remote = managerSingletons->remoteConfig()) {
        auto take = [this, remote] {
            // A number outside the range leaves the mode in force, so no cast yields a mode that
            // does not exist.
            const int mode = remote->HintMode();
            if (mode >= 0 && mode < RemoteConfig::HintModeCount) _currentHintMode = static_cast<HintMode>(mode);
        };
        // Taken once by hand, because values that are already there would otherwise go unused
        // until the next update event.
        take();
        _subscriptions += remote->OnConfigUpdated.Subscribe(take);
    }
    if (gameController) {
        // The flow counts a level with restored letters as helped; it also forgets on clearing.
        _subscriptions += gameController->OnGameStart.Subscribe([this] { IsUseHint = gameController->IsUseHint; });
        _subscriptions += gameController->OnLevelInited.Subscribe([this] { IsUseHint = gameController->IsUseHint; });
    }
}

// Both copies have to be cleared: the handlers set up in Init copy the flow's flag back into this
// one, so clearing only this one would let the old value return.
void HintController::ResetUseHint() {
    IsUseHint = false;
    if (gameController) gameController->IsUseHint = false;
}

std::string HintController::PlaceName(bool fromStuckDialog) const {
    if (fromStuckDialog) return StuckDialogPlace;
    if (!gameController) return AnalyticKeys::PlaceUsual;
    return gameController->IsTutorialPack ? AnalyticKeys::PlaceTutorial
           : gameController->IsEventPack() ? AnalyticKeys::PlaceEvent
                                           : AnalyticKeys::PlaceUsual;
}

// UseHintCoin puts the flag back to true both when it skips the sound and when the row is already
// full, so the next coin hint is heard again.
void HintController::UseHintCoinNoSound() {
    _soundHint = false;
    UseHintCoin(true);
}

void HintController::UseHintCoin(bool isNoSound) {
    // Raised before any check, so listeners also hear of requests that end without a letter.
    OnInitGameHint.Invoke();
    if (!gameController || !managerSingletons || !gameController->AnswerController) return;
    GameController& flow = *gameController;
    SaveManager& save = *managerSingletons->SaveManager();
    const int price = managerSingletons->Setting ? managerSingletons->Setting->priceUseAHint : 10;
    // Whether the balance covered the hint when it was asked for (the record is built after
    // the coins have gone).
    const bool enoughCoins = save.MoneyAmount() >= price;
    bool spent = false;
    bool moving = false;
    if (!flow.AnswerController->WordCollected()) {
        if (_soundHint) {
            if (managerSingletons->Sounds) managerSingletons->Sounds->BuyOnClick();
        } else {
            _soundHint = true;
        }
        // With a price of 10, a balance of 25 drops to 15 and the hint is applied; a balance of 9
        // opens the offer instead. In the tutorial pack a balance of 0 is enough and nothing is
        // deducted.
        if (save.MoneyAmount() >= price || flow.IsTutorialPack) {
            if (!flow.IsTutorialPack) {
                MoneyManager& money = *managerSingletons->Money();
                money.SetMoney(static_cast<int64_t>(money.Money()) - price);
                spent = true;
            }
            moving = UseAHintHandler(false, false);
        } else {
            // The tap's lock is released before the offer opens, so the offer does not come up
            // under it.
            flow.Sequence.NotPressed();
            if (ShowOffer) ShowOffer();
        }
    } else {
        _soundHint = true;
    }
    // A tile on its way into the row releases the screen's lock when it lands; otherwise the
    // lock of the tap goes now.
    if (!moving) flow.Sequence.NotPressed();
    // A request that passed the null checks counts as a click whether or not a letter came of it.
    // The spending record is sent only when coins were taken, so tutorial hints leave none.
    TrackClick(isNoSound, enoughCoins);
    if (spent) TrackSpent(isNoSound, price);
}

// A negative slot from the answer row means there is nothing to move. The hint flags are set and
// OnUseGameHint is raised even then, so only the return value tells whether a tile is on its way;
// UseHintCoin relies on it to decide who releases the screen's lock.
bool HintController::UseAHintHandler(bool durationMoment, bool sound) {
    if (!gameController || !gameController->AnswerController || !gameController->CharController) return false;
    GameController& flow = *gameController;
    if (flow.IsTutorialPack) IsClickHint = true;
    const int slot = flow.AnswerController->ResetAndCurrentNotBlockPosition(static_cast<int>(_currentHintMode));
    if (slot >= 0) flow.CharController->OnClickChar(slot, durationMoment, sound);
    IsUseHint = true;
    // The flow's copy must be set as well, since this controller's flag is refreshed from it at
    // game start and level set-up.
    flow.IsUseHint = true;
    OnUseGameHint.Invoke();
    return slot >= 0;
}

void HintController::TrackClick(bool isNoSound, bool enoughCoins) {
    AnalyticsController* analytics = managerSingletons->Analytics();
    if (!analytics) return;
    const LevelAnalyticInfo level = gameController->AnalyticsLevel();
    analytics->Analytics().TrackEvent(
        EventAnalyticClickHintCoins(enoughCoins, level, isNoSound ? StuckDialogPlace : "game"));
}

// Here isNoSound doubles as the mark of the stuck dialog. The place is a plain string for the
// dialog and a map with one entry for the game screen, so readers of the record meet two shapes.
void HintController::TrackSpent(bool isNoSound, int price) {
    AnalyticsController* analytics = managerSingletons->Analytics();
    if (!analytics) return;
    // From the stuck dialog the place is the dialog's name, otherwise the game place.
    AnalyticValue place = std::string(StuckDialogPlace);
    if (!isNoSound) place = AnalyticMap{{AnalyticKeys::GamePlaceKey, PlaceName(false)}};
    analytics->Analytics().TrackEvent(
        EventAnalyticSpentCoins(AnalyticKeys::SinkCoins, AnalyticKeys::LetterHintUse, price, std::move(place)));
    // The same spending goes out a second time as a resource record; sink, item and price have to
    // match the event above.
    analytics->Analytics().TrackResource(
        EventAnalyticResourceCoins(true, AnalyticKeys::SinkCoins, AnalyticKeys::LetterHintUse, price));
}

// --- the game part ------------------------------------------------------------------------

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "gameplay/ButtonHint.h"
#include "gameplay/ButtonPanelView.h"
#include "gameplay/ContinueButtonController.h"
#include "gameplay/ContinueView.h"
#include "gameplay/GameButtonController.h"
#include "gameplay/GameDialogController.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintAdButtonController.h"
#include "gameplay/PraiseView.h"
#include "gameplay/SkipRewardButtonView.h"
#include "platform/PlatformServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
constexpr float ButtonWidth = 160;
constexpr float ButtonHeight = 96;

engine::Button* SmallButton(engine::Node& panel, UiBuilder& ui, const std::string& name, const std::string& text,
                            int fill, float x) {
    engine::Node& node = ui.TextButton(panel, name, text, fill, P::Surface, {ButtonWidth, ButtonHeight});
    node.Place({0.5f, 0.5f}, {x, 0}, {ButtonWidth, ButtonHeight});
    if (engine::Node* label = node.FindChild("Label")) {
        // The label is centred in the button and smaller than it, 148 by 88 inside 160 by 96,
        // which leaves 6 units at each side and 4 above and below.
        label->Place({0.5f, 0.5f}, {0, 0}, {ButtonWidth - 12, ButtonHeight - 8});
        auto* t = label->GetComponent<engine::Text>();
        t->SetFontSize(UiBuilder::Caption);
        t->SetWrap(true);
        t->SetBestFit(true, 22); // long words of ru and de need a little room in the narrow buttons
    }
    return node.GetComponent<engine::Button>();
}
} // namespace

// Each piece gets its fields before its Bind call, because Bind subscribes through those pointers
// and skips the ones that are null. Keep that order when adding a piece.
GamePart HintController::Part() {
    return GamePart{"Hints", [](GamePartScene& scene) {
        ManagerSingletons& context = scene.Context;
        // The level flow's part put its controller on the game screen.
        auto* flow = scene.GameScreen.GetComponent<GameController>();
        // Without the flow nothing here is built, so this part has to run after the level flow's
        // part.
        if (!flow) return;
        UiBuilder& ui = context.Ui();
        engine::Node& game = scene.GameScreen;
        // Callbacks stored below keep this pointer after the function has returned, so the context
        // must outlive them.
        ManagerSingletons* ctx = &context;
        auto text = [ctx](const char* key) { return GameScreenBuilder::Text(*ctx, key); };

        // The hints and the advertising seam.
        engine::Node& root = game.AddChild("Hints");
        auto& hints = root.AddComponent<HintController>();
        hints.gameController = flow;
        hints.managerSingletons = &context;
        AdsManager* ads = nullptr;
        if (engine::Node* adsNode = scene.SceneRoot.FindChild("Advertising")) ads = adsNode->GetComponent<AdsManager>();
        // This may be null; Ads() then answers with its own fallback manager, and the banner and
        // interstitial wiring below is left out.
        hints.SetAds(ads);
        if (ads) {
            // The banner from a level's start until the player leaves the game screen, and the
            // interstitial when the player continues after a solved level.
            auto& gameAds = flow->GetNode().AddComponent<AppodealGameController>();
            gameAds.Bind(*ads, flow->OnLevelInited, flow->OnGameBack, flow->OnNextGame);
            gameAds.SetBody(game, {"Picture", "Progress", "Answer", "Chars", "Buttons"});
            // A rewarded video watched to its end counts for the games service's achievement.
            ads->FinishRewardVideo.SubscribeForever([ctx] {
                if (IPlayService* play = ctx->PlayService()) play->ReportAchievement(AchievementRole::RewardedWatched);
            });
        }
        // The promotions' shop comes first when there is one. Otherwise the store dialog opens,
        // but not on top of a dialog that is already open.
        hints.ShowOffer = [ctx] {
            if (ICoinShop* shop = ctx->CoinShop()) {
                shop->ShowOffer({}, {});
                return;
            }
            DialogController* dialogs = ctx->DialogController;
            if (!dialogs || dialogs->IsDialogOpened()) return;
            dialogs->ShowBuyMoneyDialog(0, {}, [dialogs] { dialogs->TrackDialog("shop", "", false); }, {});
        };

        // The promotions' check when a level has been set up.
        flow->OnLevelInited.SubscribeForever([ctx, flow] {
            if (ICoinShop* shop = ctx->CoinShop()) shop->OnLevelStart(flow->IsTutorialPack);
        });

        // The bottom buttons.
        engine::Node* panel = game.FindChild("Buttons");
        if (!panel) panel = &game.AddChild("Buttons");
        auto& panelView = panel->AddComponent<ButtonPanelView>();
        panelView.group = &panel->AddComponent<engine::CanvasGroup>(1.f);
        panelView.Bind(*flow);
        // One step is 160 + 13 = 173, so the four buttons sit at -259.5, -86.5, 86.5 and 259.5,
        // evenly around the panel's centre.
        const float step = ButtonWidth + 13;
        auto& buttons = panel->AddComponent<GameButtonController>();
        buttons.gameController = flow;
        buttons.hintController = &hints;
        buttons.managerSingletons = &context;
        ManagerSingletons* reportsTo = &context;
        buttons.ReportShareAchievement = [reportsTo] {
            if (IPlayService* play = reportsTo->PlayService()) play->ReportAchievement(AchievementRole::AskFriends);
        };
        ButtonHint& coin = ButtonHint::Build(*panel, ui, text("game_button_hint"), {ButtonWidth, ButtonHeight});
        coin.GetNode().Place({0.5f, 0.5f}, {-1.5f * step, 0}, {ButtonWidth, ButtonHeight});
        buttons.buttonHintCoin = &coin;
        engine::Button* video = SmallButton(*panel, ui, "Video", text("game_button_video"), P::Success, -0.5f * step);
        buttons.buttonShuffle = SmallButton(*panel, ui, "Shuffle", text("game_button_shuffle"), P::Primary, 0.5f * step);
        buttons.buttonAskFriends =
            SmallButton(*panel, ui, "AskFriends", text("game_button_ask_friends"), P::Info, 1.5f * step);
        buttons.buttonVideo = video;
        // The video button is not in this list; its interactable state is set by
        // HintAdButtonController, which checks it at every fixed step.
        buttons.buttonsBottom = {coin.button, buttons.buttonShuffle, buttons.buttonAskFriends};
        buttons.Bind();
        scene.AddInitialized(buttons);

        auto& videoHint = video->GetNode().AddComponent<HintAdButtonController>();
        videoHint.gameController = flow;
        videoHint.hintController = &hints;
        videoHint.managerSingletons = &context;
        videoHint.button = video;
        videoHint.image = video->GetNode().GetComponent<engine::Image>();
        videoHint.availableColor = ui.Color(P::Success);
        videoHint.unavailableColor = ui.Color(P::Frame);
        if (engine::Node* label = video->GetNode().FindChild("Label")) videoHint.label = label->GetComponent<engine::Text>();
        // Read before Bind, which paints the button as unavailable: read afterwards, this would
        // pick up the muted colour as the normal one.
        if (videoHint.label) videoHint.labelColor = videoHint.label->GetColor();
        videoHint.unavailableLabelColor = ui.Color(P::TextMuted);
        videoHint.Bind();

        // The stuck dialog and the level-start checks.
        auto& stuck = root.AddComponent<GameDialogController>();
        stuck.gameController = flow;
        stuck.hintController = &hints;
        stuck.hintAdButton = &videoHint;
        stuck.gameButtons = &buttons;
        stuck.managerSingletons = &context;
        stuck.Bind();

        // The rate prompt: told of solved levels and of the level-complete interstitial, and
        // asked when a level has been set up (once the internet is known to be reachable).
        RatePrompt* prompt = nullptr;
        if (engine::Node* promptNode = scene.SceneRoot.FindChild("RatePrompt")) prompt = promptNode->GetComponent<RatePrompt>();
        if (prompt) {
            stuck.CanShowRatePrompt = [prompt] { return prompt->Service() && prompt->Service()->CanShowBeggar(); };
            stuck.ShowRatePrompt = [prompt](std::function<void()> closed) { prompt->Show(std::move(closed)); };
            // Shared with the callback below, which keeps the checker alive after this function
            // returns.
            auto connection = std::make_shared<ConnectingController>(
                context.Runtime().Web(), context.Settings().ConnectivityProbeUrl, context.Settings().WebTimeoutSeconds);
            stuck.CheckConnection = [connection](std::function<void(bool)> answer) {
                connection->IsConnectionInternet(std::move(answer));
            };
        }

        // The continue button's bonus form and its skip button.
        if (engine::Node* proceed = game.FindChild("Continue"))
            if (auto* view = proceed->GetComponent<ContinueView>()) {
                auto& bonus = proceed->AddComponent<ContinueButtonController>();
                bonus.continueView = view;
                bonus.gameController = flow;
                bonus.hintController = &hints;
                bonus.managerSingletons = &context;
                engine::Node& skip = ui.TextButton(game, "Skip", "", P::Frame, P::TextDark, {240, 88});
                const engine::Vec2 at = proceed->AnchoredPosition();
                // The offset goes down by the continue button's full height plus a gap of 24: from
                // y = 0 and a height of 100 it comes to -124.
                skip.Place(proceed->AnchorMin(), {at.x, at.y - proceed->Size().y - 24}, {240, 88}, {0.5f, 1});
                auto& skipView = skip.AddComponent<SkipRewardButtonView>();
                skipView.animDelay = view->showDelay + 1.f; // once the continue button has grown in
                skipView.Wire(skip);
                bonus.skipButton = &skip;
                bonus.Bind();
            }

        // The praise banner of a solved word, kept close to the answer's letters.
        PraiseView& praise = PraiseView::Build(game, ui);
        praise.Bind(*flow, context);
        auto& praisePosition = praise.GetNode().AddComponent<PraisePositionController>();
        praisePosition.SetToReposition({&praise.GetNode()});
        praisePosition.Bind(*flow);

        // The rate-prompt relay.
        auto& rateRelay = root.AddComponent<GameStateListener>();
        rateRelay.gameController = flow;
        if (prompt) {
            // The solved level is reported before the question is asked, so the answer already
            // takes in that report. The running count passed in is not used, and without a service
            // the answer is no.
            rateRelay.CompleteLevel = [prompt](int) {
                BeggarService* service = prompt->Service();
                if (!service) return false;
                service->OnCompleteLevel();
                return service->CanShowBeggar();
            };
            rateRelay.ShowInterstitial = [prompt] {
                if (BeggarService* service = prompt->Service()) service->OnShowInterstitial();
            };
        }
        if (ads) rateRelay.ListenInterstitial(ads->OnShowInterstitial);
        rateRelay.Bind();

        // The remote values exist once the context is set up.
        HintController* hintsPtr = &hints;
        // Run any earlier, Init could find no remote values and would then never subscribe to
        // their updates.
        context.AddServiceInstaller([hintsPtr](ManagerSingletons&) { hintsPtr->Init(); });
    }};
}
