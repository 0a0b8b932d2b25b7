#include "gameplay/GameController.h"


#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/EventAnalyticRemoveLetter.h"
#include "analytics/EventAnalyticSelectLetter.h"
#include "analytics/EventAnalyticTutorialStarted.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticCompletedLevels.h"
#include "analytics/EventAnalyticLevelFinished.h"
#include "analytics/EventAnalyticPackFinished.h"
#include "analytics/EventAnalyticPackStarted.h"
#include "config/RemoteConfig.h"
#include "engine/Files.h"
#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "engine/VerticalLayoutGroup.h"
#include "gameplay/Answer.h"
#include "gameplay/CharacterJacketController.h"
#include "gameplay/Chars.h"
#include "gameplay/GameAnimView.h"
#include "gameplay/GameInputController.h"
#include "gameplay/ILevelPicture.h"
#include "gameplay/LetterContext.h"
#include "gameplay/LetterTilePool.h"
#include "gameplay/SolveCommand.h"
#include "gameplay/SubtractiveRandom.h"
#include "gameplay/TrashCharsController.h"
#include "model/Setting.h"
#include "model/TimeForms.h"
#include "model/Utf8Text.h"
#include "packs/LoadPackJson.h"
#include "packs/PackManager.h"
#include "persistence/GameSaveState.h"
#include "persistence/SaveManager.h"
#include "picture/HiddenPictureController.h"
#include "ui/DialogController.h"
#include "ui/HardwareButtons.h"
#include "ui/Header.h"
#include "ui/IAdBanner.h"
#include "ui/ManagerSingletons.h"
#include "ui/ScreensControllers.h"
#include "ui/Sounds.h"

namespace {
constexpr const char* Tag = "GameController";
constexpr const char* DefaultTutorialPackId = "tutorialPack";

// Counts the seconds of the level in hand: one at once, then one per second of game time.
engine::Routine SecondsCounter(int* seconds) {
    ++*seconds;
    for (;;) {
        co_await engine::WaitSeconds(1);
        ++*seconds;
    }
}

std::string PickText(const Pack::Dictionary& texts, const std::string& language) {
    for (const auto& [lang, text] : texts)
        if (lang == language && !text.empty()) return text;
    for (const auto& [lang, text] : texts)
        if (lang == "en" && !text.empty()) return text;
    for (const auto& [lang, text] : texts)
        if (!text.empty()) return text;
    return {};
}

std::optional<LoadPackJson> ReadCatalogue(const std::string& fileName) {
    auto text = engine::Files::ReadFile(engine::Files::JoinPath(engine::Files::DataDir(), fileName));
    if (!text) return std::nullopt;
    LoadPackJson json(*text, fileName);
    if (!json.IsValid()) return std::nullopt;
    return json;
}

// The free taps the level's picture has left, read from the picture under the level flow's
// node ("" when there is no picture there).
const HiddenPictureController* FindPicture(const engine::Node& node) {
    if (auto* picture = node.GetComponent<HiddenPictureController>()) return picture;
    for (const auto& child : node.Children())
        if (const HiddenPictureController* picture = FindPicture(*child)) return picture;
    return nullptr;
}

std::string FreeTapsUnder(const engine::Node& screen) {
    const HiddenPictureController* picture = FindPicture(screen);
    return picture ? picture->GetAmountFreeClicks() : std::string();
}

// The level in hand as its analytics records report it.
LevelAnalyticInfo LevelForAnalytics(const GameController& flow) {
    ManagerSingletons& context = *flow.ManagerSingletons;
    LevelAnalyticInfo info;
    info.Pack = flow.CurrentPack.Id;
    info.Level = flow.LevelNumber;
    info.MoneyLeft = context.SaveManager()->MoneyAmount();
    info.Mechanics = AnalyticKeys::Mode(context.Modes().CurrentMode());
    info.Language = context.SaveManager()->CurrentLanguage();
    info.FreeTaps = FreeTapsUnder(flow.GetNode());
    info.Word = flow.CurrentLevel ? flow.CurrentLevel->Word() : std::string();
    info.IsEvent = flow.IsEventPack();
    if (info.IsEvent)
        if (std::optional<TimeSpan> left = flow.EventTimeLeft()) info.Timer = TimeForms::FormatDuration(*left);
    return info;
}

std::string LowerLetter(char32_t c) {
    // The letters of the seven content languages: Latin with diacritics and Cyrillic.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 32;
    else if (c >= 0x410 && c <= 0x42F) c += 32;
    else if (c >= 0x400 && c <= 0x40F) c += 80;
    else if (c == 0x152) c = 0x153;
    else if (c == 0x178) c = 0xFF;
    return Utf8Text::Encode(c);
}
} // namespace

LevelAnalyticInfo GameController::AnalyticsLevel() const { return LevelForAnalytics(*this); }

GameController::GameController() = default;
GameController::~GameController() {
    _timerActivityGame.Stop();
    // The row and the grid give their tiles back before the pool goes.
    AnswerController.reset();
    CharController.reset();
    _tilePool.reset();
}

GameController* GameController::Current() {
    ::ManagerSingletons* context = ManagerSingletons::InstanceOrNull();
    return context && context->GameScreen ? context->GameScreen->GetComponent<GameController>() : nullptr;
}

std::string GameController::LocaleText(const std::string& key) const {
    return ManagerSingletons ? ManagerSingletons->LocaleString(key) : key;
}

void GameController::Initialized() {
    if (!ManagerSingletons) ManagerSingletons = ManagerSingletons::InstanceOrNull();
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();
    const Setting& setting = *context.Setting;

    // 1. The header: this screen's lock, and Back as its back action.
    if (!HeaderTitleController) HeaderTitleController = context.GameHeader;
    if (HeaderTitleController) {
        HeaderTitleController->SetSequenceInterrupter(&Sequence);
        HeaderTitleController->SetAction([this] { Back(); });
    }

    // The letters' reach outside themselves: this flow, the sounds and analytics.
    if (!_letterContext) _letterContext = std::make_shared<LetterContext>();
    _letterContext->OnClickChars = [this](CharacterJacketController& tile, bool block, int index) {
        OnClickChars(tile, block, index);
    };
    _letterContext->BackLitter = [this] { BackLitter(); };
    Sounds* sounds = context.Sounds;
    _letterContext->PlayTapChar = [sounds] { if (sounds) sounds->TabCharOnClick(); };
    _letterContext->PlayRemove = [sounds] { if (sounds) sounds->RemoveOnClick(); };
    _letterContext->PlayWordCompleted = [sounds] { if (sounds) sounds->WordCompletedOnClick(); };
    _letterContext->PlayWordFail = [sounds] { if (sounds) sounds->WordFailOnClick(); };
    _letterContext->OnLetterRemoved = [this](bool isClickDelete, char32_t letter) {
        AnalyticsController* analytics = ManagerSingletons ? ManagerSingletons->Analytics() : nullptr;
        if (!analytics) return;
        analytics->Analytics().TrackEvent(EventAnalyticRemoveLetter(isClickDelete, LowerLetter(letter)));
    };
    // Tiles come from the application's tile pool once the screen has given it their template.
    LetterTileSource tiles;
    if (context.PoolController && _tilesFromPool) {
        tiles = LetterTilePool::FromPoolController(*context.PoolController);
    } else {
        _tilePool = std::make_unique<LetterTilePool>(tilePoolParent ? *tilePoolParent : GetNode(), _letterContext);
        tiles = _tilePool->Source();
    }
    _trashChars = std::make_unique<TrashCharsController>();

    // 2. The answer row; a full and right row is the success.
    AnswerSettings answerSettings = AnswerSettings::FromSetting(setting);
    std::mt19937* shared = &context.SharedRandom();
    AnswerController = std::make_unique<::Answer>(
        *answerRowTop, *answerRowBottom, *answerRows, tiles, _letterContext, answerSettings,
        [shared] { return std::uniform_real_distribution<double>(0.0, 1.0)(*shared); });
    _subscriptions += AnswerController->OnAnswerSuccess.Subscribe([this] { Success(); });

    // 3. The letter grid.
    CharsSettings charsSettings = CharsSettings::FromSetting(setting);
    auto shuffle = std::make_shared<SubtractiveRandom>(context.Random().NextShuffleSeed());
    SaveManager* saves = &save;
    CharController = std::make_unique<Chars>(
        *CharsGrid, *_trashChars, tiles, _letterContext, shuffle,
        [saves](const std::string& packId) { return saves->GetCurrentLevelPack(packId); },
        [saves] { return saves->CurrentLanguage(); }, charsSettings);

    // 4. The animation view: the grid starts hidden.
    if (gameAnimView) gameAnimView->Setup(*this);

    // 5. Locked until a level starts; the saved-state service.
    Sequence.InPressed();
    _input = std::make_unique<GameInputController>(context.Runtime().Input(), context.HardwareButtons);
    _gameSaveService = std::make_unique<GameSaveState>(save);
    _gameSaveService->SetSources([this] { return AnswerController ? AnswerController->BlockChars() : std::string(); },
                                 [this] { return pictureController ? pictureController->DrawState() : std::string(); });
    _gameSaveService->SetCoverSource([this] {
        return pictureController ? pictureController->DrawStateLater() : std::function<std::string()>();
    });

    // 6. Remote values now and on every update; the app going to the background.
    if (RemoteConfig* remote = context.remoteConfig()) {
        UpdateValues();
        _subscriptions += remote->OnConfigUpdated.Subscribe([this] { UpdateValues(); });
    }
    _subscriptions += context.Runtime().OnPause.Subscribe([this](bool paused) { OnPause(paused); });
    OnInitialized.Invoke();
}

void GameController::UpdateValues() {
    RemoteConfig* remote = ManagerSingletons ? ManagerSingletons->remoteConfig() : nullptr;
    if (!remote) return;
    _trashChars->SetCurrentModeFromValue(remote->CharMode());
    CharController->LetterSet.Update(remote->LetterSet());
    defaultMode = remote->DefaultGameMode();
}

void GameController::SetIsShowingTutorial(bool showing) {
    _isShowingTutorial = showing;
    if (!showing || !ManagerSingletons) return;
    if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
        analytics->Analytics().TrackEvent(
            EventAnalyticTutorialStarted(AnalyticKeys::Mode(ManagerSingletons->Modes().CurrentMode())));
    }
}

bool GameController::IsEventPack() const { return IsEventPackId(CurrentPack.Id); }

bool GameController::IsEventPackId(const std::string& packId) const {
    if (packId.empty()) return false;
    if (_weeklyEventController.IsEventPack) return _weeklyEventController.IsEventPack(packId);
    if (!_weeklyEventController.CurrentPackId) return false;
    return _weeklyEventController.CurrentPackId() == packId;
}

// --- opening a pack --------------------------------------------------------------------

GameController::PackInfo GameController::LookUpPack(const std::string& id) const {
    if (FindPack)
        if (auto found = FindPack(id)) return *found;
    const std::string language = ManagerSingletons->SaveManager()->CurrentLanguage();
    for (const char* file : {"config.json", "configTutorial.json"}) {
        auto catalogue = ReadCatalogue(file);
        if (!catalogue) continue;
        for (const Pack::Info& info : catalogue->Infos()) {
            if (info.Id != id) continue;
            PackInfo pack{info.Id, PickText(info.DictionaryTitle, language), info.UrlIcon, info.UrlPromo};
            if (pack.Title.empty()) pack.Title = info.Id;
            return pack;
        }
    }
    return PackInfo{id, id, id, {}};
}

void GameController::StartGame(const std::string& packId) { StartGame(LookUpPack(packId)); }

void GameController::StartGame(const PackInfo& pack) {
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();
    // 1. The pack; the banner; input locked.
    CurrentPack = pack;
    _packOpen = true;
    if (IAdBanner* banner = context.AdBanner()) banner->Show();
    Sequence.InPressed();
    // 2. The header shows the pack.
    if (HeaderTitleController) HeaderTitleController->SetGame(pack.Title, context.PackPicture(pack.UrlIcon));
    // 3. The tutorial pack?
    std::string tutorialId = DefaultTutorialPackId;
    if (TutorialPackId) tutorialId = TutorialPackId();
    else if (auto tutorial = ReadCatalogue("configTutorial.json"); tutorial && !tutorial->Infos().empty())
        tutorialId = tutorial->Infos().front().Id;
    IsTutorialPack = pack.Id == tutorialId;
    // 4. Its levels (a pack id names a folder: only a plain name is read).
    auto language = [saves = &save] { return saves->CurrentLanguage(); };
    if (engine::Files::IsPlainFileName(pack.Id)) {
        _levels.emplace(pack.Id, language);
    } else {
        engine::Log::Error(Tag, "pack id \"" + pack.Id + "\" is not a plain name; no levels read");
        _levels.emplace(LoadLevelsJson::FromText("", language, pack.Id));
    }
    // 5. The repeated passage; the first level of a tutorial pack has no filler letters.
    _isReusingPack = save.ActivityCurrentLevelPackRepeatedPassage(pack.Id);
    _firstStartTutorial = IsTutorialPack;
    // 6. The level.
    StartLevel();
}

// --- starting a level ------------------------------------------------------------------

GameController::GameMode GameController::GetGameMode(const std::string& packId) const {
    std::string eventPack = _weeklyEventController.CurrentPackId ? _weeklyEventController.CurrentPackId() : "";
    if (eventPack.empty() || eventPack != packId || !_weeklyEventController.EventMode) return defaultMode;
    return _weeklyEventController.EventMode();
}

void GameController::StartLevel() {
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();
    // 1. The level number of the pack (the repeated passage's while it is active).
    LevelNumber = save.GetGameLevelNumberForPack(CurrentPack.Id);
    // 2. The reveal mode; one the picture has no panel for is played as Clicks.
    GameMode mode = GetGameMode(CurrentPack.Id);
    if (pictureController && !pictureController->HasMode(mode)) {
        engine::Log::Write(Tag, "reveal mode " + std::string(GameModeController::Name(mode)) +
                                    " has no panel; the level plays in Clicks");
        mode = GameMode::Clicks;
    }
    context.Modes().SetMode(mode);
    // 3. The level starts.
    OnGameStart.Invoke();
    if (HeaderTitleController) HeaderTitleController->SetGame(LevelNumber + 1);
    // 4. The grid appears; the level-start sound (later in the tutorial pack, in real time).
    if (gameAnimView) gameAnimView->StartAnimation(_firstStartTutorial);
    if (Sounds* sounds = context.Sounds) {
        if (IsTutorialPack) {
            if (engine::TweenManager* tweens = engine::TweenManager::Current())
                tweens->DelayedCall(tutorialSoundDelay, [sounds] { sounds->GameInOnClick(); }, true)->SetOwner(_life);
        } else {
            sounds->GameInOnClick();
        }
    }
    // 5. The level, or the end of the pack.
    std::string loadId;
    std::optional<Level> level = LoadNextLevel(LevelNumber, loadId);
    if (level) InitLevel(*level, loadId);
    else EndOfPack();
}

std::optional<Level> GameController::LoadNextLevel(int levelNumber, std::string& loadId) const {
    loadId = CurrentPack.Id;
    if (levelNumber > MaxLevelNumber || levelNumber < 0) return std::nullopt;
    if (IsEventPack() && _weeklyEventController.IsRandomPack && _weeklyEventController.IsRandomPack() &&
        _weeklyEventController.PlanLevel) {
        auto planned = _weeklyEventController.PlanLevel(levelNumber);
        if (!planned) return std::nullopt;
        loadId = planned->second;
        return planned->first;
    }
    return _levels ? _levels->LoadLevel(levelNumber) : std::nullopt;
}

void GameController::InitLevel(const Level& level, const std::string& loadId) {
    SaveManager& save = *ManagerSingletons->SaveManager();
    const std::string& packId = CurrentPack.Id;
    // 1. The level in hand.
    CurrentLevel = level;
    // 2. The picture, with its saved cover (looked up under the open pack's id).
    if (pictureController) {
        LevelPictureInfo info;
        info.OpenPackId = packId;
        info.PicturePackId = loadId;
        info.PictureName = level.NameCard();
        info.LevelNumber = level.NumberLevel;
        info.Word = level.Word();
        info.IsEventPack = IsEventPack();
        pictureController->Init(info, _gameSaveService->LoadPictureDrawState(packId));
    }
    // 3, 4. The answer row and the letter grid.
    AnswerController->SetWordLetter(level.Word());
    CharController->SetWord(level.Word(), packId, _firstStartTutorial);
    _firstStartTutorial = false;
    // 5. The letters opened by hints on an earlier visit; a level with one counts as helped.
    const std::string open = save.GetCharUseOrHandlerOpen(packId);
    CharController->SetCharsCountOpen(open);
    if (open.find('t') != std::string::npos) IsUseHint = true;
    // 6. In play; the seconds go on from the stored count.
    activityGame = true;
    _levelBuilt = true;
    _secondGame = save.GetSecondGame(packId);
    StartTimer();
    if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
        analytics->Analytics().TrackEvent(EventAnalyticLevelStarted(LevelForAnalytics(*this)));
        if (!save.GetIsStartedPack(packId)) {
            analytics->Analytics().TrackEvent(EventAnalyticPackStarted(packId, IsEventPack()));
            save.SetIsStartedPack(packId);
        }
    }
    save.UpdateLevelStartTime(packId);
    // 7. Built.
    OnLevelInited.Invoke();
    if (UnlockOnLevelInited) Sequence.NotPressed();
}

void GameController::StartTimer() {
    StopTimer();
    _timerActivityGame = engine::StartRoutine(GetNode(), SecondsCounter(&_secondGame));
}

void GameController::StopTimer() { _timerActivityGame.Stop(); }

// --- taps ------------------------------------------------------------------------------

void GameController::BackLitter() {
    if (AnswerController) AnswerController->BackLitter();
}

void GameController::OnClickChars(CharacterJacketController& tile, bool block, int index) {
    OnClickCharsEvent.Invoke();
    CharController->ChangePlaces(tile);
    const char32_t letter = tile.GetChar();
    CharacterJacketController* tilePtr = &tile;
    std::weak_ptr<void> tileLife = tile.GetNode().Lifetime();
    AnswerController->OnClickChars(
        tile, block, index,
        [this, letter](bool, int slot) {
            // A tap after the word is solved (or while a pausing dialog is open) keeps the lock.
            if (!activityGame) return;
            Sequence.NotPressed();
            TrackSelectLetter(letter, slot);
        },
        [tilePtr, tileLife] {
            if (!tileLife.expired()) tilePtr->CharPressed = false;
        });
}

void GameController::TrackSelectLetter(char32_t letter, int slot) {
    AnalyticsController* analytics = ManagerSingletons->Analytics();
    if (!analytics) return;
    const bool right = slot >= 0 && AnswerController->IsRight(letter, slot);
    analytics->Analytics().TrackEvent(EventAnalyticSelectLetter(
        CurrentPack.Id, LevelNumber, ManagerSingletons->SaveManager()->CurrentLanguage(),
        AnalyticKeys::Mode(ManagerSingletons->Modes().CurrentMode()), LowerLetter(letter), right,
        CurrentLevel ? CurrentLevel->Word() : std::string()));
}

// --- success and continue --------------------------------------------------------------

void GameController::Success() {
    // 1. Only a level in play can be won.
    if (!activityGame) return;
    SaveManager& save = *ManagerSingletons->SaveManager();
    const std::string& packId = CurrentPack.Id;
    // 2. The success sequence begins.
    OnGameSuccess.Invoke();
    if (pictureController) pictureController->Reveal();
    // 3. Locked until the grid has gone.
    Sequence.InPressed();
    if (gameAnimView) gameAnimView->SuccessAnimation([this] { Sequence.NotPressed(); });
    else Sequence.NotPressed();
    // 4. The seconds stop; the next level starts from zero.
    StopTimer();
    save.SetSecondGame(packId, 0);
    // 5. The solved row takes no taps.
    AnswerController->BlockClearOnClick();
    // 6. Solved.
    activityGame = false;
    _levelBuilt = false;
    // 7. The saved state of the level goes.
    _gameSaveService->ClearPackState(packId);
    // 8. Progress.
    const int next = (CurrentLevel ? CurrentLevel->NumberLevel : LevelNumber) + 1;
    if (_isReusingPack) save.SetCurrentLevelPackRepeatedPassage(packId, next);
    else save.SetCurrentLevelPack(packId, next);
    // The time in the level (summed over its visits) goes with the solved level.
    save.AddLevelTimeSpan(packId);
    if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
        analytics->Analytics().TrackEvent(EventAnalyticLevelFinished(LevelForAnalytics(*this), save.GetLevelTimeSpan(packId)));
        analytics->Analytics().TrackProfile(EventAnalyticCompletedLevels());
    }
    save.SetLevelTimeSpan(packId, TimeSpan::Zero());
    // 9. The games service.
    if (ReportScore) ReportScore();
    if (!IsUseHint && ReportAchievement) ReportAchievement(Achievement::SolvedWithoutHints);
}

void GameController::ClearGameView() {
    if (AnswerController) AnswerController->Clear();
    if (CharController) CharController->Clear();
    IsUseHint = false;
    _blockContinue = false;
}

void GameController::ContinueOnClick() {
    if (_blockContinue || !_packOpen || _levelBuilt) return;
    _blockContinue = true;
    if (Sounds* sounds = ManagerSingletons->Sounds) sounds->ContinueOnClick();
    ClearGameView();
    StartLevel();
    OnNextGame.Invoke();
}

// --- leaving ---------------------------------------------------------------------------

void GameController::SaveLevelInHand() {
    SaveManager& save = *ManagerSingletons->SaveManager();
    _gameSaveService->SaveGameStateFull(CurrentPack.Id);
    save.SetSecondGame(CurrentPack.Id, _secondGame);
}

void GameController::Leave() {
    ::ManagerSingletons& context = *ManagerSingletons;
    // 2. Leaving.
    OnGameBack.Invoke();
    // 3, 4. An unsolved level keeps its state and its seconds; a solved one (or none) gives
    // its seconds to no one.
    if (_levelBuilt && _packOpen) {
        SaveLevelInHand();
        context.SaveManager()->AddLevelTimeSpan(CurrentPack.Id);
    }
    StopTimer();
    if (IAdBanner* banner = context.AdBanner()) banner->Hide();
    // 5. The view goes; locked.
    ClearGameView();
    activityGame = false;
    _levelBuilt = false;
    _isReusingPack = false;
    Sequence.InPressed();
    // 6. The main screen.
    if (context.ScreensControllers) context.ScreensControllers->ChangeState(ScreensControllers::Screens::Main);
    // 7. The tutorial pack is played once.
    if (IsTutorialPack) {
        context.SaveManager()->SetTutorialPackActivity(false);
        PackManager::Remove(CurrentPack.Id);
    }
    // 8. The header's plain state.
    if (HeaderTitleController) HeaderTitleController->DefaultValueInStateGame(false, {}, true);
    _packOpen = false;
}

void GameController::Back() {
    // 1. Dropped during a transition.
    if (Sequence.ButtonPressed()) return;
    Leave();
}

void GameController::EndOfPack() {
    ::ManagerSingletons& context = *ManagerSingletons;
    const PackInfo pack = CurrentPack;
    const bool tutorial = IsTutorialPack;
    const bool eventPack = IsEventPack();
    // A levels file that could not be read, or an unusable level inside it, is no finished
    // pack: the player is told something went wrong instead.
    const bool broken = _levels && !IsEventPack() &&
                        (!_levels->IsLoaded() || (LevelNumber >= 0 && LevelNumber <= MaxLevelNumber && LevelNumber < _levels->Count()));
    if (broken)
        engine::Log::Error(Tag, "pack \"" + pack.Id + "\" has no usable level " + std::to_string(LevelNumber) +
                                    (_levels->IsLoaded() ? "" : ": " + _levels->Error()));
    Leave();
    if (!tutorial && !broken && ReportAchievement) {
        SaveManager& save = *context.SaveManager();
        ReportAchievement(save.MainLanguage() == save.CurrentLanguage() ? Achievement::PackDoneMainLanguage
                                                                        : Achievement::PackDoneOtherLanguage);
    }
    Sequence.NotPressed();
    if (broken) {
        if (context.DialogController) context.DialogController->ShowErrorDialogController("error_dialog_title", "error_dialog_content");
        return;
    }
    if (!tutorial && context.DialogController) {
        engine::Sprite promo = context.PackPicture(pack.UrlPromo);
        if (!promo.Valid()) promo = context.PackPicture(pack.UrlIcon);
        context.DialogController->ShowPackEndDialog(promo, pack.Title, pack.Id);
    }
    if (AnalyticsController* analytics = context.Analytics()) {
        analytics->Analytics().TrackEvent(EventAnalyticPackFinished(pack.Id, eventPack));
    }
    OnPackDone.Invoke();
}

void GameController::OnPause(bool paused) {
    // Coins spent on taps and hints live in the level's state: it is saved whenever an
    // unsolved level is built, also while a dialog pauses it.
    if (paused && _levelBuilt && _packOpen) SaveLevelInHand();
}

// --- script commands -------------------------------------------------------------------

namespace {
// A grid tile with the letter that a tap would move into the row now; *onItsWay tells
// whether such a tile is still coming back from the row.
CharacterJacketController* FreeTile(Chars& chars, char32_t letter, bool* onItsWay) {
    for (CharacterJacketController* tile : chars.GetChars()) {
        if (tile->GetChar() != letter) continue;
        if (tile->CharPressed || !tile->IsShownFully()) {
            if (onItsWay && !tile->Holder()) *onItsWay = true;
            continue;
        }
        return tile;
    }
    return nullptr;
}
} // namespace

void GameController::RegisterScriptCommands(engine::ScriptRunner& runner) {
    runner.AddCommand("solve", [](engine::ScriptRunner& r, const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "expects no arguments";
        GameController* flow = Current();
        if (!flow || !flow->AnswerController || !flow->CharController) return "the level flow is not up";
        if (flow->AnswerController->IsSuccessReported()) return "";
        if (!flow->activityGame) return "no level is in play";
        if (std::string error = SolveCommand::Step(r, *flow->AnswerController, *flow->CharController); !error.empty())
            return error;
        engine::ScriptRunner* runnerPtr = &r;
        auto logged = std::make_shared<bool>(false);
        r.WaitUntil(
            [runnerPtr, logged] {
                GameController* now = Current();
                if (!now || !now->AnswerController) return false;
                if (now->AnswerController->IsSuccessReported()) return true;
                std::string error = SolveCommand::Step(*runnerPtr, *now->AnswerController, *now->CharController);
                if (!error.empty() && !*logged) {
                    *logged = true;
                    engine::Log::Write("Script", "solve: " + error);
                }
                return false;
            },
            SolveCommand::TimeoutSeconds);
        return "";
    });

    runner.AddCommand("type", [](engine::ScriptRunner& r, const std::vector<std::string>& args) -> std::string {
        if (args.empty()) return "expects the letters to type";
        GameController* flow = Current();
        if (!flow || !flow->AnswerController || !flow->CharController) return "the level flow is not up";
        std::string text;
        for (const std::string& word : args) text += word;
        auto letters = std::make_shared<std::u32string>();
        for (char32_t c : Utf8Text::ToUpper(std::string_view(text)))
            if (Utf8Text::IsLetter(c)) letters->push_back(c);
        if (letters->empty()) return "\"" + text + "\" has no letters";
        // Every letter must have a tile of its own in the grid.
        std::u32string grid;
        for (CharacterJacketController* tile : flow->CharController->GetChars())
            if (!tile->CharPressed || !tile->Holder()) grid.push_back(tile->GetChar());
        for (char32_t c : *letters) {
            auto at = grid.find(c);
            if (at == std::u32string::npos) return "the grid has no free tile for " + Utf8Text::Encode(c);
            grid.erase(at, 1);
        }
        auto next = std::make_shared<size_t>(0);
        engine::ScriptRunner* runnerPtr = &r;
        auto step = [runnerPtr, letters, next]() -> bool {
            GameController* now = Current();
            if (!now || !now->CharController) return false;
            if (*next >= letters->size()) return true;
            bool onItsWay = false;
            CharacterJacketController* tile = FreeTile(*now->CharController, (*letters)[*next], &onItsWay);
            if (!tile) return false; // still on its way back from the row
            if (std::string error = runnerPtr->TapNode(tile->GetNode()); !error.empty()) {
                engine::Log::Write("Script", "type: " + error);
                return false;
            }
            ++*next;
            return *next >= letters->size();
        };
        if (step()) return "";
        r.WaitUntil(step, SolveCommand::TimeoutSeconds);
        return "";
    });
}
