#pragma once
// The cars mode (Cars, settings "cars"): the picture is split into carsHeight horizontal
// lanes; a tap picks the lane under the finger and a car drives through it from the left
// edge to the right, clearing the whole band behind it. Each lane is driven once; a tap on a
// driven lane is neither counted nor paid. The first hint_count taps are free, further ones
// cost hint_cost coins (or a video).
// Tap save string: the cars object {"CirclePoints":1,"ClickedX":[2,0]}.
#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
}
class PanelCarsView;

class PanelCarsController : public PanelModeController {
public:
    // Builds the panel (marker row, cars and controller) under parent; the mode's factory.
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelCarsController(PanelCarsView& view, engine::CanvasGroup& group) : _view(view), _group(group) {}
    ~PanelCarsController() override;

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    std::string GetDataToSave() const override;
    void LoadData(const std::string& data) override;

    // The lane of a cover row y: trunc(y / (height div laneCount)), at most the top lane; -1
    // when there are no lanes, they are thinner than a pixel, or y is below the cover.
    static int LaneOf(float y, int height, int laneCount);

    PanelCarsView& View() { return _view; }
    int Cost() const override { return _cost; }
    int LevelReward() const { return _levelReward; }
    int LaneCount() const { return _laneCount; }
    float DriveTime() const { return _driveTime; }

    // Most lanes a remote value may ask for (each has a car).
    static constexpr int MaxLanes = 64;
    float fadeInTime = 0.3f;

protected:
    void OnModeClick(const ImageClickInfo& info) override;

private:
    void DrawTap(const ImageClickInfo& info);

    PanelCarsView& _view;
    engine::CanvasGroup& _group;
    engine::Node* _layer = nullptr;
    std::weak_ptr<void> _layerLife;
    int _cost = 0;
    int _levelReward = 0;
    int _laneCount = 0;
    float _driveTime = 1.f;
};
