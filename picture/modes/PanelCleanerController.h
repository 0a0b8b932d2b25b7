#pragma once
// The wiper mode (Cleaner, settings "wiper"): each tap makes the wiper swing across the
// picture and back; each swing stamps the dirt pattern's shape as transparency onto the
// cover. Every tap enlarges the pattern (start_scale up to endScale percent) and strengthens
// the cleaning (transparency_step of 255 per swing), so the picture clears step by step. The
// tap after max_clicks finishes the cleaning: the cover fades out and opens completely.
// Where the player taps does not matter; a tap while a swing runs is ignored.
//
// Tap save string: the wiper object {"Alpha":strength,"Scale":percent,"Clicks":taps}.
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"
#include "picture/PrimitiveDrawer.h"

namespace engine {
class CanvasGroup;
}
class PanelCleanerView;
struct WipeStrength;

class PanelCleanerController : public PanelModeController {
public:
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelCleanerController(PanelCleanerView& view, engine::CanvasGroup& group);
    ~PanelCleanerController() override;

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    bool IsPaidClick() const override { return PressedClicks >= MaxFreeClicks && PressedClicks <= _maxClicks; }
    std::string GetDataToSave() const override;
    void LoadData(const std::string& data) override;

    void Update(const engine::FrameTime& time) override;

    // The dirt pattern: alpha bytes of width x height, rows from the bottom. A pattern with
    // fewer rows than the cover is wide (each row is stamped on one cover column) is
    // stretched to the cover's size (logged). False, with the pattern unchanged, when empty.
    bool SetDirt(std::vector<uint8_t> alpha, int width, int height);
    int DirtWidth() const { return _dirtWidth; }
    int DirtHeight() const { return _dirtHeight; }

    // The flat stretch of n entries to m entries (unwritten entries stay transparent).
    static void Stretch(const std::vector<uint8_t>& from, size_t m, std::vector<uint8_t>& to);

    int Cost() const override { return _cost; }
    int Scale() const { return _dirtScale; }
    int Strength() const { return _currentAlpha; }
    int MaxClicks() const { return _maxClicks; }
    float FadeStep() const { return _fadeStep; }
    bool CanClick() const { return _canClick; }
    PanelCleanerView& View() { return _view; }

    // Panel set-up.
    int endScale = 200;
    float startAngle = -62.f; // the forward swing, left to right
    float endAngle = 62.f;    // the backward swing, and the arm at rest
    float waitTime = 0.15f;
    float fadeoutTime = 1.f;
    float fadeInTime = 0.3f;

    static constexpr int MaxClicksLimit = 1000;
    static constexpr int MaxScale = 100000;

protected:
    void OnModeClick(const ImageClickInfo& info) override;

private:
    void DrawTap(const ImageClickInfo& info);
    void SwingStep(int strength, float angle, bool back);
    void OpenAll();
    float SwingTime() const;
    // The dirt stretched to the current scale and turned around for stamping (remade only
    // when the scale changes).
    std::shared_ptr<const StampPattern> StretchedDirt();

    PanelCleanerView& _view;
    engine::CanvasGroup& _group;
    int _cost = 0;
    int _dirtScale = 50;
    float _fadeStep = 0.2f;
    int _maxClicks = 4;
    int _levelReward = 0;
    int _currentAlpha = 0;
    bool _canClick = true;
    bool _awaitingPurchase = false;
    bool _finishOnResume = false;
    std::vector<uint8_t> _dirt;
    int _dirtWidth = 0, _dirtHeight = 0;
    std::shared_ptr<WipeStrength> _strength;
    std::vector<uint8_t> _stretchScratch; // the stretched lines, before they are turned around
    std::shared_ptr<StampPattern> _stretched;
    int _stretchedScale = -1;
};
