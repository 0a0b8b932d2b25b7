/*
 * Shows one marker as two stacked images without a separate lit flag: the front's scale is the
 * state, which SetShowState sets at once, AnimateHide tweens to 0 and IsLit reads back. Animations
 * need a current TweenManager; without one the end state is applied directly.
 */
#include "picture/modes/ProgressStepView.h"

#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

ProgressStepView& ProgressStepView::Create(engine::Node& parent, const engine::Sprite& off, const engine::Sprite& on) {
    engine::Node& node = parent.AddChild("Marker");
    engine::Node& backNode = node.AddChild("Back");
    backNode.Stretch();
    auto& back = backNode.AddComponent<engine::Image>(off);
    back.SetRaycastTarget(false);
    engine::Node& frontNode = node.AddChild("Front");
    frontNode.Stretch();
    auto& front = frontNode.AddComponent<engine::Image>(on);
    front.SetRaycastTarget(false);
    return node.AddComponent<ProgressStepView>(back, front);
}

// Tweens are stopped before the values are written, as a shrink still running would pull a freshly
// lit front back to 0.
void ProgressStepView::SetShowState(bool lit) {
    engine::tw::Kill(_front.GetNode());
    engine::tw::Kill(_back.GetNode());
    _front.GetNode().SetLocalScale(lit ? 1.f : 0.f);
    _back.SetColor(_back.GetColor().WithAlpha(1));
}

// Stays true while AnimateHide is shrinking the front, until its scale reaches 0.
bool ProgressStepView::IsLit() const { return _front.GetNode().LocalScale().x > 0; }

void ProgressStepView::AnimateHide(std::function<void()> callback) {
    engine::tw::Kill(_front.GetNode());
    // Here the callback runs before AnimateHide returns.
    if (!engine::TweenManager::Current()) {
        _front.GetNode().SetLocalScale(0.f);
        if (callback) callback();
        return;
    }
    auto t = engine::tw::Scale(_front.GetNode(), 0.f, durationShow)->SetEase(easeHide);
    if (callback) t->OnComplete(std::move(callback));
}

void ProgressStepView::HideBackground() {
    if (!engine::TweenManager::Current()) {
        _back.SetColor(_back.GetColor().WithAlpha(0));
        return;
    }
    engine::tw::Fade(_back, 0, durationShow);
}

void ProgressStepView::SetSize(float size) {
    GetNode().SetSize({size, size});
    _back.GetNode().Stretch();
    _front.GetNode().Stretch();
}
