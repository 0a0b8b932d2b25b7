#pragma once
// The stuck dialog's own behaviour on top of the dialog service's hint dialog: the video
// button ("Content/Ads") is enabled only while the hint video can show, and its colour fades
// to the available or unavailable look when that changes.
#include <functional>

#include "engine/Node.h"

namespace engine {
class Button;
class Image;
}

class HintDialogController : public engine::Component {
public:
    engine::Button* adsButton = nullptr;
    engine::Image* adsImage = nullptr;
    engine::Color availableColor;
    engine::Color unavailableColor;
    float fadeDuration = 0.5f;
    std::function<bool()> CanShowVideo;

    // Sets the look at once.
    void Refresh();
    void Update(const engine::FrameTime&) override;
    bool IsVideoAvailable() const { return _available; }

private:
    bool _available = false;
    bool _known = false;
};
