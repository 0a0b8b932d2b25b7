/*
 * Carries a video hint from the tap to the letter. Flow events switch the button on or off and
 * advance a level token, and each fixed step works out availability again and repaints the button
 * on a change. A tap is recorded, then the video is shown with the current token captured; its
 * reward starts a routine that pauses, compares tokens and asks the hint controller for an unpaid
 * hint. The waiting flag blocks a second request meanwhile.
 */
#include "gameplay/HintAdButtonController.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticClickHintRewarded.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "gameplay/Answer.h"
#include "gameplay/GameController.h"
#include "gameplay/HintController.h"
#include "model/Setting.h"
#include "persistence/SaveManager.h"
#include "ui/ManagerSingletons.h"

namespace {
// Keeps the input off while it lives: the input comes back even when the wait is cut short.
struct InputOff {
    InputOff() {
        if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->Input().SetEnabled(false);
    }
    ~InputOff() {
        if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->Input().SetEnabled(true);
    }
    InputOff(const InputOff&) = delete;
    InputOff& operator=(const InputOff&) = delete;
};
} // namespace

void HintAdButtonController::Bind() {
    _subscriptions.Clear();
    if (gameController) {
        _subscriptions += gameController->OnLevelInited.Subscribe([this] { _enabled = true; });
        _subscriptions += gameController->OnGameSuccess.Subscribe([this] { _enabled = false; });
        // A reward still on its way belongs to the level it was watched for.
        _subscriptions += gameController->OnGameStart.Subscribe([this] { ++_levelToken; });
        _subscriptions += gameController->OnGameBack.Subscribe([this] {
            ++_levelToken;
            _enabled = false;
        });
    }
    if (button) _subscriptions += button->OnClick.Subscribe([this] { OnClick(); });
    SetLook(false);
}

bool HintAdButtonController::ComputeAvailable() const {
    if (!_enabled || _waiting || !gameController || !hintController) return false;
    if (gameController->IsTutorialPack || !gameController->activityGame) return false;
    return hintController->Ads().CanShow(_placement);
}

void HintAdButtonController::SetLook(bool available) {
    _available = available;
    if (image) image->SetColor(available ? availableColor : unavailableColor);
    if (label) label->SetColor(available ? labelColor : unavailableLabelColor);
    if (button) button->SetInteractable(available);
}

void HintAdButtonController::FixedUpdate(double) {
    const bool available = ComputeAvailable();
    // The button's own state is compared too, so a change made to it elsewhere is put right at the
    // next fixed step.
    if (available != _available || (button && button->Interactable() != available)) SetLook(available);
}

void HintAdButtonController::OnClick() {
    if (!gameController || !managerSingletons) return;
    GameController& flow = *gameController;
    if (AnalyticsController* analytics = managerSingletons->Analytics())
        analytics->Analytics().TrackEvent(EventAnalyticClickHintRewarded(flow.AnalyticsLevel(), "game"));
    ButtonVideoAdView();
}

void HintAdButtonController::ButtonVideoAdView() {
    if (!gameController || !hintController || _waiting) return;
    // A full row has no slot for the letter, so no video is shown for it.
    if (!gameController->AnswerController || gameController->AnswerController->WordCollected()) return;
    AdsManager& ads = hintController->Ads();
    if (!ads.CanShow(AdsManager::RewardedHintGameScreen)) return;
    _waiting = true;
    SetLook(false);
    // Example: the video starts at token 3 and the player goes back, which makes it 4; the reward
    // still carries 3 and gives no letter.
    const int token = _levelToken;
    // The callbacks may come after the node is gone, so they test this before touching a member.
    std::weak_ptr<void> life = GetNode().Lifetime();
    ads.Show(
        AdsManager::RewardedHintGameScreen,
        [this, life, token] {
            if (life.expired()) return;
            _reward = engine::StartRoutine(GetNode(), Reward(token));
        },
        [this, life] {
            if (!life.expired()) _waiting = false;
        });
}

engine::Routine HintAdButtonController::Reward(int levelToken) {
    {
        // The inner block ends the input lock before the hint is applied; the pause is one second
        // when there are no settings.
        InputOff off;
        const float delay = managerSingletons && managerSingletons->Setting
                                ? managerSingletons->Setting->adSetting.delayVideoAdReward
                                : 1.f;
        co_await engine::WaitRealSeconds(delay);
        SetLook(false);
    }
    // Cleared before the checks below, so a reward that is dropped still frees the button.
    _waiting = false;
    // The level the video was watched for is still the one in hand, and not yet solved.
    if (levelToken != _levelToken || !gameController || !gameController->IsLevelBuilt()) co_return;
    if (hintController) hintController->UseAHintHandler(false, true);
}
