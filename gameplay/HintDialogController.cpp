/*
 * Keeps a dialog's video button in step with whether a video can be shown, and closes the dialog
 * with the ads action on a positive answer. The first look is set at once; later changes fade.
 */
#include "gameplay/HintDialogController.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "ui/Dialog.h"

void HintDialogController::Refresh() {
    _available = CanShowVideo && CanShowVideo();
    _known = true;
    if (adsButton) adsButton->SetInteractable(_available);
    if (adsImage) {
        // A fade still running would overwrite the colour set next.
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

void HintDialogController::TrueResult(const std::string&, int) {
    if (!Owner) return;
    // The press lock goes even when the dialog is already closing; only the action is skipped.
    Owner->SequenceInterrupter.NotPressed();
    if (Owner->IsClosing()) return;
    Owner->CloseAndAction(AdsAction);
}

void HintDialogController::FalseResult() {
    if (Owner) Owner->SequenceInterrupter.NotPressed();
}
