/*
 * Joins the weekly event controller and the stage rewards to the main and game screens. Binding
 * makes only the reward table and a factory; the factory, run when the main screen asks for its
 * weekly pack, builds the controller and then hooks up views, downloads, taps, remote values and
 * the level flow. From then on control arrives through callbacks, which ask the controller for its
 * present state instead of keeping copies. Old packs wait in a queue that moves on when its front
 * pack has downloaded. The card's texts are renewed by events and by a timer in the frame update.
 */
#include "events/WeeklyEventPart.h"

#include <cctype>

#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "config/RemoteConfig.h"
#include "economy/MoneyAnimView.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "events/EventProgressView.h"
#include "events/EventPromotionView.h"
#include "events/StageRewardController.h"
#include "events/TimeFormatter.h"
#include "events/WeeklyEventController.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/PraiseView.h"
#include "localization/LanguageManager.h"
#include "model/Setting.h"
#include "packs/MainController.h"
#include "packs/Pack.h"
#include "packs/PackManager.h"
#include "packs/PacksManager.h"
#include "packs/PackView.h"
#include "packs/ProgressController.h"
#include "packs/ScrollPackController.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "ui/AppServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
// Set by Bind and cleared by the destructor, so script commands can reach the part without holding
// a pointer to it.
WeeklyEventPart* g_current = nullptr;
constexpr double CardRefreshSeconds = 5;

// Builds the text key of a mode by lower-casing its name: a name "Vacuum" gives
// "event_mode_vacuum". The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string ModeKey(GameModeController::GameMode mode) {
    std::string name(GameModeController::Name(mode));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "event_mode_" + name;
}
} // namespace

WeeklyEventPart* WeeklyEventPart::Current() { return g_current; }

WeeklyEventPart::~WeeklyEventPart() {
    // Bind of another part may have taken over the pointer already, so only the part still
    // registered clears it.
    if (g_current == this) g_current = nullptr;
}

void WeeklyEventPart::RegisterScriptCommands(engine::ScriptRunner& runner) {
    // The returned string is the error shown for the command; empty means it succeeded.
    runner.AddSetter("event.week", [](const std::string& value) -> std::string {
        WeeklyEventPart* part = Current();
        if (!part || !part->_event) return "the weekly event is not up yet";
        if (value == "on") part->_event->EnableDebugWeek();
        else if (value == "next") part->_event->NextDebugWeek();
        else if (value == "off") part->_event->DisableDebugWeek();
        else return "event.week takes on, next or off";
        // The debug week changes the time the countdown is reckoned from, so both displays are
        // renewed at once instead of waiting for the timer.
        part->RefreshCard();
        part->RefreshPromotion();
        return "";
    });
}

GamePart WeeklyEventPart::Part() {
    return GamePart{"weekly event", [](GamePartScene& scene) {
                        auto* main = scene.MainScreen.GetComponent<MainController>();
                        // The main controller is required, while flow and builder may be null: the
                        // factory checks each before use.
                        if (!main) return;
                        auto* flow = scene.GameScreen.GetComponent<GameController>();
                        auto* builder = scene.GameScreen.GetComponent<GameScreenBuilder>();
                        auto& part = scene.MainScreen.AddComponent<WeeklyEventPart>();
                        part.Bind(scene.Context, *main, flow, builder);
                        if (engine::Node* praiseNode = scene.GameScreen.FindChild("Praise"))
                            if (auto* praise = praiseNode->GetComponent<PraiseView>()) {
                                WeeklyEventPart* p = &part;
                                praise->IsStageReward = [p](int level) {
                                    // Checked at each call, since the cheer needs both the reward
                                    // table and a level flow to name the level's pack.
                                    if (!p->_stageRewards || !p->_flow) return false;
                                    return p->_stageRewards->StageReward(level, p->_flow->IsEventPack(), p->_flow->IsReusingPack())
                                        .has_value();
                                };
                            }
                    }};
}

void WeeklyEventPart::Bind(ManagerSingletons& context, MainController& main, GameController* flow,
                           GameScreenBuilder* gameScreen) {
    g_current = this;
    _context = &context;
    _main = &main;
    _flow = flow;
    // Made here and not in the factory because the factory reads its milestones. It starts with
    // the settings' table, which remote values replace later.
    _stageRewards = std::make_unique<StageRewardController>(context.Setting->stageRewards);

    // Runs later than Bind, when the pack is asked for. Everything that needs the controller is
    // set up inside, after the controller exists.
    main.MakeWeeklyPack = [this, gameScreen](PacksManager&) -> std::shared_ptr<Pack> {
        ::ManagerSingletons& ctx = *_context;
        // The coin flight is made by a service installer of the context: it exists by now.
        _coins = gameScreen ? gameScreen->MoneyAnim() : nullptr;
        // This is the one place that leads to PayStageReward: without a coin flight there is no
        // subscription and no bonus is paid.
        if (_coins) _subscriptions += _coins->OnAnimSuccess.Subscribe([this] { PayStageReward(); });
        WeeklyEventController::Options options;
        options.Save = ctx.SaveManager();
        options.Clock = ctx.Services().Clock;
        options.Random = &ctx.SharedRandom();
        options.Settings = &ctx.Setting->gameSettings;
        options.Views = _main->Lists();
        // An unreadable file gives an empty template text instead of stopping the setup.
        options.TemplateText = engine::Files::ReadFile(engine::Files::JoinPath(engine::Files::ResourcesDir(),
                                                                               "weeklyConfigTemp.json"))
                                   .value_or("");
        // The constructor already installs the week's pack, before OnInstalled is assigned below.
        // That first installation therefore refreshes nothing here, and the card gets its texts
        // from the timer set at the end of this function.
        _event = std::make_unique<WeeklyEventController>(std::move(options));
        _event->OnInstalled = [this] {
            RefreshCard();
            RefreshPromotion();
        };
        if (engine::Node* panel = _main->GetNode().Find("Progress/Panel")) {
            _progress = &EventProgressView::Build(*panel, ctx.Ui());
            _progress->SetMilestones(_stageRewards->Milestones(), ctx.LocaleString("level_text"));
            _promotion = &EventPromotionView::Build(*panel, ctx.Ui(), ctx);
            // The view callbacks borrow this raw pointer and use it at each refresh, so the
            // controller must outlive them.
            WeeklyEventController* event = _event.get();
            _promotion->TimeLeft = [event] { return event->TimeManager().TimeLeft(); };
            _promotion->ModeKey = [event] { return ModeKey(event->EventMode()); };
            _progress->SetPromotionBlock(&_promotion->GetNode());
            // A closing panel takes the event's views with it.
            if (auto* panelController = panel->GetComponentInParent<ProgressController>())
                _subscriptions += panelController->OnOwnPackClick.Subscribe([this](Pack* pack) {
                    if (!pack) ShowProgress(false);
                });
        }
        if (PackManager* downloads = _main->Downloads())
            _subscriptions += downloads->OnLoadDone.Subscribe([this](const std::string& id) {
                // The event hears of every finished download, whoever started it. The queue moves
                // only when the id is that of its front pack, so an unrelated download can't skip
                // an entry.
                if (_event) _event->CheckNextLoading(id);
                if (!_refreshQueue.empty() && _refreshQueue.front().name == id) {
                    _refreshQueue.erase(_refreshQueue.begin());
                    RefreshNextOldPack();
                }
            });
        // Event packs with a newer archive come down one after another, each with the main
        // screen's download dialog (so at most one dialog is open).
        _event->RefreshOldPacks = [this](std::vector<LoadEventJson::PackInfo> packs) {
            // A new list replaces what was still waiting; it is not appended.
            _refreshQueue = std::move(packs);
            RefreshNextOldPack();
        };
        if (ScrollPackController* lists = _main->Lists())
            _subscriptions += lists->OnClickPack.Subscribe([this](bool owned, const std::string& id) {
                // The week is decided again before the comparison below, because CheckUpdate may
                // put another pack in place. The panel then opens only if the tapped id is still
                // the event's pack.
                if (owned && _event && _event->IsEventPack(id) && _event->TimeManager().IsNextWeek()) _event->CheckUpdate();
                ShowProgress(_event && _event->WeeklyPack() && _event->WeeklyPack()->Id() == id);
            });
        if (::RemoteConfig* remote = ctx.remoteConfig())
            _subscriptions += remote->OnConfigUpdated.Subscribe([this, remote] {
                // The table is swapped inside the existing object, so the praise banner's check
                // sees the new bonuses without being bound again.
                if (_stageRewards) _stageRewards->SetTable(remote->EventReward());
                if (_event) _event->CheckRemoteConfig(remote->EventConfig());
            });
        // Back from the background, the countdowns say how much is left now.
        _subscriptions += ctx.Runtime().OnPause.Subscribe([this](bool background) {
            // Only the return to the foreground matters; going to the background leaves the texts
            // alone.
            if (background) return;
            RefreshCard();
            RefreshPromotion();
        });
        if (::LanguageManager* languages = ctx.LanguageManager())
            _subscriptions += languages->OnCurrentLanguageChange.Subscribe([this] {
                // The mode name and countdown format are looked up at refresh time, so refreshing
                // is enough to change their language.
                RefreshCard();
                RefreshPromotion();
            });
        if (_flow) {
            GameController* flowPtr = _flow;
            ::ManagerSingletons* ctxPtr = &ctx;
            // A finished event pack counts in the player's profile.
            _subscriptions += _flow->OnPackDone.Subscribe([flowPtr, ctxPtr] {
                if (!flowPtr->IsEventPack()) return;
                if (AnalyticsController* analytics = ctxPtr->Analytics())
                    analytics->Analytics().TrackProfile(AnalyticEventPlayer(
                        AnalyticKeys::CompletePacksEvent, AnalyticKeys::AppMetrica, int64_t{1}, AnalyticEventPlayer::AttributeType::Counter));
            });
            // The flow gets functions, not values, so a week installed later is seen without
            // calling SetEventController again.
            WeeklyEventController* event = _event.get();
            GameController::EventSource source;
            source.CurrentPackId = [event] { return event->WeeklyPack() ? event->WeeklyPack()->Id() : std::string(); };
            source.EventMode = [event] { return event->EventMode(); };
            source.IsRandomPack = [event] { return event->IsRandomPack(); };
            source.PlanLevel = [event](int n) -> std::optional<std::pair<Level, std::string>> {
                auto level = event->GetRandomLevel(n);
                auto pack = event->GetRandomPackId(n);
                // A plan level is usable only with its source pack. For n = 5 the pair is the
                // level renumbered 5 and the id of the pack it came from; if either is absent,
                // there is no level.
                if (!level || !pack) return std::nullopt;
                return std::pair{*level, *pack};
            };
            source.IsEventPack = [event](const std::string& id) { return event->IsEventPack(id); };
            source.TimeLeft = [event] { return event->TimeManager().TimeLeft(); };
            _flow->SetEventController(std::move(source));
            // The event pack is not in the catalogue: the level flow's header takes its title
            // and icon from the event's own pack; other packs are looked up as before.
            std::function<std::optional<GameController::PackInfo>(const std::string&)> before = _flow->FindPack;
            // The former lookup is captured by value, since this assignment overwrites it and
            // calls for other ids must still reach it. With no former lookup, those ids give
            // nothing.
            _flow->FindPack = [event, before](const std::string& id) -> std::optional<GameController::PackInfo> {
                if (const auto& pack = event->WeeklyPack(); pack && pack->Id() == id)
                    return GameController::PackInfo{id, pack->Title(), pack->UrlIcon(), pack->UrlPromo()};
                return before ? before(id) : std::nullopt;
            };
        }
        // Brings the first timed refresh one second from now instead of a full period.
        _nextRefresh = 1;
        return _event->WeeklyPack();
    };
}

void WeeklyEventPart::ShowProgress(bool shown) {
    if (!_progress) return;
    _progress->Show(shown);
    if (!shown || !_event || !_context) return;
    SaveManager& save = *_context->SaveManager();
    // Showing requires an installed weekly pack, as it is dereferenced unchecked; the tap handler
    // compares its id first.
    const std::string id = _event->WeeklyPack()->Id();
    // A repeated passage has every level behind it.
    _progress->UpdateView(save.ActivityCurrentLevelPackRepeatedPassage(id) ? EventProgressView::Levels
                                                                           : save.GetCurrentLevelPack(id));
}

// Starts the front entry's download but leaves it queued; the download handler removes it and
// calls here again. With A and B waiting, B starts only once A is done.
void WeeklyEventPart::RefreshNextOldPack() {
    if (_refreshQueue.empty() || !_event || !_main || !_context) return;
    const LoadEventJson::PackInfo& entry = _refreshQueue.front();
    // The download needs only the pack's id and address; the week's own pack is flagged so
    // its card offers the download again should this one fail.
    if (const auto& weekly = _event->WeeklyPack(); weekly && weekly->Id() == entry.name) {
        weekly->SetNotLoad(true);
        _main->LoadPack(*weekly);
        return;
    }
    // The template fills the remaining catalogue fields; only id, address and version come from
    // the queued entry.
    Pack::Info info = _event->Loader().Template();
    info.Id = entry.name;
    info.UrlZip = entry.url;
    info.Version = entry.version;
    Pack pack(info, *_context->SaveManager(), nullptr);
    _main->LoadPack(pack);
}

void WeeklyEventPart::PayStageReward() {
    if (!_flow || !_stageRewards || !_context) return;
    const std::optional<int> value =
        _stageRewards->StageReward(_flow->LevelNumber, _flow->IsEventPack(), _flow->IsReusingPack());
    if (!value) return;
    ::ManagerSingletons& ctx = *_context;
    // Two amounts are in play: the wallet and the analytics take the converted coins, while the
    // flight is given the unconverted bonus value.
    const int coins = StageRewardController::Coins(*value, ctx.Setting->starToMoney);
    // Credited now: the flight only shows it, so a kill mid-flight loses nothing.
    if (::MoneyManager* money = ctx.Money()) money->SetMoney(static_cast<int64_t>(money->Money()) + coins);
    // The callback is empty because the money has been credited already; adding it there would pay
    // twice.
    if (_coins) _coins->AddCoins(*value, [] {});
    if (AnalyticsController* analytics = ctx.Analytics()) {
        // The tutorial is tested first, so it wins if a pack counts as both tutorial and event.
        const char* place = _flow->IsTutorialPack ? AnalyticKeys::PlaceTutorial
                            : _flow->IsEventPack() ? AnalyticKeys::PlaceEvent
                                                   : AnalyticKeys::PlaceUsual;
        analytics->Analytics().TrackEvent(
            EventAnalyticEarnCoins(AnalyticKeys::CoreGameplay, AnalyticKeys::StageReward, coins, std::string(place)));
        analytics->Analytics().TrackResource(
            EventAnalyticResourceCoins(false, AnalyticKeys::CoreGameplay, AnalyticKeys::StageReward, coins));
    }
}

void WeeklyEventPart::RefreshCard() {
    if (!_event || !_context) return;
    const std::shared_ptr<Pack>& pack = _event->WeeklyPack();
    // A pack without a card yet is simply skipped; a later refresh fills it in.
    if (!pack || !pack->View() || !pack->View()->Face) return;
    engine::Node& face = *pack->View()->Face;
    ::ManagerSingletons& ctx = *_context;
    UiBuilder& ui = ctx.Ui();
    // The timer stands for both badges, which are built together. A card that lacks them gets them
    // on its first refresh, and later ones only change the texts.
    engine::Node* timer = face.Find("EventBadge/EventTimer");
    if (!timer) {
        engine::Node& badge = ui.Card(face, "EventBadge", P::Accent, 18);
        badge.Place({1, 1}, {-12, -12}, {96, 44}, {1, 1});
        timer = &ui.Label(badge, "EventTimer", "", UiBuilder::Caption, P::Surface, true);
        timer->Place({0, 0}, {0, 0}, {96, 44}, {0, 0});
        // The mode's name runs up to the timer: the longest names ("Quebra-cabeça") need the room.
        engine::Node& modeBadge = ui.Card(face, "EventModeBadge", P::Primary, 18);
        modeBadge.Place({0, 1}, {12, -12}, {168, 44}, {0, 1});
        engine::Node& mode = ui.Label(modeBadge, "EventMode", "", UiBuilder::Caption, P::Surface, true);
        // The label leaves six units on either side of the badge: 6 + 156 + 6 = 168.
        mode.Place({0, 0}, {6, 0}, {156, 44}, {0, 0});
        mode.GetComponent<engine::Text>()->SetBestFit(true, 24);
    }
    const std::string text = TimeFormatter::Format(
        _event->TimeManager().TimeLeft(),
        {ctx.LocaleString("event_timer_format_D"), ctx.LocaleString("event_timer_format_H"),
         ctx.LocaleString("event_timer_format_M")},
        "", 1);
    if (auto* label = timer->GetComponent<engine::Text>()) label->SetText(text);
    if (engine::Node* mode = face.Find("EventModeBadge/EventMode"))
        if (auto* label = mode->GetComponent<engine::Text>()) label->SetText(ctx.LocaleString(ModeKey(_event->EventMode())));
}

void WeeklyEventPart::RefreshPromotion() {
    // Stays null when the main screen has no progress panel.
    if (_promotion) _promotion->Refresh();
}

void WeeklyEventPart::Update(const engine::FrameTime& time) {
    if (!_event) return;
    _nextRefresh -= time.RealDelta;
    if (_nextRefresh > 0) return;
    // Set afresh, not added to, so one long frame causes a single refresh and not a burst to catch
    // up.
    _nextRefresh = CardRefreshSeconds;
    RefreshCard();
}
