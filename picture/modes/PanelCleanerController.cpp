/*
 * Makes each accepted tap two swings that stamp a growing dirt pattern on the cover at rising
 * strength. A tap passes OnModeClick, which locks further taps through _canClick, then payment if
 * due, then DrawTap, which updates scale, strength and count and schedules SwingStep forward and
 * back. SwingStep stamps the pattern cached by StretchedDirt or, on the finishing tap, fades the
 * cover and calls OpenAll. A path that ends a tap has to set _canClick again, or the mode stays
 * locked.
 */
#include "picture/modes/PanelCleanerController.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/CleanerDrawAnim.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelCleanerView.h"
#include "picture/PictureFadeController.h"
#include "picture/PixelBuffer.h"
#include "picture/PrimitiveDrawer.h"
#include "picture/TapSaveString.h"

namespace {
constexpr const char* Tag = "PanelCleanerController";
constexpr const char* Key = ModesSettingKeys::Cleaner;

// The alpha bytes of a sprite's texture, rows from the bottom.
bool SpriteAlpha(const engine::Sprite& sprite, std::vector<uint8_t>& alpha, int& w, int& h) {
    if (!sprite.Tex || sprite.Tex->Width() <= 0 || sprite.Tex->Height() <= 0) return false;
    const engine::Texture& tex = *sprite.Tex;
    w = tex.Width();
    h = tex.Height();
    alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The texture's rows are read in reverse, so output row 0 comes from texture row h - 1; offset
    // 3 of the four bytes per pixel is the alpha.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y) * w + x] = tex.Pixels()[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + 3];
    return true;
}
} // namespace

PanelManager::Panel PanelCleanerController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    PictureArt& art = hiddenPicture.Art();
    auto [panel, group, view] = MarkerPanel::Build<PanelCleanerView>(parent, "PanelCleaner", art);
    auto& controller = panel.AddComponent<PanelCleanerController>(view, group);
    std::vector<uint8_t> dirt;
    int w = 0, h = 0;
    // The order matters: SpriteAlpha fills dirt, w and h before SetDirt takes them, and a failure
    // there skips SetDirt.
    if (!SpriteAlpha(art.Get("art/wiper_dirt.png"), dirt, w, h) || !controller.SetDirt(std::move(dirt), w, h))
        engine::Log::Error(Tag, "no dirt pattern; the swings open the cover evenly");
    return {&controller, &panel};
}

// The one WipeStrength made here is handed to each wipe animation of this controller, so
// successive swings share it.
PanelCleanerController::PanelCleanerController(PanelCleanerView& view, engine::CanvasGroup& group)
    : _view(view), _group(group), _strength(std::make_shared<WipeStrength>()) {}

PanelCleanerController::~PanelCleanerController() = default;

bool PanelCleanerController::SetDirt(std::vector<uint8_t> alpha, int width, int height) {
    // The size has to match exactly, because StretchedDirt indexes the bytes by width and height
    // without further checks.
    if (width <= 0 || height <= 0 || alpha.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        engine::Log::Error(Tag, "dirt pattern of " + std::to_string(alpha.size()) + " bytes for " +
                                    std::to_string(width) + " x " + std::to_string(height) + " refused");
        return false;
    }
    _dirt = std::move(alpha);
    _dirtWidth = width;
    _dirtHeight = height;
    // The cached stretch was made from the old pattern. Scales are at least 1, so -1 matches none
    // of them and forces a remake.
    _stretched.reset();
    _stretchedScale = -1;
    return true;
}

void PanelCleanerController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    _view.Attach(hiddenPicture);
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

float PanelCleanerController::SwingTime() const {
    HiddenPictureController* hidden = HiddenPicture();
    const float t = hidden ? hidden->Context().Settings.gameSettings.cleanerAnimTime : 1.f;
    // A time that is not finite becomes 1 and the rest is held to 0 .. 30, since the delays in
    // DrawTap are computed from it.
    return std::isfinite(t) ? std::clamp(t, 0.f, 30.f) : 1.f;
}

void PanelCleanerController::ResetState() {
    const ModesSetting* modes = Modes();
    HiddenPictureController* hidden = HiddenPicture();
    if (!modes || !hidden) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    // Limited first, because it is the upper bound for the start scale below and std::clamp needs
    // a bound that is not under 1.
    endScale = std::clamp(endScale, 1, MaxScale);
    const int startScale = modes->Get<int>(Key, ModesSettingKeys::StartScale);
    _dirtScale = std::clamp(startScale, 1, endScale);
    if (_dirtScale != startScale)
        engine::Log::Error(Tag, "start_scale " + std::to_string(startScale) + " is out of range; using " +
                                    std::to_string(_dirtScale));
    const float step = modes->Get<float>(Key, ModesSettingKeys::TransparencyStep);
    _fadeStep = std::isfinite(step) ? std::clamp(step, 0.f, 1.f) : 0.2f;
    const int maxClicks = modes->Get<int>(Key, ModesSettingKeys::MaxClicks);
    // The lower limit of 1 also protects DrawTap, which divides by this number.
    _maxClicks = std::clamp(maxClicks, 1, MaxClicksLimit);
    if (_maxClicks != maxClicks)
        engine::Log::Error(Tag, "max_clicks " + std::to_string(maxClicks) + " is out of range; using " +
                                    std::to_string(_maxClicks));
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Clear();
    _view.swingTime = SwingTime();
    _view.PlaceWiper(hidden->GetNode(), hidden->Art().Get("art/wiper_arm.png"), hidden->Art().Get("art/wiper_brush.png"),
                     endAngle);
    // A swing sequence still running belongs to the level that is being reset.
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(this);
    PressedClicks = 0;
    _canClick = true;
    _awaitingPurchase = false;
    _finishOnResume = false;
    _currentAlpha = 0;
}

std::string PanelCleanerController::GetDataToSave() const {
    return TapSaveString::FormatWiper({_currentAlpha, _dirtScale, PressedClicks});
}

void PanelCleanerController::LoadData(const std::string& data) {
    auto wiper = TapSaveString::ParseWiper(data);
    if (!wiper) {
        engine::Log::Error(Tag, "tap state \"" + data.substr(0, 60) + "\" is not a wiper state; the level starts fresh");
        return;
    }
    // One past _maxClicks is the finished state, so a larger saved count is held there: with a
    // maximum of 4, a saved 9 becomes 5.
    PressedClicks = std::min(wiper->Clicks, _maxClicks + 1);
    _dirtScale = std::clamp(wiper->Scale, 1, endScale);
    if (_dirtScale != wiper->Scale)
        engine::Log::Error(Tag, "saved scale " + std::to_string(wiper->Scale) + " clamped to " + std::to_string(_dirtScale));
    _currentAlpha = std::clamp(wiper->Alpha, 0, 255);
    _view.SetProgress(_view.SelectedCount - std::min(PressedClicks, MaxFreeClicks));
    // The finishing tap was made: the picture opens once the saved cover is in place (the
    // level may have been left before its fade ended).
    _finishOnResume = PressedClicks > _maxClicks;
}

void PanelCleanerController::OnModeClick(const ImageClickInfo& info) {
    if (!_canClick) return;
    // Locked before any payment starts, so a second tap during the purchase or the swings is
    // dropped.
    _canClick = false;
    if (!info.IsPaid) {
        ImageClickInfo free = info;
        free.ClickType = ImageClickInfo::Type::Free;
        CarryOut(free);
        return;
    }
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) {
        _canClick = true;
        return;
    }
    // The purchase may settle after this node is gone, so the callback tests this lifetime before
    // it touches any member.
    std::weak_ptr<void> life = GetNode().Lifetime();
    // Set before the call: if the callback ran at once, setting it afterwards would leave the flag
    // on for a purchase already settled.
    _awaitingPurchase = true;
    hidden->TryBuyClick(
        [this, life, info](ImageClickInfo::Type settled) {
            if (life.expired() || IsRemoved()) return;
            // Cleared before CarryOut, so Update does not take the paid tap for a failed purchase
            // and unlock the mode during its swings.
            _awaitingPurchase = false;
            ImageClickInfo paid = info;
            paid.ClickType = settled;
            CarryOut(paid);
        },
        Cost());
}

void PanelCleanerController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden || PressedClicks > _maxClicks) {
        _canClick = true; // the cleaning is finished; nothing swings
        return;
    }
    PictureContext& ctx = hidden->Context();
    // Comes before the activity check, so a tap on an inactive panel is settled but adds no click
    // and no swing.
    SettlePaidOrFree(info, _view);
    if (!GetNode().ActiveInHierarchy()) {
        _canClick = true;
        return;
    }
    ++PressedClicks;
    // Whole-number steps: with endScale 200 and 4 clicks each tap adds 50, so a start of 50 goes
    // 100, 150, 200 and then stays.
    _dirtScale = std::min(_dirtScale + endScale / _maxClicks, endScale);
    // Each swing adds its own step, capped at 255. With a step of 0.2, which is 51, the first tap
    // swings at 51 and 102, the second at 153 and 204, and the third at 255 both ways.
    const int first = static_cast<int>(std::min(_fadeStep * 255.f + static_cast<float>(_currentAlpha), 255.f));
    const int second = static_cast<int>(std::min(_fadeStep * 255.f + static_cast<float>(first), 255.f));
    const float swing = SwingTime();
    const float wait = std::isfinite(waitTime) ? std::max(0.f, waitTime) : 0.f;
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (tweens) {
        const std::weak_ptr<void> owner = GetNode().Lifetime();
        SwingStep(first, startAngle, false);
        // With a swing of 1 and a wait of 0.15 the way back starts at 1.15 and taps are accepted
        // again at 2.15, when it ends. The target lets ResetState kill both calls, so neither
        // reaches into the next level.
        tweens->DelayedCall(swing + wait, [this, second] { SwingStep(second, endAngle, true); })->SetOwner(owner)->SetTarget(this);
        tweens->DelayedCall(2 * swing + wait, [this] { _canClick = true; })->SetOwner(owner)->SetTarget(this);
    } else {
        // Without a tween manager nothing can be delayed, so both steps run now and the lock is
        // released at once.
        SwingStep(first, startAngle, false);
        SwingStep(second, endAngle, true);
        _canClick = true;
    }
    // Stored now although the second stamp is still to come, so a save made during the swings
    // already holds the tap's final strength. The delayed call has its own copy of the value.
    _currentAlpha = second;
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Cleaner);
}

void PanelCleanerController::SwingStep(int strength, float angle, bool back) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden || IsRemoved()) return;
    const float swing = SwingTime();
    _view.Swing(angle, swing);
    // DrawTap has already counted the tap, so with a maximum of 4 the fifth one ends up here. Its
    // forward swing only moves the arm; the swing back starts the opening.
    if (PressedClicks > _maxClicks) {
        if (!back) return;
        // The finishing tap: the cover layer fades out, then every pixel opens.
        const float fade = std::isfinite(fadeoutTime) ? std::max(0.f, fadeoutTime) : 1.f;
        hidden->DoFadeToOne(fade);
        if (engine::TweenManager* tweens = engine::TweenManager::Current(); tweens && fade > 0)
            tweens->DelayedCall(fade, [this] { OpenAll(); })->SetOwner(GetNode().Lifetime())->SetTarget(this);
        else OpenAll();
        return;
    }
    auto dirt = StretchedDirt();
    if (!dirt || dirt->LineLength <= 0) return;
    PictureFadeController& fade = hidden->Fade();
    fade.AddAnim(std::make_unique<CleanerDrawAnim>(fade.Pixels(), _strength, dirt, strength, swing, back));
}

void PanelCleanerController::OpenAll() {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden || IsRemoved()) return;
    PixelBuffer& px = hidden->Pixels();
    PrimitiveDrawer::FillAll(px, 0);
    px.UpdateTexture();
}

// Spreads the entries by a running counter that gains m / n per entry and pays 1 for each one
// written. Stretching {a, b} to 3 gains 1.5 each time: a is written once, leaving 0.5, then b
// twice, giving a, b, b. Shrinking {a, b, c, d} to 2 gains 0.5 and keeps b and d.
void PanelCleanerController::Stretch(const std::vector<uint8_t>& from, size_t m, std::vector<uint8_t>& to) {
    to.assign(m, 0);
    if (from.empty() || m == 0) return;
    const double q = static_cast<double>(m) / static_cast<double>(from.size());
    double counter = q;
    size_t written = 0;
    for (uint8_t entry : from) {
        // The bound on written keeps rounding in the counter from writing past the end of the
        // output.
        while (counter >= 1 && written < m) {
            to[written++] = entry;
            counter -= 1;
        }
        if (written >= m) break;
        counter += q;
    }
}

std::shared_ptr<const StampPattern> PanelCleanerController::StretchedDirt() {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden || _dirt.empty()) return nullptr;
    const PixelBuffer& px = hidden->Pixels();
    // Each row of the pattern is stamped on one cover column: a pattern with fewer rows than
    // the cover is wide is stretched to the cover's size first.
    if (px.Width() > 0 && _dirtHeight < px.Width()) {
        engine::Log::Error(Tag, "dirt pattern of " + std::to_string(_dirtHeight) + " rows is shorter than the cover's " +
                                    std::to_string(px.Width()) + " columns; stretching it");
        // The pattern lies on its side: its rows run along the cover's width and its columns along
        // the height. A 50 x 40 pattern on an 800 x 600 cover becomes 600 x 800, each entry copied
        // from the matching place in the old one.
        const int w = std::max(_dirtWidth, px.Height()), h = px.Width();
        std::vector<uint8_t> fitted(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fitted[static_cast<size_t>(y) * w + x] =
                    _dirt[static_cast<size_t>(y * _dirtHeight / h) * _dirtWidth + static_cast<size_t>(x * _dirtWidth / w)];
        // Replaces the source pattern itself, so the next call finds enough rows and does not
        // stretch it again; it also drops the cached stretch.
        SetDirt(std::move(fitted), w, h);
    }
    // The scale lengthens the lines and leaves their number alone: 600 x 800 at 50 percent gives
    // lines of 300 and 240000 entries, still 800 lines. The products are taken in 64 bits because
    // large scales would overflow an int.
    const int64_t line = static_cast<int64_t>(_dirtScale) * _dirtWidth / 100;
    const int64_t entries = static_cast<int64_t>(_dirtScale) * _dirtWidth * _dirtHeight / 100;
    // A small scale can round the line down to 0, as 1 percent of 50 does, and then there is
    // nothing to stamp. The upper limit holds the scratch buffer to 256 MiB and lets the line
    // length fit an int.
    if (line <= 0 || entries <= 0 || entries > (int64_t{1} << 28)) return nullptr;
    if (_stretchedScale != _dirtScale || !_stretched) {
        // A wipe still holding the old pattern keeps it; otherwise its storage is reused.
        if (!_stretched || _stretched.use_count() > 1) _stretched = std::make_shared<StampPattern>();
        Stretch(_dirt, static_cast<size_t>(entries), _stretchScratch);
        StampPattern::FromLines(_stretchScratch, static_cast<int>(line), *_stretched);
        _stretchedScale = _dirtScale;
    }
    return _stretched;
}

void PanelCleanerController::Update(const engine::FrameTime&) {
    if (IsRemoved()) return;
    if (_finishOnResume) {
        // Cleared first, so the picture is opened once and not again on each frame.
        _finishOnResume = false;
        OpenAll();
    }
    // A purchase that ended without paying (refused, failed, cancelled, dropped) lets the
    // player tap again.
    if (_awaitingPurchase && HiddenPicture() && !HiddenPicture()->IsBlocked()) {
        _awaitingPurchase = false;
        _canClick = true;
    }
}
