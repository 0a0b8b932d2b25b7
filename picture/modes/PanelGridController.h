#pragma once
// The grid mode (Grid, settings "net"): the picture is seen through a diamond net, and every
// tap, wherever it lands, thickens all the net's lines at once. The half-thickness of tap k
// is unit * k * k, with unit = 2 * max(Width, Height) / (lines * (1^2 + ... + n^2)) and n the
// configured max_clicks, so the lines meet after about n taps; taps past n + 1 draw nothing
// and are not counted. The first hint_count taps are free, further taps cost hint_cost.
#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
}
class PanelGridView;

class PanelGridController : public PanelModeController {
public:
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelGridController(PanelGridView& view, engine::CanvasGroup& group) : _view(view), _group(group) {}

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    void LoadData(const std::string& data) override;

    int Cost() const override { return _cost; }
    int MaxClickCount() const { return _maxClickCount; }
    int LevelReward() const { return _levelReward; }
    int Lines() const;
    // The thickness unit for a cover of the given size (0 when nothing can be drawn).
    static float ThicknessUnit(int width, int height, int maxClicks, int lines);
    // The half-thickness drawn by the k-th counted tap.
    int HalfThickness(int k) const;
    PanelGridView& View() { return _view; }

    float fadeInTime = 0.3f;
    // Bounds for the tunables: beyond these the net is solid long before.
    static constexpr int MaxClicksLimit = 1000;
    static constexpr int MaxLines = 512;

private:
    void DrawTap(const ImageClickInfo& info);

    PanelGridView& _view;
    engine::CanvasGroup& _group;
    int _cost = 0;
    int _maxClickCount = 1;
    int _levelReward = 0;
};
