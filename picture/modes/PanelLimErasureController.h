#pragma once
// The limited-erasure mode (LimitedErasure, settings "limit"): the player rubs the cover away
// like an eraser. The picture is split into max_count equal area units; every unit erased
// counts as one tap. The first hint_count units are free; once a later unit is started, the
// next sample of the stroke asks for hint_cost coins (or a video) before erasing goes on.
//
// Input is continuous: one sample per frame while the finger is down, a release at the end.
// The first sample of a stroke anchors it, every later one erases a capsule from the previous
// sample. A unit check runs FramePassCheck frames after erasing and counts a crossed unit
// boundary. The gauge below the picture shows how much of the current unit is still covered.
//
// The pending-paid flag stays set until a purchase succeeds: a release, a refused or failed
// purchase leaves the next sample paid again.
#include <functional>
#include <memory>
#include <optional>

#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
}
class PanelErasureView;
class Sound;

class PanelLimErasureController : public PanelModeController {
public:
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelLimErasureController(PanelErasureView& view, engine::CanvasGroup& group) : _view(view), _group(group) {}
    ~PanelLimErasureController() override;

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    bool IsPaidClick() const override { return _isPaid; }
    void LoadData(const std::string& data) override;
    void SetAnalyticClickAction(std::function<void(ImageClickInfo::Type)> action) override;

    void Update(const engine::FrameTime& time) override;

    int Cost() const override { return _hintCost; }
    float Radius() const { return _radius; }
    float Unit() const { return _incArea; }
    int LevelReward() const { return _levelReward; }
    bool StrokeActive() const { return _previousClick.has_value(); }
    bool CheckWaiting() const { return _checkFrames >= 0; }
    // The erasing sound's volume (0..1), also applied to the looping player when there is one.
    float EraseVolume() const { return _volume; }
    PanelErasureView& View() { return _view; }

    static constexpr float IncAreaRatio = 1.0001f;
    static constexpr int FramePassCheck = 2;

    // Volume change per second while a stroke runs and while none does.
    float soundIncRatio = 0.1f;
    float soundDecRatio = 0.3f;
    float fadeInTime = 0.3f;
    // Supplies the looping erasing sound (at volume 0); the game's sound service by default.
    // The controller gives it back with Sound::Delete when the panel goes.
    std::function<Sound*()> TakeEraseSound;

protected:
    void OnModeClick(const ImageClickInfo& info) override;

private:
    void DrawTap(const ImageClickInfo& sample);
    void OnRelease();
    void RunUnitCheck();
    float CurrentFill() const;
    void ReleaseSound();
    void SyncPayout();

    PanelErasureView& _view;
    engine::CanvasGroup& _group;
    float _incArea = IncAreaRatio / 10;
    int _hintCost = 0;
    float _radius = 40.f;
    int _levelReward = 0;
    float _prevFill = 1;
    bool _isPaid = false;
    std::optional<ImageClickInfo> _previousClick;
    // How the stroke in hand is reported at its release.
    ImageClickInfo::Type _strokeType = ImageClickInfo::Type::Free;
    int _checkFrames = -1; // frames left before the waiting unit check runs; -1 when none waits
    std::function<void(ImageClickInfo::Type)> _analytics;
    Sound* _sound = nullptr;
    std::weak_ptr<void> _soundLife;
    float _volume = 0;
};
