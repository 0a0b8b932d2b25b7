/*
 * Builds the picture's node tree, starts each level on it and turns pointer events into taps for
 * the router. Init lets the router prepare cover and panel, then picks the input mode, sizes the
 * node, shows the level picture underneath and restores a saved cover. In the Clicks input mode a
 * press goes to the router directly; in the Continuous one a press only records the pointer, and
 * Update sends a tap every frame until the release ends the stroke.
 */
#include "picture/PictureController.h"

#include <cstring>

#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "model/Setting.h"
#include "picture/PictureFadeController.h"
#include "picture/PictureForegroundView.h"
#include "picture/PixelBuffer.h"

namespace {
constexpr const char* Tag = "PictureController";
}

PictureController::InputMode PictureController::InputModeFor(GameMode mode) {
    switch (mode) {
    case GameMode::LimitedErasure: return InputMode::Continuous;
    case GameMode::Puck: return InputMode::None;
    default: return InputMode::Clicks;
    }
}

PictureController& PictureController::Build(engine::Node& picture, engine::Node& panelParent, PictureContext context) {
    auto& image = picture.AddComponent<engine::Image>(engine::Color::Hex(0xE8EEF0));
    // The picture node itself has to receive the press: OnPointerDown compares the press node with
    // it, which is why the cover and front images below are not raycast targets.
    image.SetRaycastTarget(true);

    engine::Node& coverNode = picture.AddChild("Cover");
    coverNode.Stretch();
    auto& layer = coverNode.AddComponent<engine::CanvasGroup>(1.f);
    layer.SetBlocksInput(false);
    auto& coverImage = coverNode.AddComponent<engine::Image>();
    coverImage.SetRaycastTarget(false);
    // Taken before context is moved into the router. The lambda refers to the Setting object
    // itself, which outlives the screen, and not to this function's context.
    const Setting& settings = context.Settings;
    auto& fade = coverNode.AddComponent<PictureFadeController>(
        coverImage, context.Modes,
        [&settings](GameMode mode) { return PictureFadeController::LoadCoverArt(settings.gameSettings, mode); });

    engine::Node& frontNode = coverNode.AddChild("Front");
    frontNode.Stretch();
    auto& frontImage = frontNode.AddComponent<engine::Image>();
    frontImage.SetRaycastTarget(false);
    auto& front = frontNode.AddComponent<PictureForegroundView>(frontImage);
    frontNode.SetActive(false);

    auto& hidden = picture.AddComponent<HiddenPictureController>(std::move(context), fade, layer, panelParent, &front);
    return picture.AddComponent<PictureController>(hidden, fade, image);
}

PictureController::PictureController(HiddenPictureController& hidden, PictureFadeController& fade,
                                     engine::Image& picture)
    : LoadPicture(&PictureController::LoadFromDataFolder), _hidden(hidden), _fade(fade), _picture(picture) {}

std::shared_ptr<engine::Texture> PictureController::LoadFromDataFolder(const std::string& packId,
                                                                       const std::string& name) {
    // Both come from pack files: they must be plain names inside the data folder.
    if (!engine::Files::IsPlainFileName(packId) || !engine::Files::IsPlainFileName(name + ".jpg")) {
        engine::Log::Error(Tag, "refusing picture \"" + name + "\" of pack \"" + packId + "\": not a plain name");
        return nullptr;
    }
    const std::string path =
        engine::Files::JoinPath(engine::Files::JoinPath(engine::Files::DataDir(), packId), name + ".jpg");
    return engine::Texture::Load(path);
}

void PictureController::Init(const std::string& packId, const std::string& levelName,
                             const std::optional<std::string>& state) {
    PictureLevel level;
    level.OpenPackId = packId;
    level.PicturePackId = packId;
    level.PictureName = levelName;
    Init(level, state);
}

void PictureController::Init(const PictureLevel& level, const std::optional<std::string>& state) {
    // Has to run first: the panel mode, the cover size and the restored state below all rest on
    // what it sets up.
    _hidden.Init(level);
    // Follows the panel in use, not the mode asked for: a Puck level that fell back to the Clicks
    // panel takes taps instead of ignoring the pointer.
    _inputMode = InputModeFor(_hidden.PanelMode());
    // A press still held from the previous level must not go on drawing on the new cover.
    _held = false;
    // One node unit per cover pixel.
    const PixelBuffer& px = _fade.Pixels();
    if (px.Width() > 0 && px.Height() > 0)
        GetNode().SetSize({static_cast<float>(px.Width()), static_cast<float>(px.Height())});

    // A mixed event level takes its picture from the source pack while its saves stay under the
    // open pack; without a source pack the open pack serves for both.
    const std::string& pack = level.PicturePackId.empty() ? level.OpenPackId : level.PicturePackId;
    ShowPicture(LoadPicture ? LoadPicture(pack, level.PictureName) : nullptr);

    // Comes last, since the router's Init lays a fresh cover that would wipe a restored one. The
    // result can be ignored because a refused state already leaves the level fresh.
    if (state && !state->empty()) _hidden.SetDrawState(*state);
}

void PictureController::ShowPicture(std::shared_ptr<engine::Texture> loaded) {
    if (!loaded) {
        engine::Log::Error(Tag, "no level picture; the cover hides a plain card");
        // Without this the previous level's picture would show through the cover. Its texture is
        // kept for reuse by a later level.
        _picture.SetSprite({});
        return;
    }
    // The copy length below comes from the old texture, so this size test must stay ahead of it. A
    // texture kept from LoadPicture gets overwritten by a later level of the same size, so the
    // loader must not go on using it.
    if (_pictureTexture && _pictureTexture->Width() == loaded->Width() &&
        _pictureTexture->Height() == loaded->Height()) {
        // Same size: reuse the texture already on the GPU.
        std::memcpy(_pictureTexture->Pixels(), loaded->Pixels(), _pictureTexture->PixelVector().size());
        _pictureTexture->MarkDirty();
    } else {
        // The first picture, or one of another size: it gets a texture of its own size.
        _pictureTexture = std::move(loaded);
    }
    _picture.SetSprite(engine::Sprite::Whole(_pictureTexture));
}

std::string PictureController::GetClicks() const { return _hidden.GetAmountFreeClicks(); }

unsigned PictureController::PointerKinds() const {
    return Down | Up | BeginDrag | Drag | EndDrag;
}

void PictureController::OnPointerDown(const engine::PointerEvent& e) {
    switch (_inputMode) {
    case InputMode::Clicks:
        // The tap counts at the press, not at the release, and only when the press began on the
        // picture node itself.
        if (e.PressNode == &GetNode()) _hidden.ProcessClick(e.Position);
        break;
    case InputMode::Continuous:
        _held = true;
        _pointer = e.Position;
        break;
    case InputMode::None: break;
    }
}

void PictureController::OnPointerUp(const engine::PointerEvent& e) {
    // A release without a recorded press, for instance after Init dropped it, must not report the
    // end of a stroke.
    if (_inputMode != InputMode::Continuous || !_held) return;
    _held = false;
    _hidden.ProcessUnclick(e.Position);
}

void PictureController::Update(const engine::FrameTime&) {
    // Sent every frame even when the pointer rests, so the mode gets a steady run of taps for as
    // long as the press lasts.
    if (_inputMode == InputMode::Continuous && _held) _hidden.ProcessClick(_pointer);
}
