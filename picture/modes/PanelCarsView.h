#pragma once
// The marker panel of the cars mode, which also owns the cars: one per lane on the cars layer
// over the picture, parked at the lane's left edge, and the list of lanes driven so far.
// Cars() runs from the top lane to the bottom lane; the car of lane i is Cars()[count - i - 1].
#include <vector>

#include "engine/Texture.h"
#include "picture/modes/PanelClicks.h"

class CarView;

class PanelCarsView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
    ~PanelCarsView() override;

    // Where the cars are made, the cover's size and the car pictures (taken in turn).
    void SetCarsLayer(engine::Node& layer, int coverWidth, int coverHeight, std::vector<engine::Sprite> sprites);

    // Relights the markers, destroys the old cars, makes one car per lane and empties the
    // driven list.
    void Reset(int laneCount);
    // The car of a lane; null for a lane outside 0 .. lane count - 1.
    CarView* CarOfLane(int lane) const;
    bool IsDriven(int lane) const;
    // Appends the lane to the driven list (once) and moves its car, animated or at once.
    void Drive(int lane, bool animated, float duration);

    // The payout, and every car fades away.
    void Animate() override;
    void OnDisable() override;

    const std::vector<CarView*>& Cars() const { return _cars; }
    const std::vector<int>& ClickedX() const { return _clickedX; }
    int LaneCount() const { return _laneCount; }

    // Fade time of the cars.
    float carFadeTime = 0.25f;

private:
    void DestroyCars();

    engine::Node* _layer = nullptr;
    std::weak_ptr<void> _layerLife;
    int _coverWidth = 0, _coverHeight = 0;
    std::vector<engine::Sprite> _sprites;
    std::vector<CarView*> _cars;
    std::vector<int> _clickedX;
    int _laneCount = 0;
};
