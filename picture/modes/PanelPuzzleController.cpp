/*
 * Removes one jigsaw piece of the cover for a tap. The area selector and the piece map, which
 * holds one byte per pixel, must both match the cover's size; FitToCover brings them in line
 * during Init, from the shipped image or from generated squares. A tap then comes through
 * OnClickDone to DrawTap, which settles it, finds the piece's pixel spans and hands them to the
 * picture's fade controller as an animation.
 */
#include "picture/modes/PanelPuzzleController.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/MarkerPanel.h"
#include "picture/modes/PanelPuzzleView.h"
#include "picture/PictureFadeController.h"
#include "picture/PuzzleDrawAnim.h"

namespace {
constexpr const char* Tag = "PanelPuzzleController";
constexpr const char* Key = ModesSettingKeys::Puzzle;
// Upper bound for the fade time taken from the settings.
constexpr float MaxFadeTime = 10.f;
constexpr int SquareCell = 64;
} // namespace

PanelManager::Panel PanelPuzzleController::Create(engine::Node& parent, HiddenPictureController& hiddenPicture) {
    auto [panel, group, view] = MarkerPanel::Build<PanelPuzzleView>(parent, "PanelPuzzle", hiddenPicture.Art());
    const PixelBuffer& cover = hiddenPicture.Pixels();
    auto& controller = panel.AddComponent<PanelPuzzleController>(view, group, cover.Width(), cover.Height());
    return {&controller, &panel};
}

// The piece map stays empty here; until Init or SetPieceMap fills it, there is nothing for DrawTap
// to remove.
PanelPuzzleController::PanelPuzzleController(PanelPuzzleView& view, engine::CanvasGroup& group, int coverWidth,
                                             int coverHeight)
    : _view(view), _group(group), _selector(std::make_unique<AreaSelector>(coverWidth, coverHeight)) {}

std::vector<uint8_t> PanelPuzzleController::SquarePieces(int width, int height) {
    // Negative sizes count as zero and give an empty map; the factors are widened first so that
    // the product is not computed in int.
    std::vector<uint8_t> map(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel (70, 10) lies in cell (1, 0) and gets 40 + 50 * 1 = 90; pixel (70, 70) in cell
            // (1, 1) gets 40 + 50 * 3 = 190, the largest value, which still fits a byte.
            const int cx = x / SquareCell, cy = y / SquareCell;
            // Four values in a 2 x 2 pattern: edge neighbours never share one.
            map[static_cast<size_t>(x + y * width)] = static_cast<uint8_t>(40 + 50 * ((cx & 1) + 2 * (cy & 1)));
        }
    return map;
}

bool PanelPuzzleController::SetPieceMap(const engine::ImageRgba& map) {
    const int w = _selector->Width(), h = _selector->Height();
    // The size is compared with the selector's, so FitToCover must renew the selector before it
    // calls this. The buffer length is tested too, because the copy below trusts it.
    if (map.Width != w || map.Height != h || map.Pixels.size() != static_cast<size_t>(w) * h * 4) {
        engine::Log::Error(Tag, "piece map is " + std::to_string(map.Width) + "x" + std::to_string(map.Height) +
                                    ", the cover " + std::to_string(w) + "x" + std::to_string(h) + "; not taken");
        return false;
    }
    _pieces.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        // The map is stored bottom row first: with h = 4, y = 0 reads source row 3. Only the
        // fourth byte of a pixel, its alpha, is kept.
        const uint8_t* src = map.Pixels.data() + static_cast<size_t>(h - 1 - y) * w * 4; // top-down rows
        uint8_t* dst = _pieces.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) dst[x] = src[x * 4 + 3];
    }
    return true;
}

void PanelPuzzleController::FitToCover() {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    const PixelBuffer& cover = hidden->Pixels();
    // The map is dropped along with the selector because the count test below would miss a turned
    // cover: 100x200 and 200x100 have the same number of pixels.
    if (_selector->Width() != cover.Width() || _selector->Height() != cover.Height()) {
        _selector = std::make_unique<AreaSelector>(cover.Width(), cover.Height());
        _pieces.clear();
    }
    // A map of the right size, such as one given to SetPieceMap before Init, is kept and the file
    // is not read.
    if (_pieces.size() == cover.PixelCount()) return;
    std::string error;
    auto map = engine::LoadImageFile(engine::Files::JoinPath(engine::Files::ResourcesDir(), pieceMapName), &error);
    if (!map) engine::Log::Error(Tag, std::string("no piece map ") + pieceMapName + ": " + error);
    if (!map || !SetPieceMap(*map)) {
        engine::Log::Write(Tag, "the cover is cut into square pieces instead");
        _pieces = SquarePieces(cover.Width(), cover.Height());
    }
}

void PanelPuzzleController::Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    Bind(hiddenPicture, modesSetting);
    // Needs the picture that Bind attaches, and comes before the tap subscription so that the
    // first tap finds a map.
    FitToCover();
    _view.Attach(hiddenPicture);
    ResetState();
    FadeIn(_group, fadeInTime);
    _subscriptions += OnClickDone.Subscribe([this](const ImageClickInfo& info) { DrawTap(info); });
}

void PanelPuzzleController::ResetState() {
    const ModesSetting* modes = Modes();
    if (!modes) return;
    const CommonTunables common = ReadCommonTunables(Key);
    _cost = common.Cost;
    _levelReward = common.LevelReward;
    _view.SetData(_levelReward, MaxFreeClicks);
    _view.Clear();
    PressedClicks = 0;
}

void PanelPuzzleController::LoadData(const std::string& data) {
    LoadCountData(data, Tag, _view);
}

void PanelPuzzleController::DrawTap(const ImageClickInfo& info) {
    HiddenPictureController* hidden = HiddenPicture();
    if (!hidden) return;
    PictureContext& ctx = hidden->Context();
    SettlePaidOrFree(info, _view);
    if (!GetNode().ActiveInHierarchy()) return;

    PixelBuffer& cover = hidden->Pixels();
    const int w = cover.Width(), h = cover.Height();
    // A piece map of another size would be indexed wrongly, so such a tap removes nothing.
    if (w <= 0 || h <= 0 || _pieces.size() != cover.PixelCount()) return;
    int x = static_cast<int>(std::trunc(info.ClickPoint.x));
    int y = static_cast<int>(std::trunc(info.ClickPoint.y));
    // One pixel of slack is allowed on each side: on a cover 512 wide, x = -1 becomes 0 and x =
    // 512 becomes 511, while 513 is logged and ignored.
    if (x < -1 || y < -1 || x > w || y > h) {
        engine::Log::Error(Tag, "a tap at " + std::to_string(x) + "," + std::to_string(y) + " is off the cover; ignored");
        return;
    }
    // A tap on the far edge (x = Width or y = Height) belongs to the last column or row.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    // Only a fully opaque pixel starts a removal, which keeps a second animation off a piece that
    // is already on its way out.
    if (cover.GetPixelAlpha(x, y) != PixelBuffer::MaxAlpha) return; // removed or fading
    ++PressedClicks;
    std::vector<PixelSpan> piece;
    _selector->GetPieceSpans({x, y}, _pieces, piece);
    const float fadeTime = ctx.Settings.gameSettings.puzzleAnimTime;
    // Clamping alone would let NaN through, so a non-finite time becomes 0.3; -1 gives 0 and 25
    // gives 10.
    const float duration = std::isfinite(fadeTime) ? std::clamp(fadeTime, 0.f, MaxFadeTime) : 0.3f;
    PictureFadeController& fade = hidden->Fade();
    // The spans are moved into the animation, so piece must not be used after this; the fade
    // controller takes ownership of the animation.
    fade.AddAnim(std::make_unique<PuzzleDrawAnim>(cover, std::move(piece), duration));
    if (ctx.Services.PlayPictureTap) ctx.Services.PlayPictureTap(GameModeController::GameMode::Clicks);
}
