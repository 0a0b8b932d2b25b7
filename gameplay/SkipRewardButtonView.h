#pragma once
// The skip button beside the continue button's bonus form ("Game/Skip"). Each time it becomes
// active its label reads the localized "free", the button takes no taps and its label and
// picture are transparent; after animDelay seconds the button takes taps again and label and
// picture fade in over animDuration. When it becomes inactive the fades stop, the button is
// disabled and both are transparent again, ready for the next time.
#include <string>

#include "engine/Node.h"

namespace engine {
class Button;
class Image;
class Text;
}

class SkipRewardButtonView : public engine::Component {
public:
    engine::Text* label = nullptr;
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    float animDuration = 0.5f;
    float animDelay = 2.f; // after the continue button has grown in
    std::string labelText;  // the localized "free"

    // Wires the parts of a text button (its image, button and "Label").
    void Wire(engine::Node& node);

    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeTransparent();
};
