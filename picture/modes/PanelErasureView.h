#pragma once
// The gauge of the limited-erasure mode: how much of the current area unit is still covered.
// A back image and a front image whose horizontal fill is the gauge value; at the end of a
// solved level it pays out the level reward and the coins for the units left unused.
#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class Image;
}
class HiddenPictureController;

class PanelErasureView : public engine::Component {
public:
    PanelErasureView(engine::Image& back, engine::Image& front) : _back(back), _front(front) {}

    // Listens to the coin view's end-of-success event for the panel's life (the payout).
    void Attach(HiddenPictureController& hiddenPicture);

    // The gauge value in [0, 1] (values outside are clamped, NaN reads as 0).
    void SetFill(float value);
    float Fill() const;

    // What the payout pays: the level reward flight's count and the coins for unused units.
    int CoinsReward = 0;
    int UnusedCoins = 0;

    // The level-end payout: the level reward flies to the counter, UnusedCoins coins fly from
    // the panel, and the gauge fades and empties.
    void Animate();
    bool PaidOut() const { return _paidOut; }

    void OnDisable() override;

    engine::Image& Back() { return _back; }
    engine::Image& Front() { return _front; }

private:
    engine::Image& _back;
    engine::Image& _front;
    HiddenPictureController* _hiddenPicture = nullptr;
    engine::Subscription _animSuccess;
    bool _paidOut = false;
};
