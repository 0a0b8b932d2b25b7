/*
 * Turns a tap on the picture into a driven lane. OnModeClick drops taps that hit no lane or a
 * driven one before the base class handles them. DrawTap, subscribed to OnClickDone in Init,
 * settles and counts the tap, then starts the band's animation and the car with the same lane and
 * time. LoadData replays saved lanes through the same two calls with zero time, so ResetState has
 * to have set the lane count first.
 */
#include "picture/modes/PanelCarsController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/HiddenPictureController.h"
#include "picture/LineDrawAnim.h"
#include "picture/modes/CarView.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelCarsView.h"
#include "picture/PictureFadeController.h"
#include "picture/TapSaveString.h"

namespace {
constexpr const char* Tag = "PanelCarsController";
constexpr const char* Key = ModesSettingKeys::Cars;
constexpr float MaxDriveTime = 60.f;
constexpr const char* CarArt[] = {"art/car_red.png",  "art/car_blue.png",   "art/car_yellow.png",
                                  "art/car_green.png", "art/car_violet.png", "art/car_pink.png"};
} // namespace

PanelManager::Panel PanelCarsController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    auto [panel, group, view] = MarkerPanel::Build<PanelCarsView>(parent, "PanelCars", hiddenPicture.Art());
    auto& controller = panel.AddComponent<PanelCarsController>(view, group);
    return {&controller, &panel};
}

PanelCarsController::~PanelCarsController() {
    // The layer is a child of the picture's node, not of this panel, so it does not go away with
    // the panel; the lifetime check covers a picture that was destroyed first.
    if (!_layerLife.expired() && _layer) _layer->Destroy();
}

void PanelCarsController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    // A later Init keeps a layer that is still alive instead of stacking a second one on the
    // picture.
    if (_layerLife.expired()) {
        // The cars drive over the cover: a layer on top of the picture, one unit per cover
        // pixel from its lower-left corner, taking no presses.
        engine::Node& layer = hiddenPicture.GetNode().AddChild("CarsLayer");
        layer.Stretch();
        _layer = &layer;
        _layerLife = layer.Lifetime();
        std::vector<engine::Sprite> sprites;
        for (const char* name : CarArt) sprites.push_back(hiddenPicture.Art().Get(name));
        const PixelBuffer& cover = hiddenPicture.Fade().Pixels();
        _view.SetCarsLayer(layer, cover.Width(), cover.Height(), std::move(sprites));
    }
    // Has to come after SetCarsLayer, because the view's Reset makes the cars on that layer.
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

void PanelCarsController::ResetState() {
    const ModesSetting* modes = Modes();
    HiddenPictureController* hidden = HiddenPicture();
    if (!modes || !hidden) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    const Setting& setting = hidden->Context().Settings;
    const int lanes = setting.gameSettings.carsHeight;
    _laneCount = std::clamp(lanes, 0, MaxLanes);
    if (_laneCount != lanes)
        engine::Log::Error(Tag, "lane count " + std::to_string(lanes) + " is out of range; using " +
                                    std::to_string(_laneCount));
    const float drive = setting.gameAnimationSettings.durationCar;
    // Clamping alone would let NaN through, so a time that is not finite becomes 1; a setting of
    // 90 is cut to 60.
    _driveTime = std::isfinite(drive) ? std::clamp(drive, 0.f, MaxDriveTime) : 1.f;
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Reset(_laneCount);
    PressedClicks = 0;
}

int PanelCarsController::LaneOf(float y, int height, int laneCount) {
    // Written as !(y >= 0) so that NaN is turned away along with negative rows.
    if (laneCount <= 0 || height / laneCount <= 0 || !(y >= 0)) return -1;
    // With height 100 and 3 lanes each lane is 33 pixels: y = 70 falls in lane 2, and y = 99.5
    // gives 3, which is held to 2. The limit is applied while still in float, so a huge y cannot
    // overflow the conversion to int.
    const float lane = std::trunc(y / static_cast<float>(height / laneCount));
    return static_cast<int>(std::min(lane, static_cast<float>(laneCount - 1)));
}

std::string PanelCarsController::GetDataToSave() const {
    TapSaveString::Cars cars;
    // PressedClicks counts paid taps too, but the saved number stops at the free ones.
    cars.CirclePoints = std::max(0, std::min(PressedClicks, MaxFreeClicks));
    cars.ClickedX = _view.ClickedX();
    return TapSaveString::FormatCars(cars);
}

void PanelCarsController::LoadData(const std::string& data) {
    auto cars = TapSaveString::ParseCars(data);
    if (!cars) {
        engine::Log::Error(Tag, "tap state \"" + data.substr(0, 40) + "\" is not a cars object; the level starts fresh");
        return;
    }
    const int used = std::min(cars->CirclePoints, MaxFreeClicks);
    _view.SetProgress(_view.SelectedCount - used);
    // Adds to the count, so it relies on the zero left by ResetState.
    PressedClicks += used;
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureFadeController& fade = hidden->Fade();
    // Drive records each lane as the loop goes, which is how a repeat is noticed: with four lanes,
    // [2,0,2] drives lanes 2 and 0 and skips the last entry.
    for (int lane : cars->ClickedX) {
        // A lane of another lane count, or one listed twice, is left out (logged).
        if (lane < 0 || lane >= _laneCount || _view.IsDriven(lane)) {
            engine::Log::Error(Tag, "saved lane " + std::to_string(lane) + " is not a lane of " +
                                        std::to_string(_laneCount) + " or is listed twice; skipped");
            continue;
        }
        fade.AddAnim(std::make_unique<LineDrawAnim>(fade.Pixels(), lane, _laneCount, 0.f));
        _view.Drive(lane, false, 0.f);
    }
}

void PanelCarsController::OnModeClick(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    const int lane = LaneOf(info.ClickPoint.y, hidden->Fade().Pixels().Height(), _laneCount);
    if (lane < 0 || _view.IsDriven(lane)) return; // no lane, or driven already: not counted, not paid
    PanelModeController::OnModeClick(info);
}

void PanelCarsController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureContext& ctx = hidden->Context();
    // Settling comes before the activity check, so a tap that arrives while the panel is inactive
    // is still settled, though it is neither counted nor drawn.
    SettlePaidOrFree(info, _view);
    if (!GetNode().ActiveInHierarchy()) return;
    PictureFadeController& fade = hidden->Fade();
    const int lane = LaneOf(info.ClickPoint.y, fade.Pixels().Height(), _laneCount);
    if (lane < 0) return;
    ++PressedClicks;
    fade.AddAnim(std::make_unique<LineDrawAnim>(fade.Pixels(), lane, _laneCount, _driveTime));
    _view.Drive(lane, true, _driveTime);
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Cars);
}
