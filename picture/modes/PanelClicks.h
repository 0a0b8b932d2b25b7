#pragma once
// The row of free-tap markers below the picture: one marker per free tap, going out one by
// one as taps are used, and turning into coins at the end of a solved level. The base of the
// marker panels of every mode but limited erasure.
//
// PlaceViews keeps the markers in the reverse of their row order, so the first SelectedCount
// of the list are the lit ones and taps put them out from the left of the row.
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {
class HorizontalLayoutGroup;
}
class HiddenPictureController;
class ProgressStepView;

class PanelClicks : public engine::Component {
public:
    // row: the container the markers are laid out in (its layout's spacing sizes them);
    // pool: an inactive node where unused markers wait.
    PanelClicks(engine::Node& row, engine::HorizontalLayoutGroup& layout, engine::Node& pool, engine::Sprite off,
                engine::Sprite on);

    // Listens to the coin view's end-of-success event for the panel's life (the payout).
    void Attach(HiddenPictureController& hiddenPicture);

    void SetData(int coinsReward, int freeClicks);
    // As many markers as free taps, all lit (markers are only remade when the count changes).
    void Clear();
    // Puts out the first lit marker in row order, with its hide animation.
    void FreeClick();
    // The first p markers of the list lit, the others unlit (p clamped to the marker count).
    virtual void SetProgress(int p);
    // The level-end payout: the level reward flies to the counter, every lit marker turns
    // into a coin, and the markers fade out.
    virtual void Animate();

    // Marker size for n markers in a row: viewWidth, or less so they fit.
    static float MarkerSize(int n, float rowWidth, float spacing, float viewWidth);

    int CoinsReward = 0;
    int FreeClicks = 0;
    int SelectedCount = 0;
    float viewWidth = 90.f;

    const std::vector<ProgressStepView*>& PlaceViews() const { return _views; }
    int MarkerCount() const { return static_cast<int>(_views.size()); }
    engine::Node& Row() { return _row; }

protected:
    void SetMarkerCount(int n);
    HiddenPictureController* _hiddenPicture = nullptr;

private:
    ProgressStepView& Pop();
    void Push(ProgressStepView& view);

    engine::Node& _row;
    engine::HorizontalLayoutGroup& _layout;
    engine::Node& _pool;
    engine::Sprite _off, _on;
    std::vector<ProgressStepView*> _views;
    std::vector<ProgressStepView*> _idle;
    engine::Subscription _animSuccess;
    bool _paidOut = false;
};
