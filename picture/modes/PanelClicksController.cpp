/*
 * Runs a mode in which each drawn tap opens one circle at the tapped point. Create builds the
 * panel, Init binds it to the picture and subscribes DrawTap to finished clicks, and ResetState
 * loads the tunables and refills the marker row. DrawTap settles the tap with the view first and
 * then queues the circle on the picture's fade controller.
 */
#include "picture/modes/PanelClicksController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/CanvasGroup.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/CircleDrawAnim.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelClicksView.h"
#include "picture/PictureFadeController.h"

namespace {
constexpr const char* Tag = "PanelClicksController";
constexpr const char* Key = ModesSettingKeys::Clicks;
// Bounds for remote tunables: a hole larger than this covers any cover anyway.
constexpr float MaxRadius = 4096.f;
} // namespace

PanelManager::Panel PanelClicksController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    auto [panel, group, view] = MarkerPanel::Build<PanelClicksView>(parent, "PanelClicks", hiddenPicture.Art());
    auto& controller = panel.AddComponent<PanelClicksController>(view, group);
    return {&controller, &panel};
}

void PanelClicksController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    // Binding comes first because ResetState returns without loading anything while Modes() is
    // null.
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

void PanelClicksController::ResetState() {
    const ModesSetting* modes = Modes();
    if (!modes) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    const float radius = modes->Get<float>(Key, ModesSettingKeys::Radius);
    // std::clamp lets NaN through, so a value that is not finite is replaced by the default before
    // clamping.
    _radius = std::isfinite(radius) ? std::clamp(radius, 1.f, MaxRadius) : 60.f;
    // Clear builds the row from the counts stored by SetData, so this order matters.
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Clear();
    PressedClicks = 0;
}

void PanelClicksController::LoadData(const std::string& data) {
    LoadCountData(data, Tag, _view);
}

void PanelClicksController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureContext& ctx = hidden->Context();
    // Settling precedes the visibility check, so a tap on an inactive panel is still settled
    // although it draws nothing and is not counted in PressedClicks.
    SettlePaidOrFree(info, _view);
    if (!GetNode().ActiveInHierarchy()) return;
    const auto& game = ctx.Settings.gameSettings;
    const float bigRadius = std::isfinite(game.bigRadius) ? std::clamp(game.bigRadius, 1.f, MaxRadius) : 200.f;
    const float radius = info.IsPaid ? bigRadius : _radius;
    ++PressedClicks;
    PictureFadeController& fade = hidden->Fade();
    fade.AddAnim(std::make_unique<CircleDrawAnim>(fade.Pixels(), info.ClickPoint, radius, fadeSubRadius,
                                                  game.circleAnimTime));
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Clicks);
}
