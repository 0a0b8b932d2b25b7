/*
 * Scales the letter grid in and out and pulses the answer row as the flow starts, solves or leaves
 * a level. Each animation first kills the tween on its node, so two never pull at one scale.
 */
#include "gameplay/GameAnimView.h"

#include "engine/Ease.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "gameplay/GameController.h"

void GameAnimView::Setup(GameController& controller) {
    if (charsElement) charsElement->SetLocalScale(0.f);
    // Assigned to a single subscription, so a repeated Setup replaces the old listener.
    _back = controller.OnGameBack.Subscribe([this] { HideGrid(backDuration); });
}

void GameAnimView::StartAnimation(bool tutorial) {
    if (answerElement) {
        engine::tw::Kill(*answerElement);
        answerElement->SetLocalScale(1.f);
    }
    if (!charsElement) return;
    engine::tw::Kill(*charsElement);
    charsElement->SetLocalScale(0.f);
    engine::tw::Scale(*charsElement, 1.f, tutorial ? tutorialAppearDuration : appearDuration)
        ->SetEase(tutorial ? engine::Ease::OutSine : engine::Ease::OutBack);
}

void GameAnimView::SuccessAnimation(std::function<void()> done) {
    if (answerElement) {
        engine::tw::Kill(*answerElement);
        answerElement->SetLocalScale(1.f);
        engine::tw::PulseScale(*answerElement, swellStrength, swellDuration);
    }
    if (!charsElement) {
        // With no grid to shrink, done still has to run: the flow releases its input lock in it.
        if (done) done();
        return;
    }
    engine::tw::Kill(*charsElement);
    engine::tw::Scale(*charsElement, 0.f, successDuration)
        ->SetEase(engine::Ease::InOutQuad)
        ->OnComplete([done = std::move(done)] {
            if (done) done();
        });
}

void GameAnimView::HideGrid(float duration) {
    if (!charsElement) return;
    engine::tw::Kill(*charsElement);
    // A duration of zero or less hides the grid at once, without a tween.
    if (duration <= 0) charsElement->SetLocalScale(0.f);
    else engine::tw::Scale(*charsElement, 0.f, duration)->SetEase(engine::Ease::InOutQuad);
}
