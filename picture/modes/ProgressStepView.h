#pragma once
// One free-tap marker: a back image (the unlit marker) and a front image (lit) over it.
#include <functional>

#include "engine/Ease.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {
class Image;
}

class ProgressStepView : public engine::Component {
public:
    ProgressStepView(engine::Image& back, engine::Image& front) : _back(back), _front(front) {}
    // Builds a marker node (back and front images, no input) under parent.
    static ProgressStepView& Create(engine::Node& parent, const engine::Sprite& off, const engine::Sprite& on);

    // Lit: the front at full size; unlit: the front at size 0. The back becomes opaque.
    void SetShowState(bool lit);
    // Shrinks the front to 0 over durationShow, then runs the callback.
    void AnimateHide(std::function<void()> callback = {});
    // Fades the back out over durationShow.
    void HideBackground();
    void SetSize(float size);
    bool IsLit() const;

    float durationShow = 0.3f;
    engine::Ease easeHide = engine::Ease::OutSine;

    engine::Image& Back() { return _back; }
    engine::Image& Front() { return _front; }

private:
    engine::Image& _back;
    engine::Image& _front;
};
