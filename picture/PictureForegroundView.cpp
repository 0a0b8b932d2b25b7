/*
 * Shows the front image opaque, then fades it with a tween whose completion clears _playing and
 * hides the node if minAlpha is zero or less.
 */
#include "picture/PictureForegroundView.h"

#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

void PictureForegroundView::Play(engine::Sprite front) {
    engine::tw::Kill(GetNode());
    _image.SetSprite(std::move(front));
    _image.SetColor(_image.GetColor().WithAlpha(1));
    GetNode().SetActive(true);
    _playing = true;
    // Without a tween manager nothing would run the fade. Skip ignores calls unless _playing is
    // set, so the flag is raised first.
    if (!engine::TweenManager::Current()) {
        Skip();
        return;
    }
    engine::tw::Fade(_image, minAlpha, fadeTime)->SetDelay(delay)->OnComplete([this] {
        _playing = false;
        if (minAlpha <= 0) GetNode().SetActive(false);
    });
}

void PictureForegroundView::Skip() {
    if (!_playing) return;
    // Zero means no tween was there to complete, so the end state is set by hand.
    if (engine::tw::Kill(GetNode(), true) == 0) {
        _image.SetColor(_image.GetColor().WithAlpha(minAlpha));
        _playing = false;
        if (minAlpha <= 0) GetNode().SetActive(false);
    }
}

void PictureForegroundView::Hide() {
    engine::tw::Kill(GetNode());
    _playing = false;
    GetNode().SetActive(false);
}
