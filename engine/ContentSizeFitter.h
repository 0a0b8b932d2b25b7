#pragma once
// Sizes its own node to the preferred size of what the node holds (a layout group on it, a
// text, or a LayoutElement's preferred size), per axis. The node keeps its anchors and pivot,
// so it grows away from the pivot.
#include "engine/LayoutElement.h"

namespace engine {

class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    ContentSizeFitter() = default;
    ContentSizeFitter(FitMode horizontal, FitMode vertical) : _fit{horizontal, vertical} {}

    FitMode HorizontalFit() const { return _fit[0]; }
    FitMode VerticalFit() const { return _fit[1]; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    // ILayoutController
    bool LayoutEnabled() const override { return true; }
    bool SizesOwnNode() const override { return true; }
    void SetLayoutAxis(int axis) override;
    void MarkLayoutDirty() override { _dirty = true; }
    bool NeedsLayout() const override;
    void LayoutDone() override;

    void LateUpdate(const FrameTime&) override;
    void OnEnable() override { _dirty = true; }

private:
    FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
    bool _dirty = true;
    uint64_t _builtVersion = 0;
};

} // namespace engine
