/*
 * Ties the panel's visibility and input to the controller's start and success events, which reach
 * it only after Bind.
 */
#include "gameplay/ButtonPanelView.h"

#include "engine/CanvasGroup.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "gameplay/GameController.h"

void ButtonPanelView::Bind(GameController& controller) {
    // Drops earlier subscriptions, so binding again does not run the handlers twice.
    _subscriptions.Clear();
    _subscriptions += controller.OnGameStart.Subscribe([this] { OnGameStart(); });
    _subscriptions += controller.OnGameSuccess.Subscribe([this] { OnGameSuccess(); });
}

void ButtonPanelView::OnGameStart() {
    engine::Node& node = GetNode();
    // Ends a fade still running, whose completion would switch the new level's panel off.
    if (group) engine::tw::Kill(group->GetNode());
    node.SetActive(true);
    if (group) {
        group->SetAlpha(startAlpha);
        group->SetInteractable(true);
    }
}

void ButtonPanelView::OnGameSuccess() {
    if (!group) {
        GetNode().SetActive(false);
        return;
    }
    engine::Node* node = &GetNode();
    // Input stops at once, while the panel is still visible.
    group->SetInteractable(false);
    engine::tw::Kill(group->GetNode());
    engine::tw::Fade(*group, successAlpha, animTime)->OnComplete([node] { node->SetActive(false); });
}
