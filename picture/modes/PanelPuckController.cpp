/*
 * Puts a puck node on the picture, feeds it the mode's settings and turns its shots into taps. The
 * puck's release callback sends its point to ProcessClick, and a tap reported by OnClickDone
 * reaches DrawTap, which settles it and starts the slide. The tutorial takes a shorter way, from
 * OnUnclick through OnRelease to DrawTap, with no purchase. The puck sits outside the panel's
 * node, so the code checks lifetimes before either side uses the other.
 */
#include "picture/modes/PanelPuckController.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelPuckView.h"
#include "picture/modes/PuckController.h"
#include "picture/modes/PuckView.h"
#include "picture/PictureFadeController.h"

namespace {
constexpr const char* Tag = "PanelPuckController";
constexpr const char* Key = ModesSettingKeys::Puck;
// A longer shot setting is not cut to this bound: ResetState replaces it with 300.
constexpr float MaxLineLength = 100000.f;
} // namespace

PanelManager::Panel PanelPuckController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    auto [panel, group, view] = MarkerPanel::Build<PanelPuckView>(parent, "PanelPuck", hiddenPicture.Art());
    auto& controller = panel.AddComponent<PanelPuckController>(view, group);
    HiddenPictureController* hidden = &hiddenPicture;
    controller.IsShowingTutorial = [hidden] { return hidden->Context().Services.IsShowingTutorial(); };
    return {&controller, &panel};
}

PanelPuckController::~PanelPuckController() {
    // The puck lives on the picture, outside the panel: it goes with the panel.
    if (_puckNode && !_puckLife.expired() && !_puckNode->IsDestroyed()) _puckNode->Destroy();
}

// _puck and _puckNode are raw pointers into a node the picture's tree may destroy, so the lifetime
// is tested before the node is touched. Other methods should ask Puck() afresh and not read _puck
// directly.
PuckController* PanelPuckController::Puck() const {
    return _puck && !_puckLife.expired() && !_puckNode->IsDestroyed() ? _puck : nullptr;
}

void PanelPuckController::MakePuck() {
    // A repeated Init keeps a living puck; one that was destroyed with its node is made again.
    if (Puck()) return;
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureArt& art = hidden->Art();
    PuckView& view = PuckView::Create(hidden->GetNode(), art.Get("art/puck.png"), art.Get("art/puck_arrow.png"));
    _puckNode = &view.GetNode();
    _puckLife = _puckNode->Lifetime();
    _puck = &_puckNode->AddComponent<PuckController>(view, hidden->Fade());
    // The puck can outlive the panel, so its callbacks test this lifetime first; IsRemoved()
    // already reads the controller and must come second.
    std::weak_ptr<void> life = GetNode().Lifetime();
    _puck->OnRelease = [this, life](engine::Vec2 canvas) {
        if (life.expired() || IsRemoved()) return;
        if (HiddenPictureController* h = HiddenPicture()) h->ProcessClick(canvas);
    };
    _puck->OnCollision = [this, life] {
        if (life.expired() || IsRemoved()) return;
        if (HiddenPictureController* h = HiddenPicture(); h && h->Context().Services.PlaySound)
            h->Context().Services.PlaySound("puckCollision");
    };
}

void PanelPuckController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    _subscriptions += hiddenPicture.OnUnclick.Subscribe([this](const std::optional<ImageClickInfo>& info) {
        OnRelease(info);
    });
    // ResetState sets up only a puck that exists, so the puck has to be made before it runs.
    MakePuck();
    _view.Attach(hiddenPicture);
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

void PanelPuckController::ResetState() {
    const ModesSetting* modes = Modes();
    HiddenPictureController* hidden = HiddenPicture();
    if (!modes || !hidden) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    float radius = modes->Get<float>(Key, ModesSettingKeys::Radius);
    float length = modes->Get<float>(Key, ModesSettingKeys::LineLength);
    // Radius has a lower bound only: 0.5 or NaN becomes 30, while a large finite value passes as
    // it is.
    if (!std::isfinite(radius) || radius < 1.f) {
        engine::Log::Error(Tag, "puck radius " + std::to_string(radius) + " is unusable; 30 is used");
        radius = 30.f;
    }
    // Zero is a valid length; -1, NaN or 100001 becomes 300.
    if (!std::isfinite(length) || length < 0.f || length > MaxLineLength) {
        engine::Log::Error(Tag, "shot length " + std::to_string(length) + " is unusable; 300 is used");
        length = 300.f;
    }
    _view.SetData(_levelReward, MaxFreeClicks);
    if (PuckController* puck = Puck()) {
        const PixelBuffer& cover = hidden->Pixels();
        const engine::Vec2 field{static_cast<float>(cover.Width()), static_cast<float>(cover.Height())};
        const float width = hidden->GetNode().LocalRect().w;
        // Picture units per cover pixel, taken from the width alone: a 1024 pixel cover shown 512
        // units wide gives 0.5. An empty cover or a node without width gives 1, which also avoids
        // a division by zero.
        const float scale = cover.Width() > 0 && width > 0 ? width / field.x : 1.f;
        // These are copied only here, before the puck's Reset, so changing the controller's speed
        // or pauseFromStop takes effect at the next ResetState.
        puck->speed = speed;
        puck->pauseFromStop = pauseFromStop;
        puck->Reset(field, scale, radius, length);
    }
    _view.Clear();
    PressedClicks = 0;
}

void PanelPuckController::LoadData(const std::string& data) {
    LoadCountData(data, Tag, _view);
}

void PanelPuckController::OnModeClick(const ImageClickInfo& info) {
    // The base class handler is skipped while the tutorial shows, so aiming does not go through
    // the ordinary tap handling.
    if (IsShowingTutorial && IsShowingTutorial()) {
        // The tutorial's hand only aims; its release shoots.
        if (PuckController* puck = Puck()) puck->SetDirection({-info.ClickPoint.x, -info.ClickPoint.y});
        return;
    }
    PanelModeController::OnModeClick(info);
}

void PanelPuckController::OnRelease(const std::optional<ImageClickInfo>& info) {
    PuckController* puck = Puck();
    // The arrow goes on any release, including one without click info or one that shoots nothing.
    if (puck) puck->HideArrow();
    if (!info) return;
    HiddenPictureController* hidden = HiddenPicture();
    // Only the tutorial's release shoots without a purchase. A release while the router is
    // blocked is a press during a purchase: it must not give a free shot.
    const bool tutorial = IsShowingTutorial && IsShowingTutorial();
    if (!tutorial || (hidden && hidden->IsBlocked())) return;
    // The copy is marked free in both fields before it goes to DrawTap, whatever the release said
    // about payment.
    ImageClickInfo free = *info;
    free.IsPaid = false;
    free.ClickType = ImageClickInfo::Type::Free;
    DrawTap(free);
}

void PanelPuckController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureContext& ctx = hidden->Context();
    PuckController* puck = Puck();
    // A paid shot's coin flies from where the puck lies.
    SettlePaidOrFree(info, _view, puck ? puck->Position() : info.ClickPoint);
    // Settling comes before this test, so a tap with no puck or on an inactive panel is settled
    // but neither counted nor shot.
    if (!GetNode().ActiveInHierarchy() || !puck) return;
    ++PressedClicks;
    puck->StartMove(info);
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Puck);
}
