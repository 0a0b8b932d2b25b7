/*
 * Runs a mode in which a tap redraws a whole net of lines with a greater thickness, so the click
 * point is not used for drawing. ResetState loads the tap limit, and DrawTap advances
 * PressedClicks and passes it to HalfThickness, which scales ThicknessUnit by its square. The net
 * therefore depends on the number of counted taps and the cover's size.
 */
#include "picture/modes/PanelGridController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/GridDrawAnim.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelGridView.h"
#include "picture/PictureFadeController.h"

namespace {
constexpr const char* Tag = "PanelGridController";
constexpr const char* Key = ModesSettingKeys::Grid;
} // namespace

PanelManager::Panel PanelGridController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    auto [panel, group, view] = MarkerPanel::Build<PanelGridView>(parent, "PanelGrid", hiddenPicture.Art());
    auto& controller = panel.AddComponent<PanelGridController>(view, group);
    return {&controller, &panel};
}

void PanelGridController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    // ResetState needs the settings bound here; without them it returns early.
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

void PanelGridController::ResetState() {
    const ModesSetting* modes = Modes();
    if (!modes) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    const int maxClicks = modes->Get<int>(Key, ModesSettingKeys::MaxClicks);
    // A lower bound of 1 keeps the divisor in ThicknessUnit above zero. A changed value is logged
    // and the level goes on with the clamped one.
    _maxClickCount = std::clamp(maxClicks, 1, MaxClicksLimit);
    if (_maxClickCount != maxClicks)
        engine::Log::Error(Tag, "max_clicks " + std::to_string(maxClicks) + " is out of range; using " +
                                    std::to_string(_maxClickCount));
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Clear();
    PressedClicks = 0;
}

void PanelGridController::LoadData(const std::string& data) {
    LoadCountData(data, Tag, _view);
}

int PanelGridController::Lines() const {
    HiddenPictureController* hidden = HiddenPicture();
    // 13 lines stand in while no picture is bound.
    const int lines = hidden ? hidden->Context().Settings.gameSettings.gridLinesCount : 13;
    return std::clamp(lines, 1, MaxLines);
}

float PanelGridController::ThicknessUnit(int width, int height, int maxClicks, int lines) {
    if (maxClicks < 1 || lines < 1 || width <= 0 || height <= 0) return 0;
    const double n = maxClicks;
    const double nLines = static_cast<double>(maxClicks) * static_cast<double>(lines);
    // The sum of squares 1 to n is n(n + 1)(2n + 1) / 6, which turns the factor 2 into 12. For a
    // longer side of 1001, 10 taps and 13 lines the unit is 12012 / 30030 = 0.4.
    return static_cast<float>(std::max(width, height) * 12.0 / ((n + 1) * nLines * (2 * n + 1)));
}

int PanelGridController::HalfThickness(int k) const {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return 0;
    const PixelBuffer& px = hidden->Pixels();
    // Multiplying in double keeps k * k from overflowing an int. With a unit of 0.4, taps 1, 2 and
    // 10 give 0.4, 1.6 and 40, cut to 0, 1 and 40.
    const double half = static_cast<double>(ThicknessUnit(px.Width(), px.Height(), _maxClickCount, Lines())) * k * k;
    // Beyond the cover's width the primitive caps it anyway.
    return static_cast<int>(std::min(half, static_cast<double>(std::max(px.Width(), px.Height()))));
}

void PanelGridController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureContext& ctx = hidden->Context();
    SettlePaidOrFree(info, _view);
    if (!GetNode().ActiveInHierarchy()) return;
    // The test comes before the increment, so with a limit of 10 the eleventh tap still draws and
    // the twelfth does not.
    if (PressedClicks > _maxClickCount) return; // the net is as thick as it gets
    ++PressedClicks;
    PictureFadeController& fade = hidden->Fade();
    // The count is already raised here, so the first tap is drawn with k = 1.
    fade.AddAnim(std::make_unique<GridDrawAnim>(fade.Pixels(), HalfThickness(PressedClicks), Lines()));
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Grid);
}
