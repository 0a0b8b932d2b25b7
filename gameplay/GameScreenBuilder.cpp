/*
 * Assembles the game screen in two stages. Build creates the card, answer row, letter grid,
 * continue button and GameController, and registers BuildPicture as a service installer, since the
 * picture needs the money, save and mode services. BuildPicture then adds the coin flights, fills
 * the picture's service callbacks, creates the picture and gives the level flow an adapter to it.
 * Those callbacks hold plain pointers to the context and the flow, so both must outlive the
 * picture. The builder is itself a component of the game node and owns the adapter and the mode
 * settings.
 */
#include "gameplay/GameScreenBuilder.h"
#include "config/RemoteConfig.h"

#include <algorithm>
#include <map>

#include "ads/AdsManager.h"
#include "ads/DialogVideoAdController.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticPictureTap.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "analytics/EventAnalyticSpentCoins.h"
#include "analytics/AnalyticsController.h"
#include "economy/MoneyAnimView.h"
#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/VerticalLayoutGroup.h"
#include "gameplay/Answer.h"
#include "gameplay/Chars.h"
#include "gameplay/ContinueView.h"
#include "gameplay/GameAnimView.h"
#include "gameplay/GameController.h"
#include "gameplay/ILevelPicture.h"
#include "gameplay/LetterContext.h"
#include "gameplay/LetterTilePool.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "persistence/GameSaveState.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureContext.h"
#include "picture/PictureController.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/Header.h"
#include "ui/ICoinShop.h"
#include "ui/IPlayService.h"
#include "ui/ManagerSingletons.h"
#include "ui/PoolController.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;

constexpr float CardRadius = 36;
constexpr float PictureInset = 18; // the card's frame around the picture
constexpr float RevealDuration = 0.8f;

// Texts of the level flow that the string tables may not have yet.
const std::map<std::string, std::string>& FlowEnglish() {
    static const std::map<std::string, std::string> texts = {
        {"game_button_continue", "Continue"},
    };
    return texts;
}

// Sends two records for one coin movement: a spent or earned event with the place it happened, and
// a resource record with its direction. Does nothing without analytics.
void TrackCoins(ManagerSingletons& context, const char* key, std::string_view source, std::string_view item,
                int amount, const GameController& flow) {
    AnalyticsController* analytics = context.Analytics();
    if (!analytics) return;
    // Compares the text, not the pointer. A key other than SpentCoins is recorded as earned.
    const bool spent = std::string(key) == AnalyticKeys::SpentCoins;
    // The tutorial is tested first, so a pack that is both tutorial and event counts as tutorial.
    const char* place = flow.IsTutorialPack ? AnalyticKeys::PlaceTutorial
                        : flow.IsEventPack() ? AnalyticKeys::PlaceEvent
                                             : AnalyticKeys::PlaceUsual;
    const AnalyticMap gamePlace{{AnalyticKeys::GamePlaceKey, place}};
    const std::string type(source), id(item);
    IAnalyticsManager& records = analytics->Analytics();
    if (spent) records.TrackEvent(EventAnalyticSpentCoins(type, id, amount, gamePlace));
    else records.TrackEvent(EventAnalyticEarnCoins(type, id, amount, gamePlace));
    // Every coin record goes with its coin movement.
    records.TrackResource(EventAnalyticResourceCoins(spent, type, id, amount));
}
} // namespace

// The picture controller behind the level flow's view of the picture.
class GameScreenBuilder::PictureAdapter : public ILevelPicture {
public:
    // Keeps references only; the picture and the card must outlive the adapter.
    PictureAdapter(PictureController& picture, engine::Node& frame) : _picture(picture), _frame(frame) {}

    bool HasMode(GameModeController::GameMode mode) const override {
        return _picture.HiddenPicture().Panels().Has(mode);
    }
    // Copies the level's data into the picture's own type, initialises the picture and then fits
    // it to the card. The size may be read only after the picture's Init, as that is when the node
    // gets the cover's size.
    void Init(const LevelPictureInfo& level, const std::optional<std::string>& state) override {
        PictureLevel picture;
        picture.OpenPackId = level.OpenPackId;
        picture.PicturePackId = level.PicturePackId;
        picture.PictureName = level.PictureName;
        picture.LevelNumber = level.LevelNumber;
        picture.Word = level.Word;
        picture.IsEventPack = level.IsEventPack;
        _picture.Init(picture, state);
        // The picture node has the cover's size; it is scaled to fill the card's frame.
        engine::Node& node = _picture.GetNode();
        const engine::Vec2 size = node.Size();
        const engine::Vec2 room = _frame.Size();
        // The smaller ratio keeps the proportions and the whole picture inside the frame. A 512 x
        // 512 picture in a 600 x 700 card gives 564/512 = 1.10 and 664/512 = 1.30, so the scale is
        // 1.10. An empty size is skipped to avoid dividing by zero.
        if (size.x > 0 && size.y > 0)
            node.SetLocalScale(std::min((room.x - 2 * PictureInset) / size.x, (room.y - 2 * PictureInset) / size.y));
    }
    std::string DrawState() override { return _picture.GetDrawState(); }
    std::function<std::string()> DrawStateLater() override { return _picture.GetDrawStateLater(); }
    void Reveal() override { _picture.HiddenPicture().DoFadeToOne(RevealDuration); }

private:
    PictureController& _picture;
    engine::Node& _frame;
};

// Constructor and destructor are defined here, where PictureAdapter and ModesSetting are complete
// types, as a std::unique_ptr needs to delete its object.
GameScreenBuilder::GameScreenBuilder() = default;
GameScreenBuilder::~GameScreenBuilder() = default;

// A locale string equal to its key is taken as missing. The English table is tried next, and a key
// found in neither comes back unchanged.
std::string GameScreenBuilder::Text(const ManagerSingletons& context, const std::string& key) {
    std::string text = context.LocaleString(key);
    if (text == key) {
        auto it = FlowEnglish().find(key);
        if (it != FlowEnglish().end()) return it->second;
    }
    return text;
}

GamePart GameScreenBuilder::Part() {
    return GamePart{"LevelFlow", [](GamePartScene& scene) { Build(scene); }};
}

GameScreenBuilder& GameScreenBuilder::Build(GamePartScene& scene) {
    ManagerSingletons& context = scene.Context;
    UiBuilder& ui = context.Ui();
    engine::Node& game = scene.GameScreen;
    // Reuses a child that already has this name and adds one otherwise, so a layout prepared
    // beforehand keeps its positions and sizes.
    auto area = [&game](const char* name) -> engine::Node& {
        if (engine::Node* found = game.FindChild(name)) return *found;
        return game.AddChild(name);
    };
    engine::Node& pictureArea = area("Picture");
    engine::Node& answerArea = area("Answer");
    engine::Node& charsArea = area("Chars");

    auto& builder = game.AddComponent<GameScreenBuilder>();

    // The picture card; the picture itself comes with the context's services.
    engine::Node& card = ui.Card(pictureArea, "Card", P::Surface, static_cast<int>(CardRadius));
    card.Stretch();
    ui.ShadowFor(card, static_cast<int>(CardRadius));

    // The answer row and the letter grid fill their areas.
    Answer::Rows rows = Answer::BuildRowsIn(answerArea);
    engine::GridLayoutGroup& grid = Chars::BuildGridIn(charsArea);

    // The continue button, where the grid was.
    ContinueView& proceed = ContinueView::Build(game, ui, Text(context, "game_button_continue"));
    // Moves from the area's anchored position down by half its height, which is the centre for an
    // area whose pivot is on its top edge. At y = -900 with height 400 the centre is y = -1100.
    const engine::Vec2 gridCentre = charsArea.AnchoredPosition() - engine::Vec2{0, charsArea.Size().y * 0.5f};
    proceed.GetNode().Place(charsArea.AnchorMin(), gridCentre, proceed.GetNode().Size()); // the grid's anchor
    const ManagerSingletons* contextPtr = &context;
    // Looks the text up on each call instead of keeping the string, so the button can follow a
    // change of language.
    proceed.TextSource = [contextPtr] { return Text(*contextPtr, "game_button_continue"); };

    // The level flow.
    auto& anim = game.AddComponent<GameAnimView>();
    anim.charsElement = &charsArea;
    anim.answerElement = &answerArea;
    auto& controller = game.AddComponent<GameController>();
    controller.ManagerSingletons = &context;
    // The level flow's reports go to the games service.
    ManagerSingletons* reportsTo = &context;
    // The play service is fetched at the moment of the report, and a report without a service is
    // dropped.
    controller.ReportScore = [reportsTo] {
        if (IPlayService* play = reportsTo->PlayService()) play->ReportScore();
    };
    controller.ReportAchievement = [reportsTo](GameController::Achievement achievement) {
        IPlayService* play = reportsTo->PlayService();
        if (!play) return;
        // A value other than the first two maps to PackDoneOtherLanguage, so a new Achievement
        // needs its own branch here.
        play->ReportAchievement(achievement == GameController::Achievement::SolvedWithoutHints ? AchievementRole::SolvedWithoutHints
                                : achievement == GameController::Achievement::PackDoneMainLanguage
                                    ? AchievementRole::PackDoneMainLanguage
                                    : AchievementRole::PackDoneOtherLanguage);
    };
    controller.HeaderTitleController = context.GameHeader;
    controller.BodyPanelElement = &game;
    controller.CharsGrid = &grid;
    controller.answerRowTop = rows.Top;
    controller.answerRowBottom = rows.Bottom;
    controller.answerRows = rows.Container;
    controller.gameAnimView = &anim;
    controller.tilePoolParent = &game;
    // The letter tiles: the application's tile pool makes them with the game's colours.
    auto letters = std::make_shared<LetterContext>();
    const ColorsPaletteController* palette = context.ColorsPaletteController;
    if (palette) letters->Colors = LetterTileColors::FromPalette([palette](int n) { return palette->Colors(n); });
    if (context.PoolController)
        context.PoolController->SetTemplate(PoolController::Kind::Tiles, LetterTilePool::TileTemplate(letters),
                                            context.PoolController->TileCount);
    // The second argument tells the controller whether a tile pool exists, and so must agree with
    // the check above.
    controller.SetLetterContext(letters, context.PoolController != nullptr);
    proceed.Bind(controller);
    // BuildPicture reads this pointer without a check, so it must be set before the installer
    // runs.
    builder._controller = &controller;

    context.SetGameFlow(&controller);
    GameScreenBuilder* builderPtr = &builder;
    // Postpones the picture until the services are installed. The builder is captured by plain
    // pointer and must still exist then.
    context.AddServiceInstaller([builderPtr](ManagerSingletons& ctx) { builderPtr->BuildPicture(ctx); });
    scene.AddInitialized(controller);
    return builder;
}

// Relies on Build having run: the Picture and Card nodes and the controller are used without null
// checks, and so are the setting, money and save services.
void GameScreenBuilder::BuildPicture(ManagerSingletons& context) {
    UiBuilder& ui = context.Ui();
    GameController& flow = *_controller;
    engine::Node& game = GetNode();
    engine::Node& pictureArea = *game.FindChild("Picture");
    engine::Node& card = *pictureArea.FindChild("Card");
    engine::Node* progress = game.FindChild("Progress");
    if (!progress) progress = &game.AddChild("Progress");

    // Kept as a member because the picture context below is built from it; it has to exist before
    // that context does.
    _modes = std::make_unique<ModesSetting>(context.Setting->gameSettings, context.remoteConfig());

    // The coin flights, above everything on the game screen.
    engine::Node& layer = game.AddChild("CoinLayer");
    layer.Stretch();
    engine::Sprite coin = ui.Picture(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/coin.png"));
    _moneyAnim = &layer.AddComponent<MoneyAnimView>(*context.Money(), *context.Setting, coin);
    // Without a header, or without the icon in it, the flights get a null coin target.
    engine::Node* coinIcon = context.GameHeader ? context.GameHeader->GetNode().Find("Coins/Icon") : nullptr;
    _moneyAnim->SetAreas(coinIcon, game.FindChild("Chars"), &pictureArea);
    Sounds* sounds = context.Sounds;
    // Plays the first clip of the named cue. Missing sounds, an unknown cue or an empty clip list
    // leave it silent. The coin flights and the picture share this function.
    auto playCue = [sounds](std::string_view cue) {
        if (!sounds) return;
        if (Sounds::Clips* clips = sounds->CueByName(std::string(cue)); clips && !clips->empty())
            sounds->PlayClip((*clips)[0]);
    };
    _moneyAnim->PlaySound = playCue;
    _subscriptions += flow.OnGameSuccess.Subscribe([this] { _moneyAnim->AnimSuccess(); });

    // What the picture reaches outside itself.
    PictureContext pictureContext{*context.Setting, context.Modes(), *_modes, *context.SaveManager(), *context.Money()};
    pictureContext.MoneyAnim = _moneyAnim;
    // The events are passed by address, so the picture works with the flow's own events and not
    // with copies.
    pictureContext.OnGameStart = &flow.OnGameStart;
    pictureContext.OnGameBack = &flow.OnGameBack;
    PictureServices& services = pictureContext.Services;
    GameController* flowPtr = &flow;
    // Runs a picture action under the same press lock as the screen's buttons and frees the lock
    // right after it. The inner lambda captures by reference, so ButtonInPressed has to run it
    // before returning. The result is handed on to the picture.
    services.ButtonInterlock = [flowPtr](const std::function<void()>& action) {
        return flowPtr->Sequence.ButtonInPressed([&] {
            action();
            flowPtr->Sequence.NotPressed();
        });
    };
    services.IsLevelActive = [flowPtr] { return flowPtr->activityGame; };
    // The cover is also written in the background after taps, so a crash loses none of them.
    services.SaveCoverInBackground = [flowPtr](const std::string& packId, std::function<std::string()> stateBytes) {
        // Passes on a function that produces the bytes, not the bytes themselves, so the cover
        // need not be encoded during the tap. Without a save service the request is dropped.
        if (GameSaveState* save = flowPtr->SaveService()) save->SavePictureInBackground(packId, std::move(stateBytes));
    };
    // Short of coins for a paid tap: the coin shop's offer; the picture takes taps again
    // whichever way it ends.
    services.ShowPromoOffer = [&context](PictureServices::Closed closed) {
        // The same callback serves both outcomes of the offer. With no shop it is called at once,
        // or the picture would go on waiting for an offer that never opened.
        if (ICoinShop* shop = context.CoinShop()) shop->ShowOffer(closed, closed);
        else if (closed) closed();
    };
    // True only for a tutorial shown outside the tutorial pack; taps inside that pack are still
    // recorded.
    services.SuppressTapAnalytics = [flowPtr] { return flowPtr->IsShowingTutorial() && !flowPtr->IsTutorialPack; };
    services.IsShowingTutorial = [flowPtr] { return flowPtr->IsShowingTutorial(); };
    services.PlaySound = playCue;
    services.UnitRandom = context.Random().UnitSource();
    services.PlayPictureTap = [sounds](GameModeController::GameMode mode) {
        if (sounds) sounds->PictureClick(mode);
    };
    // Gives null when there are no sounds, so the caller has to accept a missing loop.
    services.TakeModeLoop = [sounds](GameModeController::GameMode mode) { return sounds ? sounds->GetClip(mode) : nullptr; };
    ManagerSingletons* contextPtr = &context;
    services.ReportSolvedWithoutTaps = [contextPtr] {
        if (IPlayService* play = contextPtr->PlayService()) play->ReportAchievement(AchievementRole::AllFreeTapsPaid);
    };
    // Combines the tap's own data with the balance, mode and language read at the moment of the
    // report.
    services.ReportPictureTap = [contextPtr](const PictureTapReport& tap) {
        AnalyticsController* analytics = contextPtr->Analytics();
        if (!analytics) return;
        static const char* types[] = {"free", "paid", "rewarded"};
        PictureTapAnalyticInfo info;
        info.Pack = tap.PackId;
        info.Level = tap.LevelNumber;
        info.MoneyLeft = contextPtr->SaveManager()->MoneyAmount();
        info.Mechanics = AnalyticKeys::Mode(contextPtr->Modes().CurrentMode());
        info.Language = contextPtr->SaveManager()->CurrentLanguage();
        info.IsEvent = tap.IsEventPack;
        info.FreeTaps = tap.FreeClicksLeft;
        info.Word = tap.Word;
        // The names follow the numeric order of ClickType, so reordering that enum would mislabel
        // the records. The clamp keeps the index inside the array: a value of 5 would be reported
        // as rewarded.
        info.Type = types[std::clamp(static_cast<int>(tap.ClickType), 0, 2)];
        const EventAnalyticPictureTap record(info);
        analytics->Analytics().TrackEvent(record);
    };
    // Extra taps for a video: the offer dialog over the run's ads manager.
    services.CanShowRewardedClick = [] {
        // Looked up on each call instead of being captured, since there may be no current manager.
        // In that case no video is offered.
        AdsManager* ads = AdsManager::Current();
        return ads && ads->CanShow(Ad::RewardedClickGameScreen);
    };
    services.ShowVideoTapDialog = [contextPtr](std::function<void(bool)> result) {
        AdsManager* ads = AdsManager::Current();
        DialogController* dialogs = contextPtr->DialogController;
        if (!ads || !dialogs) {
            // The caller still gets its answer when the dialog cannot be shown; false means that
            // no extra tap was earned.
            if (result) result(false);
            return;
        }
        DialogVideoAdController::Show(*dialogs, *ads, std::move(result));
    };
    // Spending and earning both go through TrackCoins and differ only in the key, so the place is
    // worked out in the same way for both.
    services.ReportCoinsSpent = [contextPtr, flowPtr](std::string_view source, std::string_view item, int amount) {
        TrackCoins(*contextPtr, AnalyticKeys::SpentCoins, source, item, amount, *flowPtr);
    };
    services.ReportCoinsEarned = [contextPtr, flowPtr](std::string_view source, std::string_view item, int amount) {
        TrackCoins(*contextPtr, AnalyticKeys::EarnCoins, source, item, amount, *flowPtr);
    };

    // The picture in the card's frame, its panels in the progress area.
    engine::Node& image = pictureArea.AddChild("Image");
    // A starting size in the middle of the area. PictureAdapter::Init reads the node's size again
    // for each level and sets the scale from it.
    image.Place({0.5f, 0.5f}, {0, 0}, {512, 512});
    image.AddComponent<engine::RectClip>(); // a mode's sprites (wiper, cars) stay on the picture
    // The context is moved into the picture here, so each service has to be filled in before this
    // line; the services reference must not be used after it.
    _picture = &PictureController::Build(image, *progress, std::move(pictureContext));
    ui.RoundCorners(image, 24, P::Surface);
    // The card is the frame whose size decides the picture's scale.
    _levelPicture = std::make_unique<PictureAdapter>(*_picture, card);
    // The flow gets a plain pointer while the builder keeps ownership, so the adapter must stay
    // alive as long as the flow uses it.
    flow.pictureController = _levelPicture.get();
}
