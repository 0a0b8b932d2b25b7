/*
 * Runs one picture level: it turns presses on the canvas into points on the cover, passes them to
 * the click listeners, and keeps the tap state and the cover saved. Init() must come first for
 * each level, as it clears the cover, makes the panel for the current mode and restores saved
 * taps. After a click the tap data is stored at once, while the cover is only marked as changed
 * and saved later by Update(). The panel belongs to the node tree and may vanish, so it is reached
 * through Panel().
 */
#include "picture/HiddenPictureController.h"

#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/NodeTweens.h"
#include "engine/TweenManager.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "picture/IPanelController.h"
#include "picture/PictureFadeController.h"
#include "picture/PictureForegroundView.h"

namespace {
constexpr const char* Tag = "HiddenPictureController";

// The first entry for the mode with a non-empty image wins; without one the file name is built
// from the mode's name.
std::string FrontArtName(const Setting& settings, GameModeController::GameMode mode) {
    for (const auto& entry : settings.gameSettings.modeSpritesFront)
        if (entry.mode == mode && !entry.image.empty()) return entry.image;
    return "art/front_" + std::string(GameModeController::Name(mode)) + ".png";
}
} // namespace

HiddenPictureController::HiddenPictureController(PictureContext context, PictureFadeController& fade,
                                                 engine::CanvasGroup& coverLayer, engine::Node& panelParent,
                                                 PictureForegroundView* front)
    : _context(std::move(context)), _fade(fade), _coverLayer(coverLayer), _panelParent(panelParent),
      _front(front), _art(engine::Files::ResourcesDir()),
      _purchase(_context.Services, TapPurchase::Wallet{[this] { return _context.Money.Money(); },
                                                      [this](int64_t v) { _context.Money.SetMoney(v); },
                                                      [this] { return _context.Saves.ActivityAppodeal(); }}) {}

HiddenPictureController::~HiddenPictureController() { DropPanel(); }

PixelBuffer& HiddenPictureController::Pixels() { return _fade.Pixels(); }

// The raw pointers can outlast the panel, so the lifetime token is tested before either is
// dereferenced. A panel that came without a node has an empty token and counts as none.
IPanelController* HiddenPictureController::Panel() const {
    if (!_panel || _panelLife.expired() || (_panelNode && _panelNode->IsDestroyed())) return nullptr;
    if (_panel->IsRemoved()) return nullptr;
    return _panel;
}

// The fields are cleared even when the panel is already gone, so Panel() returns null from here
// on.
void HiddenPictureController::DropPanel() {
    if (IPanelController* panel = Panel()) {
        panel->RemovePanel();
    }
    _panel = nullptr;
    _panelNode = nullptr;
    _panelLife.reset();
}

void HiddenPictureController::Init(const PictureLevel& level) {
    _level = level;
    // A change left over from the previous level would otherwise be saved under the new level's
    // pack id.
    _coverChanged = false;
    // A purchase still open from the previous level cannot settle into this one.
    _purchase.Reset();
    _fade.Clear();
    _fade.HideImage();

    DropPanel();
    const GameMode mode = _context.Modes.CurrentMode();
    if (_context.Saves.CurrentMode() != mode)
        engine::Log::Error(Tag, "the save manager reads the tap state of another mode than the one played");
    // GetPanel also receives the address of _panelMode, and the front art below is chosen by that
    // value, not by the requested mode.
    PanelManager::Panel made = _panels.GetPanel(_panelParent, *this, mode, &_panelMode);
    _panel = made.Controller;
    _panelNode = made.Node;
    if (_panelNode) _panelLife = _panelNode->Lifetime();
    if (_panel) {
        _panel->Init(*this, _context.ModesSettings);
        // The panel may call back after this node has gone, so the callback tests a weak token
        // before it touches this.
        std::weak_ptr<void> life = GetNode().Lifetime();
        _panel->SetAnalyticClickAction([this, life](ImageClickInfo::Type type) {
            if (!life.expired()) SendAnalytics(type);
        });
    } else {
        engine::Log::Error(Tag, "no panel for the level; taps are ignored");
    }

    // A fade begun by DoFadeToOne() could still be running and would pull the alpha down again.
    engine::tw::Kill(_coverLayer.GetNode());
    _coverLayer.SetAlpha(1);

    // Empty text means a fresh start, so the front art plays. Saved taps mean a level being
    // resumed: the front is hidden and the panel takes the data. A level without a pack id always
    // starts fresh.
    const std::string data = level.OpenPackId.empty() ? std::string() : _context.Saves.GetRemainderClicks(level.OpenPackId);
    if (data.empty()) {
        if (_front) _front->Play(_art.Get(FrontArtName(_context.Settings, _panelMode)));
    } else {
        if (_front) _front->Hide();
        if (_panel) _panel->LoadData(data);
    }
}

void HiddenPictureController::ResetState() {
    _fade.Clear();
    if (IPanelController* panel = Panel()) panel->ResetState();
    // The fresh cover replaces the one kept on disk by the background save.
    _coverChanged = true;
}

void HiddenPictureController::ProcessClick(engine::Vec2 canvasPos) { ProcessClickInfo(GetClickInfo(canvasPos)); }

// A release that gives no click info is dropped here, whereas ProcessClickInfo() passes even an
// empty one on to OnUnclick.
void HiddenPictureController::ProcessUnclick(engine::Vec2 canvasPos) {
    if (auto info = GetClickInfo(canvasPos)) OnUnclick.Invoke(info);
}

void HiddenPictureController::ProcessClickInfo(const std::optional<ImageClickInfo>& info) {
    if (info && !_purchase.Blocked()) {
        if (_front && _front->IsPlaying()) _front->Skip();
        OnClick.Invoke(*info);
        // Comes after the click listeners, so the stored data includes what they changed in the
        // panel.
        SaveTapState();
    } else {
        // A press while a purchase is being settled acts as a release.
        OnUnclick.Invoke(info);
    }
}

void HiddenPictureController::ProcessUnclickInfo(const std::optional<ImageClickInfo>& info) {
    if (info) OnUnclick.Invoke(info);
}

// Gives the number of cover pixels per local unit: a cover 1024 wide on a rect 512 wide makes sx
// 2. A cover without a size yet counts as the size of the rect, so the scale is 1. The negated
// tests also refuse NaN, and on false sx and sy are left unset.
bool HiddenPictureController::CoverToLocalScale(engine::Rect& rect, float& sx, float& sy) const {
    rect = GetNode().LocalRect();
    if (!(rect.w > 0) || !(rect.h > 0)) return false;
    const PixelBuffer& px = _fade.Pixels();
    const float cw = px.Width() > 0 ? static_cast<float>(px.Width()) : rect.w;
    const float ch = px.Height() > 0 ? static_cast<float>(px.Height()) : rect.h;
    sx = cw / rect.w;
    sy = ch / rect.h;
    return true;
}

std::optional<ImageClickInfo> HiddenPictureController::GetClickInfo(engine::Vec2 canvasPos) const {
    if (_context.Services.IsLevelActive && !_context.Services.IsLevelActive()) return std::nullopt;
    IPanelController* panel = Panel();
    if (!panel) return std::nullopt;
    const engine::Affine m = GetNode().LocalToCanvas();
    // A node flattened to zero area has no inverse transform, so the determinant is checked before
    // Inverse() is called.
    const float det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-6f) return std::nullopt; // scaled to nothing
    engine::Rect rect;
    float sx, sy;
    if (!CoverToLocalScale(rect, sx, sy)) return std::nullopt;
    const engine::Vec2 local = m.Inverse().Apply(canvasPos);
    ImageClickInfo info;
    // With rect.x -256 and sx 2, a local x of -156 becomes (-156 + 256) * 2 = 200. The point is
    // not limited to the cover, so it can lie outside it.
    info.ClickPoint = {(local.x - rect.x) * sx, (local.y - rect.y) * sy};
    if (!std::isfinite(info.ClickPoint.x) || !std::isfinite(info.ClickPoint.y)) return std::nullopt;
    // Once the open area reaches minUnpaidArea a tap is no longer paid, whatever the panel says.
    info.IsPaid = _fade.Pixels().OpenArea() < minUnpaidArea && panel->IsPaidClick();
    return info;
}

std::string HiddenPictureController::GetDrawState() { return _fade.GetTextureState(); }

// The snapshot is taken now and moved into the returned function, which therefore needs neither
// this controller nor the live cover when it runs. Without cover pixels the function is empty, so
// test it before calling.
std::function<std::string()> HiddenPictureController::GetDrawStateLater() {
    engine::ImageRgba cover = _fade.Snapshot();
    if (cover.Pixels.empty()) return {};
    return [cover = std::move(cover)] { return PictureFadeController::EncodeState(cover); };
}

bool HiddenPictureController::SetDrawState(std::string_view bytes) {
    // No saved bytes is not a failure to restore: cover and taps stay as they are.
    if (bytes.empty()) return false;
    if (_fade.SetTextureState(bytes)) return true;
    // The saved cover could not be used: the level starts over, cover and taps alike, so the
    // player is not left with spent taps and nothing to show for them.
    _fade.Clear();
    if (IPanelController* panel = Panel()) panel->ResetState();
    // With the stored taps blank, the next Init() of this pack takes the fresh start path.
    if (!_level.OpenPackId.empty()) _context.Saves.SetRemainderClicks(_level.OpenPackId, "", false);
    return false;
}

std::string HiddenPictureController::GetAmountFreeClicks() const {
    IPanelController* panel = Panel();
    return panel ? panel->GetAmountFreeClicks() : "0";
}

// The reverse of the mapping in GetClickInfo(): with rect.x -256 and sx 2, cover x 200 becomes
// -256 + 200 / 2 = -156, then goes to the canvas. If the rect has no size, the node's own position
// is returned.
engine::Vec2 HiddenPictureController::GetClickPosition(engine::Vec2 coverPoint) const {
    engine::Rect rect;
    float sx = 1, sy = 1;
    if (!CoverToLocalScale(rect, sx, sy)) return GetNode().CanvasPosition();
    return GetNode().LocalToCanvas().Apply({rect.x + coverPoint.x / sx, rect.y + coverPoint.y / sy});
}

// Takes the cover layer's alpha to 0, at once when there is no tween manager or no positive
// duration. The running tween is killed first, or it would go on writing the alpha.
void HiddenPictureController::DoFadeToOne(float duration) {
    engine::tw::Kill(_coverLayer.GetNode());
    if (engine::TweenManager::Current() && duration > 0) engine::tw::Fade(_coverLayer, 0, duration);
    else _coverLayer.SetAlpha(0);
}

void HiddenPictureController::TryBuyClick(std::function<void(ImageClickInfo::Type)> onSuccess, int cost) {
    _purchase.TryBuyClick(std::move(onSuccess), cost);
}

void HiddenPictureController::SaveTapState() {
    IPanelController* panel = Panel();
    if (!panel || _level.OpenPackId.empty()) return;
    _context.Saves.SetRemainderClicks(_level.OpenPackId, panel->GetDataToSave(), false);
    // Lets Update() save the cover that belongs to these taps.
    _coverChanged = true;
}

void HiddenPictureController::Update(const engine::FrameTime& time) {
    const auto& save = _context.Services.SaveCoverInBackground;
    if (!_coverChanged || !save || _level.OpenPackId.empty()) return;
    if (_context.Services.IsLevelActive && !_context.Services.IsLevelActive()) return;
    // Wait until the holes of the taps are drawn whole, and do not save more than once a while.
    if (_fade.PendingCount() > 0 || time.RealTime - _lastBackgroundSave < backgroundSaveInterval) return;
    // Cleared before the save is handed over, so a later tap sets it again and gets a save of its
    // own.
    _coverChanged = false;
    _lastBackgroundSave = time.RealTime;
    engine::ImageRgba cover = _fade.Snapshot();
    if (cover.Pixels.empty()) return;
    // The job carries its own pixels and pack id, so a change of level before it runs cannot mix
    // the two.
    save(_level.OpenPackId, [cover = std::move(cover)] { return PictureFadeController::EncodeState(cover); });
}

void HiddenPictureController::SendAnalytics(ImageClickInfo::Type type) {
    if (_context.Services.SuppressTapAnalytics && _context.Services.SuppressTapAnalytics()) return;
    if (!_context.Services.ReportPictureTap) return;
    PictureTapReport report;
    report.PackId = _level.OpenPackId;
    report.LevelNumber = _level.LevelNumber;
    report.IsEventPack = _level.IsEventPack;
    // Read when the report is made, and "0" if the panel has gone.
    report.FreeClicksLeft = GetAmountFreeClicks();
    report.Word = _level.Word;
    report.ClickType = type;
    _context.Services.ReportPictureTap(report);
}
