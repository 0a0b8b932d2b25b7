#pragma once
// The stuck dialog's own behaviour on top of the dialog service's hint dialog: the video
// button ("Content/Ads") is enabled only while the hint video can show, and its colour fades
// to the available or unavailable look when that changes. It also hears the store while the
// dialog is on top: a purchase that completes (of any product) gives the dialog's input back,
// closes it and runs its video action; one that fails only gives the input back.
#include <functional>
#include <string>

#include "economy/ResultStore.h"
#include "engine/Node.h"

namespace engine {
class Button;
class Image;
}

class Dialog;

class HintDialogController : public engine::Component, public ResultStore {
public:
    engine::Button* adsButton = nullptr;
    engine::Image* adsImage = nullptr;
    engine::Color availableColor;
    engine::Color unavailableColor;
    float fadeDuration = 0.5f;
    std::function<bool()> CanShowVideo;
    // The stuck dialog itself and its video action.
    Dialog* Owner = nullptr;
    std::function<void()> AdsAction;

    // Sets the look at once.
    void Refresh();
    void Update(const engine::FrameTime&) override;
    bool IsVideoAvailable() const { return _available; }

    bool IsTreatment(const std::string&) const override { return true; }
    void TrueResult(const std::string& productId, int coins) override;
    void FalseResult() override;

private:
    bool _available = false;
    bool _known = false;
};
