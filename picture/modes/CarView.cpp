/*
 * Builds a car's image node and animates it: a drive is one sequence of delay, linear move along x
 * and fade, while without animation or a tween manager the end state is set directly. Move and
 * FadeOut read moveX, delay and fadeAnimDuration when called, so these have to be set before.
 */
#include "picture/modes/CarView.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

CarView& CarView::Create(engine::Node& parent, const engine::Sprite& sprite, float x, float y, float height) {
    engine::Node& node = parent.AddChild("Car");
    node.SetAnchor({0, 0});
    // A region without height would divide by zero, so 16:9 stands in; a 200 x 100 region at
    // height 50 gives a width of 100.
    const float aspect = sprite.Region.h > 0 ? sprite.Region.w / sprite.Region.h : 16.f / 9.f;
    node.SetSizeDelta({height * aspect, height});
    node.SetAnchoredPosition({x, y});
    auto& image = node.AddComponent<engine::Image>(sprite);
    image.SetRaycastTarget(false);
    return node.AddComponent<CarView>(image);
}

float CarView::Alpha() const { return _image.GetColor().a; }

void CarView::Move(bool animated, float duration) {
    _driven = true;
    engine::Node& node = GetNode();
    engine::tw::Kill(node);
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!animated || !tweens) {
        node.SetAnchoredPosition({moveX, node.AnchoredPosition().y});
        _image.SetColor(_image.GetColor().WithAlpha(MinFade));
        return;
    }
    auto drive = tweens->NewSequence();
    drive->SetOwner(node.Lifetime());
    drive->AppendInterval(std::max(0.f, delay));
    drive->Append(engine::tw::MoveX(node, moveX, std::max(0.f, duration))->SetEase(engine::Ease::Linear));
    drive->Append(engine::tw::Fade(_image, MinFade, std::max(0.f, fadeAnimDuration)));
}

void CarView::FadeOut() {
    if (engine::TweenManager::Current() && fadeAnimDuration > 0) engine::tw::Fade(_image, MinFade, fadeAnimDuration);
    else _image.SetColor(_image.GetColor().WithAlpha(MinFade));
}
