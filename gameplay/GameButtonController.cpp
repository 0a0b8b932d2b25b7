/*
 * Connects the bottom buttons to the flow: a level start enables them and sets the hint's price
 * state, a solved word disables them, and taps go on to the hint controller, the letter grid or
 * the share callbacks. Bind must come before Initialized, because Bind clears all subscriptions,
 * including the language listener that Initialized adds. Missing buttons or controllers are
 * skipped, so a partly wired screen still works.
 */
#include "gameplay/GameButtonController.h"

#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "gameplay/ButtonHint.h"
#include "gameplay/Chars.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "localization/LanguageManager.h"
#include "model/Setting.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"

namespace {
std::string Flag(bool on) { return on ? "true" : "false"; }
} // namespace

void GameButtonController::Bind() {
    _subscriptions.Clear();
    if (gameController) {
        // The flow sets IsTutorialPack before it raises OnGameStart, so the price state is chosen
        // for the pack being opened, not for the one before.
        _subscriptions += gameController->OnGameStart.Subscribe([this] {
            if (buttonHintCoin) {
                if (gameController->IsTutorialPack) buttonHintCoin->HidePayState();
                else buttonHintCoin->ShowPayState();
            }
            SetButtonsEnabled(true);
        });
        _subscriptions += gameController->OnGameSuccess.Subscribe([this] { SetButtonsEnabled(false); });
    }
    if (buttonHintCoin && buttonHintCoin->button)
        _subscriptions += buttonHintCoin->button->OnClick.Subscribe([this] { HintCoinOnClick(); });
    if (buttonShuffle) _subscriptions += buttonShuffle->OnClick.Subscribe([this] { ShuffleOnClick(); });
    if (buttonAskFriends) _subscriptions += buttonAskFriends->OnClick.Subscribe([this] { AskFriendsOnClick(); });
    // No pack is open yet, so the price stays hidden until the first level start decides.
    if (buttonHintCoin) buttonHintCoin->HidePayState();
}

void GameButtonController::Initialized() {
    if (buttonHintCoin && managerSingletons && managerSingletons->Setting)
        buttonHintCoin->SetPrice(managerSingletons->Setting->priceUseAHint);
    RefreshTexts();
    // Added to the same list as the listeners from Bind and not cleared here, so a second
    // Initialized without a Bind between would refresh the labels twice per language change.
    if (managerSingletons && managerSingletons->LanguageManager())
        _subscriptions += managerSingletons->LanguageManager()->OnCurrentLanguageChange.Subscribe([this] { RefreshTexts(); });
}

void GameButtonController::RefreshTexts() {
    if (!managerSingletons) return;
    auto set = [this](engine::Text* label, const char* key) {
        if (label) label->SetText(GameScreenBuilder::Text(*managerSingletons, key));
    };
    // Finds the text by the child name "Label"; a missing button, child or text component gives
    // null, which set skips.
    auto labelOf = [](engine::Button* button) -> engine::Text* {
        engine::Node* node = button ? button->GetNode().FindChild("Label") : nullptr;
        return node ? node->GetComponent<engine::Text>() : nullptr;
    };
    if (buttonHintCoin) set(buttonHintCoin->label, "game_button_hint");
    set(labelOf(buttonVideo), "game_button_video");
    set(labelOf(buttonShuffle), "game_button_shuffle");
    set(labelOf(buttonAskFriends), "game_button_ask_friends");
}

void GameButtonController::SetButtonsEnabled(bool on) {
    for (engine::Button* button : buttonsBottom)
        if (button) button->SetInteractable(on);
}

void GameButtonController::HintCoinOnClick() {
    if (!gameController || !hintController) return;
    // One guarded action at a time on the game screen; the hint releases the lock.
    HintController* hints = hintController;
    // The action captures the hint controller by value rather than this component. The coin hint
    // shares the lock with letter taps and Back, so a hint cannot start in the middle of one of
    // those.
    gameController->Sequence.ButtonInPressed([hints] { hints->UseHintCoin(false); });
}

// The click is recorded before the check for a running shuffle, so taps during the animation are
// counted too, although they play no sound and start no second shuffle.
void GameButtonController::ShuffleOnClick() {
    if (!gameController || !managerSingletons) return;
    GameController& flow = *gameController;
    if (AnalyticsController* analytics = managerSingletons->Analytics()) {
        AnalyticEventContainer record(AnalyticKeys::ClickShuffle, AnalyticKeys::AppMetrica);
        record.Add(AnalyticKeys::FieldPack, flow.CurrentPack.Id);
        record.Add(AnalyticKeys::FieldLevel, std::to_string(flow.LevelNumber));
        record.Add(AnalyticKeys::FieldIsEvent, Flag(flow.IsEventPack()));
        analytics->Analytics().TrackEvent(record);
    }
    if (!flow.CharController || flow.CharController->IsShuffling()) return;
    if (managerSingletons->Sounds) managerSingletons->Sounds->MixCharOnClick();
    // The empty callback means nothing waits for the end of this shuffle.
    flow.CharController->ShuffleHard({});
}

void GameButtonController::TrackShare(const std::string& place) {
    if (!gameController || !managerSingletons) return;
    AnalyticsController* analytics = managerSingletons->Analytics();
    if (!analytics) return;
    AnalyticEventContainer record(AnalyticKeys::ClickShare, AnalyticKeys::AppMetrica);
    record.Add(AnalyticKeys::FieldPack, gameController->CurrentPack.Id);
    record.Add(AnalyticKeys::FieldLevel, std::to_string(gameController->LevelNumber));
    record.Add(AnalyticKeys::FieldPlace, place);
    record.Add(AnalyticKeys::FieldIsEvent, Flag(gameController->IsEventPack()));
    analytics->Analytics().TrackEvent(record);
}

// The click is recorded first and does not depend on the two callbacks; either may be unset, and
// the achievement is reported on the tap itself, without waiting to learn whether anything was
// shared.
void GameButtonController::AskFriendsOnClick() {
    if (!gameController) return;
    TrackShare("game");
    if (AskFriends) AskFriends("game");
    if (ReportShareAchievement) ReportShareAchievement();
}
