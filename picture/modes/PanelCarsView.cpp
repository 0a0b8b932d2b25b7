/*
 * Keeps one car per lane in step with the list of driven lanes: Reset rebuilds the cars on the
 * layer given by SetCarsLayer, Drive records a lane and sends its car off, and Animate fades the
 * cars. The car pointers are valid only while the layer lives, so its lifetime is checked before
 * the cars are destroyed or faded.
 */
#include "picture/modes/PanelCarsView.h"

#include <algorithm>

#include "picture/modes/CarView.h"

PanelCarsView::~PanelCarsView() { DestroyCars(); }

void PanelCarsView::SetCarsLayer(engine::Node& layer, int coverWidth, int coverHeight,
                                 std::vector<engine::Sprite> sprites) {
    _layer = &layer;
    _layerLife = layer.Lifetime();
    _coverWidth = std::max(0, coverWidth);
    _coverHeight = std::max(0, coverHeight);
    _sprites = std::move(sprites);
}

void PanelCarsView::DestroyCars() {
    // The cars live on the layer; when the layer is gone, so are they.
    if (!_layerLife.expired())
        for (CarView* car : _cars) car->GetNode().Destroy();
    _cars.clear();
}

void PanelCarsView::Reset(int laneCount) {
    Clear();
    DestroyCars();
    _clickedX.clear();
    _laneCount = std::max(0, laneCount);
    // The driven list and lane count are already reset here, so lanes can still be driven and
    // recorded without cars.
    if (!_layer || _layerLife.expired() || _laneCount == 0 || _sprites.empty()) return;
    const int laneHeight = _coverHeight / _laneCount;
    if (laneHeight <= 0) return;
    // A 100-pixel lane gets an 80-pixel car; a 200-pixel lane would give 160, which is cut to 90.
    const float carHeight = std::min(static_cast<float>(laneHeight) * 0.8f, 90.f);
    for (int k = 0; k < _laneCount; ++k) {
        const int lane = _laneCount - k - 1; // from the top lane down
        const float y = static_cast<float>(lane * laneHeight) + static_cast<float>(laneHeight) * 0.5f;
        // Parked just inside the left edge; it drives with its rear on the clearing band's edge.
        const engine::Sprite& sprite = _sprites[static_cast<size_t>(lane) % _sprites.size()];
        const float aspect = sprite.Region.h > 0 ? sprite.Region.w / sprite.Region.h : 16.f / 9.f;
        const float half = carHeight * aspect * 0.5f;
        CarView& car = CarView::Create(*_layer, sprite, half, y, carHeight);
        // The centre stops half a car beyond the right edge, so the rear travels exactly the
        // cover's width: on an 800-pixel cover a 120-pixel car goes from x = 60 to 860.
        car.moveX = static_cast<float>(_coverWidth) + half;
        car.fadeAnimDuration = carFadeTime;
        _cars.push_back(&car);
    }
}

CarView* PanelCarsView::CarOfLane(int lane) const {
    // With 4 cars, lane 3 at the top is index 0 and lane 0 is index 3; a lane past the top, or an
    // empty list, gives a negative index and so null.
    const int index = static_cast<int>(_cars.size()) - lane - 1;
    if (lane < 0 || index < 0 || index >= static_cast<int>(_cars.size())) return nullptr;
    return _cars[static_cast<size_t>(index)];
}

bool PanelCarsView::IsDriven(int lane) const {
    return std::find(_clickedX.begin(), _clickedX.end(), lane) != _clickedX.end();
}

void PanelCarsView::Drive(int lane, bool animated, float duration) {
    if (IsDriven(lane)) return;
    _clickedX.push_back(lane);
    if (CarView* car = CarOfLane(lane)) car->Move(animated, duration);
}

void PanelCarsView::Animate() {
    PanelClicks::Animate();
    if (_layerLife.expired()) return;
    for (CarView* car : _cars) car->FadeOut();
}

void PanelCarsView::OnDisable() { DestroyCars(); }
