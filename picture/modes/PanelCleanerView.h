#pragma once
// The marker panel of the wiper mode, which also owns the wiper over the picture: an arm
// turning about its foot at the bottom middle of the picture, and a brush that follows the
// arm's tip every frame. The wiper lives under the picture node and goes with the panel.
#include "engine/Math.h"
#include "picture/modes/PanelClicks.h"

namespace engine {
class CanvasGroup;
}

class PanelCleanerView : public PanelClicks {
public:
    using PanelClicks::PanelClicks;
    ~PanelCleanerView() override;

    // Builds the wiper (once) under the picture's anchor, arm at rest at restAngle degrees.
    void PlaceWiper(engine::Node& anchor, engine::Sprite arm, engine::Sprite brush, float restAngle);
    // Turns the arm to the angle over the duration, at constant speed.
    void Swing(float angle, float duration);
    // Fades the wiper out over the duration.
    void FadeWiper(float duration);
    // The level-end payout: the wiper fades out over swingTime while the markers pay out.
    void Animate() override;

    float ArmAngle() const;
    engine::Vec2 BrushPosition() const; // in the wiper layer's units
    float WiperAlpha() const;
    engine::Node* Wiper() const { return _wiper; }

    float swingTime = 1.f;

    void LateUpdate(const engine::FrameTime& time) override;
    void OnDisable() override;

private:
    void PlaceBrush();
    void DropWiper();

    engine::Node* _wiper = nullptr;
    engine::Node* _arm = nullptr;
    engine::Node* _brush = nullptr;
    engine::CanvasGroup* _wiperGroup = nullptr;
    std::weak_ptr<void> _wiperLife;
};
