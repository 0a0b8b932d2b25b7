#include "gameplay/HintDialogController.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"

void HintDialogController::Refresh() {
    _available = CanShowVideo && CanShowVideo();
    _known = true;
    if (adsButton) adsButton->SetInteractable(_available);
    if (adsImage) {
        engine::tw::Kill(adsImage->GetNode());
        adsImage->SetColor(_available ? availableColor : unavailableColor);
    }
}

void HintDialogController::Update(const engine::FrameTime&) {
    if (!_known) {
        Refresh();
        return;
    }
    const bool available = CanShowVideo && CanShowVideo();
    if (available == _available) return;
    _available = available;
    if (adsButton) adsButton->SetInteractable(available);
    if (adsImage) {
        engine::tw::Kill(adsImage->GetNode());
        engine::tw::ColorTo(*adsImage, available ? availableColor : unavailableColor, fadeDuration)->SetUpdate(true);
    }
}
