/*
 * Launches a robot from the tapped point and lets it drive a random path over the cover. A tap
 * passes OnModeClick, comes back through OnClickDone to DrawTap, is settled there and ends in
 * Launch, which works out the whole path before the robot starts. Robots come from a pool, run
 * under a layer on the picture and stay listed in _running until Gone returns them. A reset event
 * tells running robots to stop.
 */
#include "picture/modes/PanelVacuumController.h"

#include <algorithm>
#include <cmath>


#include "economy/MoneyAnimView.h"
#include "engine/CanvasGroup.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelVacuumView.h"
#include "picture/modes/StepVacuumPool.h"
#include "picture/modes/VacuumView.h"
#include "picture/PictureFadeController.h"

namespace {
constexpr const char* Tag = "PanelVacuumController";
constexpr const char* Key = ModesSettingKeys::Vacuum;
constexpr float MaxLength = 4096.f;
constexpr int MaxDots = 100;
constexpr float MaxTime = 60.f;

// Out-of-range values move to the nearest bound and only NaN or infinity takes the fallback: for
// the radius, 0.2 gives 1, 5000 gives 4096 and NaN gives 30.
float Bounded(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

// A draw in [lo, hi) from the game's shared generator.
float SharedRange(const std::function<double()>& unit, float lo, float hi) {
    // Written as a negation so that NaN bounds also end here; an empty range or a missing
    // generator gives lo.
    if (!(lo < hi) || !unit) return lo;
    const float value = lo + static_cast<float>(unit()) * (hi - lo);
    // A draw just below 1 can round up to 1 as a float and land on hi; returning lo keeps hi out
    // of the range.
    return value < hi ? value : lo;
}
} // namespace

PanelManager::Panel PanelVacuumController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    PictureArt& art = hiddenPicture.Art();
    auto [panel, group, view] = MarkerPanel::Build<PanelVacuumView>(parent, "PanelVacuum", art);
    engine::Node& park = panel.AddChild("Robots");
    // The pool's parking node is inactive, so robots waiting under it are neither shown nor
    // updated.
    park.SetActive(false);
    auto robots = std::make_unique<StepVacuumPool>(park, art.Get("art/vacuum.png"), art.Get("art/vacuum_brush.png"));
    auto& controller = panel.AddComponent<PanelVacuumController>(view, group, std::move(robots));
    return {&controller, &panel};
}

PanelVacuumController::PanelVacuumController(PanelVacuumView& view, engine::CanvasGroup& group,
                                             std::unique_ptr<StepVacuumPool> pool)
    : _view(view), _group(group), _pool(std::move(pool)) {}

PanelVacuumController::~PanelVacuumController() {
    // The robots on the picture go with the panel; none may call back into it afterwards.
    // Running robots live under the layer: when it is already gone, so are they.
    if (!_layerLife.expired()) {
        // Abandon must not run the robot's gone callback: Gone erases from _running, which this
        // loop is walking.
        for (VacuumView* robot : _running) robot->Abandon();
        if (_layer) _layer->Destroy();
    }
    _running.clear();
}

void PanelVacuumController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    // A repeated Init reuses the living layer, so robots are not spread over two of them.
    if (_layerLife.expired()) {
        // The robots drive over the cover: a layer on top of the picture, one unit per cover
        // pixel from its lower-left corner, taking no presses.
        engine::Node& layer = hiddenPicture.GetNode().AddChild("VacuumLayer");
        layer.Stretch();
        _layer = &layer;
        _layerLife = layer.Lifetime();
    }
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

void PanelVacuumController::ResetState() {
    const ModesSetting* modes = Modes();
    if (!modes) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    // Unlike the heading and time limits in Launch, these are read once per reset and hold for
    // later launches.
    _radius = Bounded(modes->Get<float>(Key, ModesSettingKeys::Radius), 1.f, MaxLength, 30.f);
    _lineLength = Bounded(modes->Get<float>(Key, ModesSettingKeys::LineLength), 0.f, MaxLength, 120.f);
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Clear();
    PressedClicks = 0;
    _onReset.Invoke(); // every robot on the picture goes at once
}

void PanelVacuumController::LoadData(const std::string& data) {
    LoadCountData(data, Tag, _view);
}

bool PanelVacuumController::OnCover(engine::Vec2 p) const {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return false;
    const PixelBuffer& cover = hidden->Fade().Pixels();
    // The far edges are outside: on a cover 512 wide, 511.9 is on it and 512 is not. NaN fails the
    // comparisons and counts as off.
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(cover.Width()) && p.y < static_cast<float>(cover.Height());
}

void PanelVacuumController::OnModeClick(const ImageClickInfo& info) {
    // A tap that would launch nothing is not taken at all, so it is never paid for.
    if (!OnCover(info.ClickPoint)) return;
    PanelModeController::OnModeClick(info);
}

void PanelVacuumController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    // The cover test is repeated because DrawTap is driven by OnClickDone, not directly by
    // OnModeClick; it must stand before the settling.
    if (!hidden || !OnCover(info.ClickPoint)) return;
    SettlePaidOrFree(info, _view);
    if (!GetNode().ActiveInHierarchy()) return;
    ++PressedClicks;
    Launch(info.ClickPoint);
}

// Headings are in degrees, 0 up and growing clockwise, as NextPoint's sine for x and cosine for y
// show. Inside the cover the robot turns by a random angle of at most rotationAngle either way; on
// an edge the old heading is dropped and a new one is drawn around the inward direction.
float PanelVacuumController::NextHeading(engine::Vec2 p, float theta, int width, int height, float rotationAngle,
                                         float edgeAngleAmplitude, const RandomRange& random) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // fmod keeps the sign and stops the angle from growing: 350 + 30 becomes 20, and -350 - 30
    // becomes -20.
    if (p.x > 0 && p.x < w && p.y > 0 && p.y < h) return std::fmod(theta + random(-rotationAngle, rotationAngle), 360.f);
    float base = 90.f; // the left edge
    // Corners are settled by the order of the tests: the right edge wins both of its corners, the
    // bottom edge takes the lower-left one, and the upper-left one keeps the left edge's 90.
    if (p.x >= w) base = -90.f;
    else if (p.y <= 0) base = 0.f;
    else if (p.x > 0) base = 180.f; // the top edge
    // Two draws gather the headings near the inward direction. On the left edge with amplitude 45,
    // r = 20 gives a heading from 70 to 110; no draw can leave 45 to 135.
    const float r = random(0.f, edgeAngleAmplitude);
    return random(base - r, base + r);
}

engine::Vec2 PanelVacuumController::NextPoint(engine::Vec2 p, float length, float theta, int width, int height) {
    const float rad = theta * 3.14159265358979f / 180.f;
    engine::Vec2 d{std::sin(rad), std::cos(rad)};
    const float n = std::sqrt(d.x * d.x + d.y * d.y);
    // A NaN length fails the comparison and gives no movement.
    d = n > 0.00001f ? engine::Vec2{d.x / n, d.y / n} : engine::Vec2{0, 0};
    // Clamping puts an overshooting point exactly on the edge, which is what NextHeading tests
    // for. From (500, 100) with length 120 and heading 90 on a cover 512 wide, the point is (512,
    // 100), and the next heading turns back around -90.
    return {std::clamp(p.x + length * d.x, 0.f, static_cast<float>(width)),
            std::clamp(p.y + length * d.y, 0.f, static_cast<float>(height))};
}

void PanelVacuumController::Launch(engine::Vec2 p) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden || _layerLife.expired()) return;
    PictureContext& ctx = hidden->Context();
    const GameSettings& game = ctx.Settings.gameSettings;
    PictureFadeController& fade = hidden->Fade();
    const int width = fade.Pixels().Width(), height = fade.Pixels().Height();
    const std::function<double()>& unit = ctx.Services.UnitRandom;
    // Random, when set, replaces the shared generator. The fallback holds unit by reference, so it
    // must not be kept beyond this call.
    const RandomRange random =
        Random ? Random : RandomRange([&unit](float lo, float hi) { return SharedRange(unit, lo, hi); });
    const float rotation = Bounded(rotationAngle, 0.f, 360.f, 120.f);
    const float edge = Bounded(edgeAngleAmplitude, 0.f, 180.f, 45.f);

    float theta = random(0.f, 360.f);
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Vacuum);
    VacuumView& robot = _pool->Get(*_layer);
    std::weak_ptr<void> life = GetNode().Lifetime();
    // The robot gets the heading with its sign turned, here and for the dots. The callback holds a
    // reference to the robot, and tests the panel's lifetime before touching the controller.
    robot.Init(p, -theta, _radius, fade, [this, life, &robot] {
        if (!life.expired()) Gone(robot);
    });
    const int dots = std::clamp(game.vacuumDotsCount, 0, MaxDots);
    for (int k = 0; k < dots; ++k) {
        // The heading is drawn from the point the robot stands on, before that point moves; only
        // so does a step that ended on an edge turn inward.
        theta = NextHeading(p, theta, width, height, rotation, edge, random);
        p = NextPoint(p, _lineLength, theta, width, height);
        robot.AddDot(p, -theta);
    }
    // Listed before Show and Play, because Gone ignores a robot it cannot find and would not
    // return one that finished at once.
    _running.push_back(&robot);
    // The robot holds its own reset subscription, so ResetState reaches it without going through
    // _running.
    robot.SetResetListener(_onReset.Subscribe([&robot] { robot.Stop(true); }));
    robot.Show(ctx.MoneyAnim ? &ctx.MoneyAnim->OnAnimSuccess : nullptr, ctx.OnGameBack);
    robot.Play(Bounded(game.vacuumRotTime, 0.f, MaxTime, 0.5f), Bounded(game.vacuumStepTime, 0.f, MaxTime, 1.f));
}

void PanelVacuumController::Gone(VacuumView& robot) {
    auto it = std::find(_running.begin(), _running.end(), &robot);
    // A second call for the same robot ends here, so it goes back to the pool once per launch.
    if (it == _running.end()) return;
    _running.erase(it);
    _pool->Return(robot);
}
