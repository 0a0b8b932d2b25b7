#pragma once
// The vacuum mode (Vacuum, settings "cleaner"): a tap drops a small robot vacuum cleaner on
// the picture. It drives a short random walk of straight legs (line_length pixels each),
// turning between legs and turning back inward at the picture's edges, and erases a track of
// half-width radius behind it. The first hint_count taps are free, further ones cost
// hint_cost coins (or a video). Tap save string: the count form ("2").
#include <functional>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
}
class PanelVacuumView;
class StepVacuumPool;
class VacuumView;

class PanelVacuumController : public PanelModeController {
public:
    // A uniform number in [lo, hi].
    using RandomRange = std::function<float(float lo, float hi)>;

    // Builds the panel (marker row, robot pool and controller) under parent; the mode's factory.
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelVacuumController(PanelVacuumView& view, engine::CanvasGroup& group, std::unique_ptr<StepVacuumPool> pool);
    ~PanelVacuumController() override;

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    void LoadData(const std::string& data) override;

    // The next leg's heading from point p after heading theta (degrees clockwise from up):
    // inside the picture a turn of at most rotationAngle either way, on an edge a heading
    // back inward within edgeAngleAmplitude.
    static float NextHeading(engine::Vec2 p, float theta, int width, int height, float rotationAngle,
                             float edgeAngleAmplitude, const RandomRange& random);
    // The end of a leg of length from p at the heading, stopped on the picture's edge.
    static engine::Vec2 NextPoint(engine::Vec2 p, float length, float theta, int width, int height);

    PanelVacuumView& View() { return _view; }
    StepVacuumPool& Pool() { return *_pool; }
    int Cost() const override { return _cost; }
    float TrackRadius() const { return _radius; }
    float LegLength() const { return _lineLength; }
    int LevelReward() const { return _levelReward; }
    // The robots on the picture now.
    const std::vector<VacuumView*>& Robots() const { return _running; }
    engine::Node* RobotLayer() const { return _layer; }

    // Largest turn between legs inside the picture, and the largest deviation from straight
    // inward at an edge, in degrees; the panel's fade-in time.
    float rotationAngle = 120.f;
    float edgeAngleAmplitude = 45.f;
    float fadeInTime = 0.3f;
    // The walk's randomness (the picture services' shared generator unless a test sets one).
    RandomRange Random;

protected:
    void OnModeClick(const ImageClickInfo& info) override;

private:
    void DrawTap(const ImageClickInfo& info);
    void Launch(engine::Vec2 p);
    void Gone(VacuumView& robot);
    bool OnCover(engine::Vec2 p) const;

    PanelVacuumView& _view;
    engine::CanvasGroup& _group;
    std::unique_ptr<StepVacuumPool> _pool;
    engine::Node* _layer = nullptr;
    std::weak_ptr<void> _layerLife;
    std::vector<VacuumView*> _running;
    engine::Event<> _onReset;
    int _cost = 0;
    float _radius = 30.f;
    float _lineLength = 120.f;
    int _levelReward = 0;
};
