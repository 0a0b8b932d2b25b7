/*
 * Keeps the button invisible and untappable for animDelay after it is enabled, then fades it in.
 * MakeTransparent is the common reset for wiring, enabling and disabling. Wire must run first to
 * find the parts, because the other methods skip parts that are null.
 */
#include "gameplay/SkipRewardButtonView.h"

#include <memory>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

void SkipRewardButtonView::Wire(engine::Node& node) {
    image = node.GetComponent<engine::Image>();
    button = node.GetComponent<engine::Button>();
    engine::Node* labelNode = node.Find("Label");
    label = labelNode ? labelNode->GetComponent<engine::Text>() : nullptr;
    MakeTransparent();
}

void SkipRewardButtonView::MakeTransparent() {
    // Stops the delayed call and the image fade; left running, they would make a hidden button
    // tappable or visible again.
    engine::tw::Kill(GetNode());
    if (label) {
        engine::tw::Kill(label->GetNode());
        label->SetColor(label->GetColor().WithAlpha(0.f));
    }
    if (button) button->SetInteractable(false);
    if (image) image->SetColor(image->GetColor().WithAlpha(0.f));
}

void SkipRewardButtonView::OnEnable() {
    MakeTransparent();
    if (label && !labelText.empty()) label->SetText(labelText);
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // Without a current tween manager the button stays hidden and untappable.
    if (!tweens) return;
    // Every tween here targets this node or its parts, so MakeTransparent stops them all.
    engine::Button* target = button;
    // Taps are accepted when the fade begins, not when it ends.
    tweens->DelayedCall(animDelay, [target] {
              if (target) target->SetInteractable(true);
          })
        ->SetTarget(&GetNode())
        ->SetOwner(GetNode().Lifetime());
    if (image) engine::tw::Fade(*image, 1.f, animDuration)->SetDelay(animDelay);
    if (label) engine::tw::Fade(*label, 1.f, animDuration)->SetDelay(animDelay);
}

void SkipRewardButtonView::OnDisable() { MakeTransparent(); }
