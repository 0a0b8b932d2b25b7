#pragma once
// The basic reveal mode (Clicks, settings "basic"): every tap opens a round hole with a soft
// rim where the finger touched; the first hint_count taps of a level are free, further taps
// cost hint_cost coins (or a video) and open a larger hole (GameSettings::bigRadius).
#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
}
class PanelClicksView;

class PanelClicksController : public PanelModeController {
public:
    // Builds the panel (marker row and controller) under parent; the factory of the mode.
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelClicksController(PanelClicksView& view, engine::CanvasGroup& group) : _view(view), _group(group) {}

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    void LoadData(const std::string& data) override;

    PanelClicksView& View() { return _view; }
    int Cost() const override { return _cost; }
    float Radius() const { return _radius; }
    int LevelReward() const { return _levelReward; }

    // Width of the soft rim, in cover pixels, and the panel's fade-in time at level start.
    float fadeSubRadius = 20.f;
    float fadeInTime = 0.3f;

private:
    void DrawTap(const ImageClickInfo& info);

    PanelClicksView& _view;
    engine::CanvasGroup& _group;
    int _cost = 0;
    float _radius = 60.f;
    int _levelReward = 0;
};
