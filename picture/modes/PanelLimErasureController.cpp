/*
 * Opens the picture along the finger's strokes and counts usage by opened area instead of by taps.
 * OnModeClick joins each sample to the previous one with a capsule, and a few frames later
 * RunUnitCheck compares the gauge with its last reading to detect a finished area unit. A finished
 * unit uses up a free one or, when none is left, sets _isPaid until a purchase settles or a free
 * sample arrives. OnRelease ends the stroke and reports its type, while Update runs the delayed
 * check, the sound volume and the gauge.
 */
#include "picture/modes/PanelLimErasureController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/CapsuleDrawAnim.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/PanelErasureView.h"
#include "picture/PictureContext.h"
#include "picture/PictureFadeController.h"
#include "picture/TapSaveString.h"
#include "ui/Sound.h"

namespace {
constexpr const char* Tag = "PanelLimErasureController";
constexpr const char* Key = ModesSettingKeys::LimitedErasure;
constexpr float MaxRadius = 4096.f;
constexpr int MaxUnits = 100000;
} // namespace

PanelManager::Panel PanelLimErasureController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    engine::Node& panel = parent.AddChild("PanelLimErasure");
    panel.Stretch();
    // The group starts fully transparent; Init fades it in.
    auto& group = panel.AddComponent<engine::CanvasGroup>(0.f);
    engine::Node& gauge = panel.AddChild("Gauge");
    gauge.Place({0.5f, 0.5f}, {0, 0}, {480, 44});
    auto rounded = engine::Texture::RoundedRect(64, 22);
    auto& back = gauge.AddComponent<engine::Image>(engine::Sprite::Sliced(rounded, 22), engine::Color::Hex(0xD9DDE8));
    back.SetType(engine::Image::Type::Sliced);
    engine::Node& fill = gauge.AddChild("Fill");
    // The inset leaves the back image visible as a border around the fill.
    fill.Stretch(10, 8, 10, 8);
    auto& front = fill.AddComponent<engine::Image>(engine::Color::Hex(0x4CB5F5));
    front.SetFill(engine::Image::FillMethod::Horizontal, 1);
    auto& view = panel.AddComponent<PanelErasureView>(back, front);
    auto& controller = panel.AddComponent<PanelLimErasureController>(view, group);
    // The picture outlives its panels.
    HiddenPictureController* picture = &hiddenPicture;
    // The hook returns null when the service is not set, and the panel then runs without sound.
    controller.TakeEraseSound = [picture]() -> Sound* {
        const PictureServices& services = picture->Context().Services;
        return services.TakeModeLoop ? services.TakeModeLoop(GameModeController::GameMode::LimitedErasure) : nullptr;
    };
    return {&controller, &panel};
}

PanelLimErasureController::~PanelLimErasureController() { ReleaseSound(); }

void PanelLimErasureController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    // A sound kept from an earlier Init is deleted before its pointer is replaced.
    ReleaseSound();
    if (TakeEraseSound) _sound = TakeEraseSound();
    if (_sound) {
        // The token shows whether the raw sound pointer is still valid, since the sound's node can
        // be destroyed elsewhere.
        _soundLife = _sound->GetNode().Lifetime();
        _sound->SetVolume(0);
    }
    _subscriptions += hiddenPicture.OnUnclick.Subscribe([this](const std::optional<ImageClickInfo>&) { OnRelease(); });
    ResetState();
    FadeIn(_group, fadeInTime);
    // The sound goes with the panel (RemovePanel clears the subscriptions first).
    for (engine::Event<>* levelEvent : {hiddenPicture.Context().OnGameStart, hiddenPicture.Context().OnGameBack})
        if (levelEvent) _subscriptions += levelEvent->Subscribe([this] { ReleaseSound(); });
}

void PanelLimErasureController::ResetState() {
    const ModesSetting* modes = Modes();
    if (!modes) return;
    int maxCount = modes->Get<int>(Key, ModesSettingKeys::MaxCount);
    if (maxCount < 1 || maxCount > MaxUnits) {
        engine::Log::Error(Tag, "max_count " + std::to_string(maxCount) + " is out of range; using " +
                                    std::to_string(std::clamp(maxCount, 1, MaxUnits)));
        maxCount = std::clamp(maxCount, 1, MaxUnits);
    }
    // The open area that makes up one unit; a larger max_count gives smaller units.
    _incArea = IncAreaRatio / static_cast<float>(maxCount);
    MaxFreeClicks = std::clamp(modes->Get<int>(Key, ModesSettingKeys::HintCount), 0, MaxFreeClicksLimit);
    const float radius = modes->Get<float>(Key, ModesSettingKeys::Radius);
    _radius = std::isfinite(radius) ? std::clamp(radius, 1.f, MaxRadius) : 40.f;
    _hintCost = std::clamp(modes->Get<int>(Key, ModesSettingKeys::HintCost), 0, MaxCostLimit);
    _levelReward = std::clamp(modes->LevelReward(GameModeController::GameMode::LimitedErasure), 0, MaxRewardLimit);
    // No fill exceeds 1, so the first check after a reset cannot count a crossing, however much is
    // already open.
    _prevFill = 1;
    _isPaid = false;
    _previousClick.reset();
    _strokeType = ImageClickInfo::Type::Free;
    // -1 means that no unit check is pending.
    _checkFrames = -1;
    PressedClicks = 0;
    _view.CoinsReward = _levelReward;
    SyncPayout();
    _view.SetFill(1);
}

void PanelLimErasureController::LoadData(const std::string& data) {
    auto count = TapSaveString::ParseCount(data);
    if (!count) {
        engine::Log::Error(Tag, "tap state \"" + data.substr(0, 40) + "\" is not a count; the level starts fresh");
        return;
    }
    // The count has to be loaded after ResetState, which sets it to zero.
    PressedClicks = std::min(*count, MaxFreeClicksLimit);
    SyncPayout();
}

void PanelLimErasureController::SyncPayout() {
    // Half the free units, rounded up, can earn coins. With 5 free units that is 3, so one used
    // unit leaves 2 coins and three or more leave none.
    _view.UnusedCoins = std::max((MaxFreeClicks + 1) / 2 - PressedClicks, 0);
}

void PanelLimErasureController::SetAnalyticClickAction(std::function<void(ImageClickInfo::Type)> action) {
    _analytics = std::move(action);
}

void PanelLimErasureController::OnModeClick(const ImageClickInfo& info) {
    if (info.IsPaid && HiddenPicture()) {
        std::weak_ptr<void> life = GetNode().Lifetime();
        // The purchase may settle after the panel is gone, so the callback tests the lifetime
        // token before touching a member and holds its own copy of the sample.
        HiddenPicture()->TryBuyClick(
            [this, life, info](ImageClickInfo::Type settled) {
                if (life.expired() || IsRemoved()) return;
                // Only a payment that went through opens the unit.
                _isPaid = false;
                ImageClickInfo paid = info;
                paid.ClickType = settled;
                // An anchor still being set means a stroke is in progress, so the bought sample
                // can be drawn.
                if (_previousClick) {
                    _strokeType = settled;
                    DrawTap(paid);
                } else {
                    // Settled after its stroke ended: nothing is drawn, but the coin was spent
                    // and the player sees it go; the bought unit is reported on its own.
                    ShowSpend(GetNode().CanvasBounds().Center());
                    if (_analytics) _analytics(settled);
                }
            },
            Cost());
    } else {
        ImageClickInfo free = info;
        free.ClickType = ImageClickInfo::Type::Free;
        // A sample taken as free while a unit waits for payment: almost the whole picture is
        // open, where every unit is free.
        if (_isPaid && !info.IsPaid) _isPaid = false;
        DrawTap(free);
    }
    ImageClickInfo anchor = info;
    // An empty anchor marks the first sample of a stroke, so this test must come before the
    // assignment below. The sample becomes the anchor whether or not it was drawn or paid for.
    if (!_previousClick) _strokeType = ImageClickInfo::Type::Free;
    _previousClick = anchor;
}

void PanelLimErasureController::DrawTap(const ImageClickInfo& sample) {
    if (!_previousClick) return; // the first sample of a stroke only anchors it
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    // The spend is shown before the visibility check, so a settled payment is seen even if nothing
    // is drawn.
    if (sample.ClickType != ImageClickInfo::Type::Free) ShowSpend(GetNode().CanvasBounds().Center());
    if (!GetNode().ActiveInHierarchy()) return;
    PictureFadeController& fade = hidden->Fade();
    // One capsule a frame while the finger moves; capsule blocks are reused, so a running
    // stroke does not allocate.
    fade.AddAnim(std::make_unique<CapsuleDrawAnim>(fade.Pixels(), _previousClick->ClickPoint, sample.ClickPoint, _radius));
    // A check already pending is not restarted; otherwise a steady stroke would keep putting it
    // off.
    if (_checkFrames < 0) _checkFrames = FramePassCheck;
}

void PanelLimErasureController::OnRelease() {
    // A release without a stroke, or a second one, reports nothing.
    if (!_previousClick) return;
    // The type is copied because the reset below returns it to Free before the report.
    const ImageClickInfo::Type type = _strokeType;
    _previousClick.reset();
    _strokeType = ImageClickInfo::Type::Free;
    if (_analytics) _analytics(type);
}

float PanelLimErasureController::CurrentFill() const {
    HiddenPictureController* hidden = HiddenPicture();
    // Written as a negated comparison so that NaN is rejected along with zero, which fmod could
    // not divide by.
    if (!hidden || !(_incArea > 0)) return 1;
    const float area = hidden->Pixels().OpenArea();
    // With a unit of 0.05 and an open area of 0.12, the remainder is 0.02 and the fill is 0.6.
    return 1 - std::fmod(area, _incArea) / _incArea;
}

void PanelLimErasureController::RunUnitCheck() {
    const float fill = CurrentFill();
    // Inside one unit the fill falls as the area grows. With a unit of 0.05, going from 0.04 to
    // 0.06 open takes it from 0.2 up to 0.8, and that rise marks the crossing.
    if (_prevFill < fill) {
        // The fill wrapped round: a unit boundary was crossed since the last check.
        const bool free = PressedClicks < MaxFreeClicks;
        if (!free) {
            _isPaid = true;
            // A free stroke that runs past the last free unit is reported as Paid; a type already
            // settled by a purchase is kept.
            if (_previousClick && _strokeType == ImageClickInfo::Type::Free) _strokeType = ImageClickInfo::Type::Paid;
        }
        // Raised after the free test: with 3 free units, the first three crossings are free and
        // the fourth asks for payment. Saving comes last so that the stored state has the new
        // count.
        ++PressedClicks;
        SyncPayout();
        if (HiddenPicture()) HiddenPicture()->SaveTapState();
    }
    _prevFill = fill;
}

void PanelLimErasureController::Update(const engine::FrameTime& time) {
    if (IsRemoved()) return;
    // A negative time step would turn the volume ramp round, so it counts as zero.
    const float dt = static_cast<float>(std::max(0.0, time.GameDelta));
    if (_checkFrames > 0 && --_checkFrames == 0) {
        _checkFrames = -1;
        RunUnitCheck();
    }
    // The ratios are volume per second: at a rate of 4, going from silent to full takes a quarter
    // of a second.
    _volume = std::clamp(_volume + (StrokeActive() ? dt * soundIncRatio : -dt * soundDecRatio), 0.f, 1.f);
    if (_sound && !_soundLife.expired()) _sound->SetVolume(_volume);
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    const auto& active = hidden->Context().Services.IsLevelActive;
    // An unset callback counts as active. The return comes after the sound step, so the volume
    // still fades once the level ends, while the gauge is left alone.
    if (active && !active()) return;
    // A unit waiting for payment shows as empty.
    const float target = _isPaid ? 0.f : CurrentFill();
    // Half the remaining distance is covered each frame: from 1 towards 0 the gauge reads 0.5,
    // 0.25, 0.125.
    _view.SetFill((_view.Fill() + target) / 2);
}

void PanelLimErasureController::ReleaseSound() {
    // Reached from Init, the level events and the destructor; clearing the pointer makes repeated
    // calls do nothing.
    if (_sound && !_soundLife.expired()) _sound->Delete();
    _sound = nullptr;
    _soundLife.reset();
}
