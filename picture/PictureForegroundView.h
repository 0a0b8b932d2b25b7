#pragma once
// The mode's front image over the cover at the start of a level without saved taps: shown at
// full opacity, it fades to minAlpha over the fade time after a delay. The first tap during
// the fade jumps it to its end.
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {
class Image;
}

class PictureForegroundView : public engine::Component {
public:
    explicit PictureForegroundView(engine::Image& image) : _image(image) {}

    void Play(engine::Sprite front);
    // Jumps a running fade to its end.
    void Skip();
    bool IsPlaying() const { return _playing; }
    // Removes the image at once (a resumed level).
    void Hide();

    float delay = 0.4f;
    float fadeTime = 0.8f;
    float minAlpha = 0.f;

private:
    engine::Image& _image;
    bool _playing = false;
};
