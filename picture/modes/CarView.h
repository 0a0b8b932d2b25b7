#pragma once
// One car of the cars mode: parked at the left edge of its lane until the lane is driven,
// then it drives to moveX at constant speed and fades away. The car node is anchored at the
// cars layer's lower-left corner, so its anchored position is in cover pixels.
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {
class Image;
}

class CarView : public engine::Component {
public:
    // Transparent.
    static constexpr float MinFade = 0.f;

    // Builds a car node (one image, no input) under parent, its centre at (x, y), height h.
    static CarView& Create(engine::Node& parent, const engine::Sprite& sprite, float x, float y, float height);

    explicit CarView(engine::Image& image) : _image(image) {}

    // Drives to moveX over duration (after delay) and then fades out over fadeAnimDuration;
    // without animation it is at moveX and transparent at once.
    void Move(bool animated, float duration);
    // Fades to transparent over fadeAnimDuration (the level is solved).
    void FadeOut();

    bool IsDriven() const { return _driven; }
    float Alpha() const;
    float X() const { return GetNode().AnchoredPosition().x; }

    // Target x, start delay and fade time.
    float moveX = 0.f;
    float delay = 0.f;
    float fadeAnimDuration = 0.25f;

private:
    engine::Image& _image;
    bool _driven = false;
};
