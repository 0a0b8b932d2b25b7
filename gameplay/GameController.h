#pragma once
// The level flow of the game screen: opens a pack, picks the level to play and its reveal
// mode, builds the level (picture, answer row, letter grid, restored letters), counts the
// seconds spent on it, reacts to the solved word, goes on to the next level or ends the pack,
// and saves the level in hand when the player leaves or the app goes to the background.
// It draws nothing itself; the answer row, the letter grid, the picture and the views of the
// game screen react to its events.
//
// States: idle (main screen) -> starting (StartGame, ContinueOnClick) -> playing (the level
// is built; activityGame) -> solved (the success screen) -> starting or idle.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/RoutineScheduler.h"
#include "model/GameModeController.h"
#include "model/Level.h"
#include "model/LoadLevelsJson.h"
#include "model/TimeSpan.h"
#include "ui/IGameFlow.h"
#include "ui/IInitialized.h"
#include "ui/SequenceInterrupter.h"

namespace engine {
class GridLayoutGroup;
class HorizontalLayoutGroup;
class ScriptRunner;
class VerticalLayoutGroup;
} // namespace engine
class Answer;
class CharacterJacketController;
class Chars;
class GameAnimView;
class GameInputController;
class GameSaveState;
class Header;
class ILevelPicture;
class LetterTilePool;
class ManagerSingletons;
class TrashCharsController;
struct LetterContext;

struct LevelAnalyticInfo;

class GameController : public engine::Component, public IInitialized, public IGameFlow {
public:
    using GameMode = GameModeController::GameMode;

    // The open pack as the level flow needs it (from the catalogue).
    struct PackInfo {
        std::string Id;
        std::string Title;
        std::string UrlIcon;
        std::string UrlPromo;
    };

    // The weekly event as the level flow sees it (set by the weekly event).
    struct EventSource {
        // Id of the week's event pack ("" when there is none).
        std::function<std::string()> CurrentPackId;
        std::function<GameMode()> EventMode;
        // The event pack draws its levels from other packs.
        std::function<bool()> IsRandomPack;
        // A level of the mixed plan by position: the level (renumbered) and its source pack.
        std::function<std::optional<std::pair<Level, std::string>>(int levelNumber)> PlanLevel;
        // Whether a pack is one of the event configuration's (the week's own when unset).
        std::function<bool(const std::string& packId)> IsEventPack;
        // Time left in the event week.
        std::function<TimeSpan()> TimeLeft;
    };

    // The games service's reports by role (wired by the cloud-save service).
    enum class Achievement { SolvedWithoutHints, PackDoneMainLanguage, PackDoneOtherLanguage };

    // A pack has at most this many levels, numbered 0 to MaxLevelNumber.
    static constexpr int MaxLevelNumber = 100;

    GameController();
    ~GameController() override;

    // --- scene-wired ---------------------------------------------------------------------
    SequenceInterrupter Sequence;
    ::ManagerSingletons* ManagerSingletons = nullptr;
    Header* HeaderTitleController = nullptr;
    engine::Node* BodyPanelElement = nullptr;
    engine::GridLayoutGroup* CharsGrid = nullptr;
    engine::HorizontalLayoutGroup* answerRowTop = nullptr;
    engine::HorizontalLayoutGroup* answerRowBottom = nullptr;
    engine::VerticalLayoutGroup* answerRows = nullptr;
    GameAnimView* gameAnimView = nullptr;
    ILevelPicture* pictureController = nullptr;
    // Parent of the idle letter tiles when they do not come from the application's pool (the
    // game screen when unset).
    engine::Node* tilePoolParent = nullptr;
    float tutorialSoundDelay = 0.2f;
    GameMode defaultMode = GameMode::LimitedErasure;

    // --- state ---------------------------------------------------------------------------
    // A level is in play: it can be won, its seconds count. A pausing dialog clears it while
    // it is open.
    bool activityGame = false;
    std::unique_ptr<::Answer> AnswerController;
    std::unique_ptr<Chars> CharController;
    int LevelNumber = 0;
    bool IsTutorialPack = false;
    PackInfo CurrentPack;
    std::optional<Level> CurrentLevel;
    // The level in hand was helped (letters opened by hints); the hints set it.
    bool IsUseHint = false;

    // --- events --------------------------------------------------------------------------
    engine::Event<> OnInitialized, OnGameStart, OnLevelInited, OnGameBack, OnGameSuccess, OnPackDone, OnNextGame,
        OnClickCharsEvent;

    // --- hooks of later subsystems --------------------------------------------------------
    // The level-start checks (hints, promotions, rate prompt) end the input lock taken when a
    // level starts. Until a subsystem takes them over (and clears this), the flow unlocks right
    // after OnLevelInited.
    bool UnlockOnLevelInited = true;
    // Finds a pack of the catalogue by id; the catalogue files of the data folder by default.
    std::function<std::optional<PackInfo>(const std::string& id)> FindPack;
    // Id of the catalogue's tutorial pack; the tutorial catalogue's first pack by default.
    std::function<std::string()> TutorialPackId;
    std::function<void()> ReportScore;
    std::function<void(Achievement)> ReportAchievement;

    // --- operations ----------------------------------------------------------------------
    void Initialized() override;
    void SetEventController(EventSource source) { _weeklyEventController = std::move(source); }
    // The letters' shared context; with fromPool the tiles come from the application's tile
    // pool, whose template the screen has set with this context (before Initialized).
    void SetLetterContext(std::shared_ptr<LetterContext> context, bool fromPool) {
        _letterContext = std::move(context);
        _tilesFromPool = fromPool;
    }
    // Opens a pack and starts its current level.
    void StartGame(const std::string& packId) override;
    void StartGame(const PackInfo& pack);
    // Goes on to the next level from the success screen.
    void ContinueOnClick();
    // Leaves the game screen (the header's back button and the back key).
    void Back() override;
    // The grid's back tile.
    void BackLitter();
    // A grid tile wants into the answer row.
    void OnClickChars(CharacterJacketController& tile, bool block, int index);

    bool IsEventPack() const;
    // The level in hand as its analytics records report it.
    LevelAnalyticInfo AnalyticsLevel() const;
    // Whether that pack is one of the weekly event's.
    bool IsEventPackId(const std::string& packId) const;
    // Time left in the event week, when a weekly event is set.
    std::optional<TimeSpan> EventTimeLeft() const {
        if (!_weeklyEventController.TimeLeft) return std::nullopt;
        return _weeklyEventController.TimeLeft();
    }
    bool IsReusingPack() const { return _isReusingPack; }
    int SecondGame() const { return _secondGame; }
    bool IsTimerRunning() const { return _timerActivityGame.IsRunning(); }
    // A level is built and not yet solved or left (it is saved on leaving and in the background).
    bool IsLevelBuilt() const { return _levelBuilt; }
    bool IsShowingTutorial() const { return _isShowingTutorial; }
    void SetIsShowingTutorial(bool showing);
    GameInputController& InputController() { return *_input; }
    const LoadLevelsJson* Levels() const { return _levels ? &*_levels : nullptr; }
    TrashCharsController& TrashChars() { return *_trashChars; }

    // The script commands "solve" (fills the row with the right word, tapping tiles as a
    // player would) and "type WORD" (taps a free tile of each letter of WORD in turn); both
    // find the level flow of the running game when they run.
    static void RegisterScriptCommands(engine::ScriptRunner& runner);
    // The level flow of the running game, or null.
    static GameController* Current();

    // The level's saved-state service (null before Initialized).
    GameSaveState* SaveService() const { return _gameSaveService.get(); }

private:
    void StartLevel();
    GameMode GetGameMode(const std::string& packId) const;
    std::optional<Level> LoadNextLevel(int levelNumber, std::string& loadId) const;
    void InitLevel(const Level& level, const std::string& loadId);
    void Success();
    void EndOfPack();
    // Steps shared by leaving and the end of a pack.
    void Leave();
    void ClearGameView();
    void SaveLevelInHand();
    void StartTimer();
    void StopTimer();
    void UpdateValues();
    void OnPause(bool paused);
    void TrackSelectLetter(char32_t letter, int slot);
    void TrackPackFinished();
    PackInfo LookUpPack(const std::string& id) const;
    std::string LocaleText(const std::string& key) const;

    EventSource _weeklyEventController;
    std::unique_ptr<GameSaveState> _gameSaveService;
    std::optional<LoadLevelsJson> _levels;
    engine::RoutineHandle _timerActivityGame;
    bool _blockContinue = false;
    bool _isReusingPack = false;
    int _secondGame = 0;
    bool _firstStartTutorial = false;
    bool _isShowingTutorial = false;
    bool _levelBuilt = false;
    bool _packOpen = false;

    std::shared_ptr<LetterContext> _letterContext;
    bool _tilesFromPool = false;
    std::unique_ptr<LetterTilePool> _tilePool;
    std::unique_ptr<TrashCharsController> _trashChars;
    std::unique_ptr<GameInputController> _input;
    engine::Subscriptions _subscriptions;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
