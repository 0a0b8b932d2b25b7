#include "picture/modes/PanelClicksController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "economy/MoneyAnimView.h"
#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "engine/NodeTweens.h"
#include "engine/TweenManager.h"
#include "gameplay/ModesSetting.h"
#include "gameplay/Setting.h"
#include "picture/CircleDrawAnim.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureFadeController.h"
#include "picture/TapSaveString.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelClicksView.h"

namespace {
constexpr const char* Tag = "PanelClicksController";
constexpr const char* Key = ModesSettingKeys::Clicks;
// Bounds for remote tunables: a hole larger than this covers any cover anyway.
constexpr float MaxRadius = 4096.f;
constexpr int MaxCost = 1000000;
constexpr int MaxReward = 10000;
} // namespace

PanelManager::Panel PanelClicksController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    auto [panel, group, view] = MarkerPanel::Build<PanelClicksView>(parent, "PanelClicks", hiddenPicture.Art());
    auto& controller = panel.AddComponent<PanelClicksController>(view, group);
    return {&controller, &panel};
}

void PanelClicksController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    ResetState();
    _group.SetAlpha(0);
    if (engine::TweenManager::Current() && fadeInTime > 0) engine::tw::Fade(_group, 1, fadeInTime);
    else _group.SetAlpha(1);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { Draw(info); });
}

void PanelClicksController::ResetState() {
    const ModesSetting* modes = Modes();
    if (!modes) return;
    MaxFreeClicks = std::clamp(modes->Get<int>(Key, ModesSettingKeys::HintCount), 0, MaxFreeClicksLimit);
    _cost = std::clamp(modes->Get<int>(Key, ModesSettingKeys::HintCost), 0, MaxCost);
    const float radius = modes->Get<float>(Key, ModesSettingKeys::Radius);
    _radius = std::isfinite(radius) ? std::clamp(radius, 1.f, MaxRadius) : 60.f;
    _levelReward = std::clamp(modes->Get<int>(Key, ModesSettingKeys::LevelReward), 0, MaxReward);
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Clear();
    PressedClicks = 0;
}

void PanelClicksController::LoadData(const std::string& data) {
    auto count = TapSaveString::ParseCount(data);
    if (!count) {
        engine::Log::Error(Tag, "tap state \"" + data.substr(0, 40) + "\" is not a count; the level starts fresh");
        return;
    }
    // A count above the free taps (another configuration, or a damaged value) uses them all.
    const int used = std::min(*count, MaxFreeClicks);
    _view.SetProgress(_view.SelectedCount - used);
    PressedClicks += used;
}

void PanelClicksController::Draw(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureContext& ctx = hidden->Context();
    if (info.IsPaid) {
        // The coin view plays the coin's own sounds; without it only the spend is heard.
        if (ctx.MoneyAnim) ctx.MoneyAnim->SpendACoin(hidden->GetClickPosition(info.ClickPoint));
        else if (ctx.Services.PlaySound) ctx.Services.PlaySound("CoinsFlytoField");
    } else {
        _view.FreeClick();
    }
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
