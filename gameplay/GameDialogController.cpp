/*
 * Watches a level for idle time and wrong full rows, and opens the stuck dialog when either
 * reaches its limit. Bind wires the level's events to the timer, OnLevelInited starts it, and both
 * triggers end in ShowHintDialog, which decides whether the dialog may open. GameController's
 * activityGame is the shared pause flag: it is cleared for the stuck dialog and the rate prompt,
 * and set again by their closing callbacks. The controller pointers have to be filled before Bind,
 * because it skips the subscriptions of null ones.
 */
#include "gameplay/GameDialogController.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticClickHintRewarded.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "gameplay/Answer.h"
#include "gameplay/GameButtonController.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintAdButtonController.h"
#include "gameplay/HintController.h"
#include "gameplay/HintDialogController.h"
#include "model/Setting.h"
#include "persistence/SaveManager.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureController.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/Header.h"
#include "ui/ManagerSingletons.h"
#include "ui/PlainDialog.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

namespace {
// Falls back to a default Setting when there is no context or no setting in it. The fallback is
// static so that the returned reference stays valid after the call.
const Setting& Settings(ManagerSingletons* context) {
    static const Setting defaults;
    return context && context->Setting ? *context->Setting : defaults;
}
} // namespace

void GameDialogController::Bind() {
    _subscriptions.Clear();
    if (!gameController) return;
    GameController& flow = *gameController;
    flow.UnlockOnLevelInited = false; // the level-start checks end the lock
    _subscriptions += flow.OnGameStart.Subscribe([this] { OnGameStart(); });
    _subscriptions += flow.OnLevelInited.Subscribe([this] { OnLevelInited(); });
    _subscriptions += flow.OnClickCharsEvent.Subscribe([this] { RestartTimer(); });
    // A solved word restarts the timer; it cannot open the dialog before the next level is in
    // play (the dialog shows only while a level is), and the next level starts it afresh.
    _subscriptions += flow.OnGameSuccess.Subscribe([this] { RestartTimer(); });
    _subscriptions += flow.OnGameBack.Subscribe([this] { StopTimer(); });
    if (hintController)
        _subscriptions += hintController->OnUseGameHint.Subscribe([this] {
            // Wrong rows before a hint no longer count: after two wrong rows and a hint, the next
            // wrong row is number one again.
            _countFalseAnswer = 0;
            RestartTimer();
        });
    if (managerSingletons && managerSingletons->GameHeader)
        _subscriptions += managerSingletons->GameHeader->OnShowStore.Subscribe([this] {
            // The coin button can also be pressed with no level built, and then no timer may
            // start.
            if (gameController && gameController->IsLevelBuilt()) RestartTimer();
        });
}

// Puts the wait back to its base length, so extensions from earlier stuck dialogs do not carry
// over. The timer stays stopped until OnLevelInited restarts it.
void GameDialogController::OnGameStart() {
    _countFalseAnswer = 0;
    _currentSecondsShowHint = static_cast<float>(Settings(managerSingletons).timeToHint);
    StopTimer();
}

void GameDialogController::HookPicture() {
    // The picture is created later than this controller can rely on, so the hook is tried on each
    // built level. The flag is set only once a picture was found, and keeps later levels from
    // subscribing again.
    if (_pictureHooked || !gameController) return;
    auto* builder = gameController->GetNode().GetComponent<GameScreenBuilder>();
    if (!builder || !builder->Picture()) return;
    _pictureHooked = true;
    _subscriptions += builder->Picture()->HiddenPicture().OnClick.Subscribe([this](const ImageClickInfo&) {
        if (gameController && gameController->activityGame) RestartTimer();
    });
}

void GameDialogController::OnLevelInited() {
    GameController& flow = *gameController;
    // The answer row reports wrong full rows here.
    if (flow.AnswerController) flow.AnswerController->SetMethodFalse([this] { FalseAnswer(); });
    HookPicture();
    RestartTimer();
    // The level-start checks.
    if (OnLevelStartPromo) OnLevelStartPromo();
    // The rate prompt, unless a promotion opened a dialog in the same step.
    DialogController* dialogs = managerSingletons ? managerSingletons->DialogController : nullptr;
    // CanShowRatePrompt is called last, after the cheaper conditions have passed. The promotions
    // must run before this test, or a dialog they open would not be seen here.
    if (CanShowRatePrompt && !flow.IsTutorialPack && dialogs && !dialogs->IsDialogOpened() && CanShowRatePrompt()) {
        // The connection answer can arrive after this node is destroyed, so the callback checks
        // the lifetime before it touches this.
        std::weak_ptr<void> life = GetNode().Lifetime();
        auto answer = [this, life](bool connected) {
            if (!life.expired()) ShowRatePromptIfConnected(connected);
        };
        if (CheckConnection) CheckConnection(answer);
        else answer(true);
    }
    // Runs without waiting for the connection answer, so a slow network does not keep the screen
    // locked.
    flow.Sequence.NotPressed();
}

void GameDialogController::ShowRatePromptIfConnected(bool connected) {
    if (!connected || !gameController || !managerSingletons || !ShowRatePrompt) return;
    GameController& flow = *gameController;
    DialogController* dialogs = managerSingletons->DialogController;
    // The answer may come frames later: the level must still be in play and free of dialogs.
    if (!flow.IsLevelBuilt() || !flow.activityGame || flow.IsTutorialPack || !dialogs || dialogs->IsDialogOpened())
        return;
    // Asked a second time because the permission may have changed while the connection was being
    // checked.
    if (CanShowRatePrompt && !CanShowRatePrompt()) return;
    // With the level paused, the stuck timer may still run out, but ShowHintDialog refuses to open
    // over the rate prompt.
    flow.activityGame = false;
    GameController* flowPtr = &flow;
    std::weak_ptr<void> life = flow.GetNode().Lifetime();
    ShowRatePrompt([flowPtr, life] {
        if (!life.expired()) flowPtr->activityGame = true;
    });
}

void GameDialogController::StopTimer() { _timerHintTween.Stop(); }

void GameDialogController::RestartTimer() {
    _timerHintTween.Stop();
    _timerHintTween = engine::StartRoutine(GetNode(), Timer());
}

// Loops until it is stopped from outside. If ShowHintDialog refuses, another full wait begins. The
// length is read at the start of each wait, so a changed value does not affect one already
// running.
engine::Routine GameDialogController::Timer() {
    for (;;) {
        co_await engine::WaitSeconds(_currentSecondsShowHint);
        ShowHintDialog();
    }
}

void GameDialogController::FalseAnswer() {
    // A row the tutorial takes is not counted.
    if (TutorialTakesFalseAnswer && TutorialTakesFalseAnswer()) return;
    ++_countFalseAnswer;
    // With a limit of 3, the third counted row asks for the dialog. Opening it zeroes the count,
    // so three more wrong rows are needed for the next one.
    if (_countFalseAnswer == Settings(managerSingletons).countFalseAnswerToHint) {
        ShowHintDialog();
        RestartTimer();
    }
}

void GameDialogController::ShowHintDialog() {
    if (!gameController || !managerSingletons || !managerSingletons->DialogController) return;
    GameController& flow = *gameController;
    DialogController& dialogs = *managerSingletons->DialogController;
    if (!flow.activityGame || flow.IsTutorialPack || dialogs.IsDialogOpened() || _dialogOpen) return;
    // The action runs only if the screen's press lock is free. The lock then stays taken while the
    // dialog is open, until CloseStuckDialog calls NotPressed.
    flow.Sequence.ButtonInPressed([this, &flow, &dialogs] {
        flow.activityGame = false;
        _countFalseAnswer = 0;
        _dialogOpen = true;
        // Local copies let the button callbacks reach their targets without going through this
        // controller; only the closing callback captures this.
        ManagerSingletons* context = managerSingletons;
        GameButtonController* buttons = gameButtons;
        HintController* hints = hintController;
        HintAdButtonController* video = hintAdButton;
        auto friends = [buttons] {
            if (!buttons) return;
            if (buttons->AskFriends) buttons->AskFriends("stuckDialog");
            if (buttons->ReportShareAchievement) buttons->ReportShareAchievement();
        };
        auto coins = [hints, flowPtr = &flow] {
            if (!hints) return;
            flowPtr->Sequence.ButtonInPressed([hints] { hints->UseHintCoinNoSound(); });
        };
        auto ads = [video] {
            if (video) video->ButtonVideoAdView();
        };
        auto closed = [this] { CloseStuckDialog(); };
        PlainDialog& dialog = dialogs.ShowHintDialogController(friends, coins, ads, {}, closed);
        auto& look = dialog.GetNode().AddComponent<HintDialogController>();
        look.Owner = &dialog;
        look.AdsAction = ads;
        // The buttons' own sounds and records: the dialog plays its OK sound on every button;
        // the records come here, before the actions.
        if (engine::Node* content = dialog.ContentElement) {
            if (engine::Node* share = content->FindChild("AskFriends"))
                share->GetComponent<engine::Button>()->OnClick.SubscribeForever([buttons] {
                    if (buttons) buttons->TrackShare("stuckDialog");
                });
            if (engine::Node* adsNode = content->FindChild("Ads")) {
                adsNode->GetComponent<engine::Button>()->OnClick.SubscribeForever([context, flowPtr = &flow] {
                    if (AnalyticsController* analytics = context->Analytics())
                        analytics->Analytics().TrackEvent(
                            EventAnalyticClickHintRewarded(flowPtr->AnalyticsLevel(), "stuckDialog"));
                });
                look.adsButton = adsNode->GetComponent<engine::Button>();
                look.adsImage = adsNode->GetComponent<engine::Image>();
                const UiBuilder& ui = context->Ui();
                look.availableColor = ui.Color(ColorsPaletteController::Success);
                look.unavailableColor = ui.Color(ColorsPaletteController::Frame);
                // A callback instead of a stored result, because a video can become available or
                // run out while the dialog is open.
                look.CanShowVideo = [hints] { return hints && hints->Ads().CanShow(AdsManager::RewardedHintGameScreen); };
                // Comes last, after the button, image, both colours and the availability test are
                // set.
                look.Refresh();
            }
        }
    });
}

void GameDialogController::CloseStuckDialog() {
    // A repeated close must do nothing, or the wait would be lengthened twice.
    if (!_dialogOpen) return;
    _dialogOpen = false;
    // Adds one base wait per closed dialog: with timeToHint at 70 the waits are 70, 140, then 210
    // seconds. It has to precede RestartTimer, whose new wait reads this value.
    _currentSecondsShowHint += static_cast<float>(Settings(managerSingletons).timeToHint);
    if (!gameController) return;
    // A level left while the dialog was open stays left.
    if (gameController->IsLevelBuilt()) {
        gameController->activityGame = true;
        RestartTimer();
    }
    // Also reached when the level was left, so the lock taken on opening is released in that case
    // too.
    gameController->Sequence.NotPressed();
}
