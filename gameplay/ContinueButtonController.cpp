/*
 * Switches the success screen's continue button between a bonus-video offer and the plain form. A
 * solved level picks the form; the _isRewarded flag then decides whether a tap is taken here or
 * falls through to ContinueView, which asks through InterceptClick. ContinueView must be bound to
 * the flow first: its success listener writes the plain label, which the offer then overwrites. A
 * level start or leaving the game clears the flag and hides the skip button.
 */
#include "gameplay/ContinueButtonController.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "economy/MoneyAnimView.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "gameplay/ContinueView.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "gameplay/SkipRewardButtonView.h"
#include "model/Setting.h"
#include "persistence/MoneyManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
}

void ContinueButtonController::Bind() {
    // Dropping the old subscriptions first lets Bind run again without a tap or a flow event being
    // handled twice.
    _subscriptions.Clear();
    if (continueView) continueView->InterceptClick = [this] { return OnClick(); };
    if (!gameController) return;
    _subscriptions += gameController->OnGameStart.Subscribe([this] { Hide(); });
    _subscriptions += gameController->OnGameBack.Subscribe([this] { Hide(); });
    // After the view's own listener, which shows the plain button.
    _subscriptions += gameController->OnGameSuccess.Subscribe([this] { OnGameSuccess(); });
    if (skipButton)
        if (auto* button = skipButton->GetComponent<engine::Button>())
            _subscriptions += button->OnClick.Subscribe([this] { ContinueOnClick(); });
    Hide();
}

void ContinueButtonController::Hide() {
    _isRewarded = false;
    if (skipButton) {
        // A fade still running on the skip button is stopped before the node is switched off, so
        // it does not carry over to the next time the button shows.
        engine::tw::Kill(*skipButton);
        skipButton->SetActive(false);
    }
}

void ContinueButtonController::OnGameSuccess() {
    GameController& flow = *gameController;
    // The offer needs three things: a pack other than the tutorial, a video that can show, and a
    // positive bonus. Without a hint controller there is no way to the ads, so canShow is false.
    const bool canShow = !flow.IsTutorialPack && hintController &&
                         hintController->Ads().CanShow(AdsManager::RewardedLevelComplete);
    // LevelNumber still names the solved level here; the flow reads the next number only when the
    // player continues.
    std::optional<int> bonus = GetAdReward ? GetAdReward(flow.LevelNumber) : std::nullopt;
    // A bonus of zero or less counts as no bonus, so the button never offers "+0".
    if (bonus && *bonus <= 0) bonus.reset();
    if (canShow && bonus) {
        ShowAdvertisement(*bonus);
        return;
    }
    ShowPlain();
    if (!canShow && !bonus) Track(AnalyticKeys::NoRewardedVideo);
}

void ContinueButtonController::ShowAdvertisement(int reward) {
    _isRewarded = true;
    _reward = reward;
    if (!continueView || !managerSingletons) return;
    std::string label = rewardedTemp;
    // Puts the amount in place of the first "{0}", three characters long: "+{0}" with a reward of
    // 3 becomes "+3". A template without the mark is shown as it is.
    if (auto at = label.find("{0}"); at != std::string::npos) label.replace(at, 3, std::to_string(reward));
    if (continueView->mainLabel) {
        // Rich text must be on for the coin sprite tag to be drawn as a picture instead of as
        // letters.
        continueView->mainLabel->SetRich(true);
        continueView->mainLabel->SetText(label + " <sprite=coin>  " +
                                         GameScreenBuilder::Text(*managerSingletons, "continue_bonus_video"));
        continueView->mainLabel->SetFontSize(UiBuilder::ButtonText);
    }
    if (auto* image = continueView->GetNode().GetComponent<engine::Image>())
        image->SetColor(managerSingletons->Ui().Color(P::Accent));
    // The skip button's own view fades it in as it becomes active.
    if (skipButton) {
        if (auto* skip = skipButton->GetComponent<SkipRewardButtonView>())
            skip->labelText = GameScreenBuilder::Text(*managerSingletons, "free");
        skipButton->SetActive(true);
    }
}

void ContinueButtonController::ShowPlain() {
    _isRewarded = false;
    if (skipButton) skipButton->SetActive(false);
    if (!continueView || !managerSingletons) return;
    if (continueView->mainLabel) {
        continueView->mainLabel->SetText(GameScreenBuilder::Text(*managerSingletons, "game_button_continue"));
        continueView->mainLabel->SetFontSize(UiBuilder::Title);
    }
    if (auto* image = continueView->GetNode().GetComponent<engine::Image>())
        image->SetColor(managerSingletons->Ui().Color(P::Success));
}

// Returning true stops ContinueView from continuing. The flag is cleared on the first tap, so the
// second returns false and goes on to the next level.
bool ContinueButtonController::OnClick() {
    if (!_isRewarded) return false;
    _isRewarded = false;
    Track(AnalyticKeys::ClickExtraCoins);
    // The reward callback may run later, so it holds copies of the reward and the two pointers and
    // does not touch this component. Both pointed-to objects must outlive the video.
    const int reward = _reward;
    ManagerSingletons* context = managerSingletons;
    if (hintController && context) {
        GameController* flow = gameController;
        hintController->Ads().Show(AdsManager::RewardedLevelComplete, [context, reward, flow] {
            // The bonus is counted in stars and paid in coins: a reward of 3 with starToMoney at
            // 10 credits 30. Without settings one star is one coin.
            const int coins = reward * (context->Setting ? context->Setting->starToMoney : 1);
            MoneyManager* money = context->Money();
            if (!money) return;
            // Credited when the reward is granted; the coin flight only shows it (its completion
            // action stands in for its own credit), so a flight cut short loses nothing.
            money->SetMoney(static_cast<int64_t>(money->Money()) + coins);
            if (auto* builder = flow ? flow->GetNode().GetComponent<GameScreenBuilder>() : nullptr)
                if (MoneyAnimView* flight = builder->MoneyAnim()) flight->AddCoins(reward, [] {});
            if (AnalyticsController* analytics = context->Analytics()) {
                analytics->Analytics().TrackEvent(EventAnalyticEarnCoins(
                    AnalyticKeys::CoreGameplay, AnalyticKeys::RewardedFromFinalScreen, coins, std::string("game")));
                analytics->Analytics().TrackResource(EventAnalyticResourceCoins(
                    false, AnalyticKeys::CoreGameplay, AnalyticKeys::RewardedFromFinalScreen, coins));
            }
        });
    }
    // The button turns plain as soon as the video has been requested, whether or not the reward is
    // granted, so the player is not held on this screen.
    ShowPlain();
    return true;
}

// Calls the flow directly and so bypasses InterceptClick; going through ContinueView would let the
// offer take the tap and start the video.
void ContinueButtonController::ContinueOnClick() {
    Track(AnalyticKeys::ClickSkipRewarded);
    if (skipButton) skipButton->SetActive(false);
    _isRewarded = false;
    if (gameController) gameController->ContinueOnClick();
}

// The key decides the fields: a tap on the offer carries place and pack, the missing video only
// the place, and the skip tap the pack and the event flag. Keys are compared as std::string
// because comparing the char pointers would compare addresses, not text.
void ContinueButtonController::Track(const char* key) {
    if (!managerSingletons || !gameController) return;
    AnalyticsController* analytics = managerSingletons->Analytics();
    if (!analytics) return;
    AnalyticEventContainer record(key, AnalyticKeys::AllServices);
    if (std::string(key) != AnalyticKeys::ClickSkipRewarded) record.Add(AnalyticKeys::FieldPlace, std::string("finalScreen"));
    if (std::string(key) != AnalyticKeys::NoRewardedVideo) record.Add(AnalyticKeys::FieldPack, gameController->CurrentPack.Id);
    if (std::string(key) == AnalyticKeys::ClickSkipRewarded)
        record.Add(AnalyticKeys::FieldIsEvent, std::string(gameController->IsEventPack() ? "true" : "false"));
    analytics->Analytics().TrackEvent(record);
}
