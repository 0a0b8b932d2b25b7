#pragma once
// The level picture with its cover: shows the level's picture, sets up the hidden picture for
// the level (cover, mode panel, saved state) and routes the pointer on the picture to it in
// the way the mode wants (a press per tap, a held stroke, or nothing).
//
// Build() makes the whole picture under a node the screen gives:
//   Picture            this controller, the hidden picture, the level picture (takes presses)
//     Cover            the cover texture, its driver and the cover layer's opacity
//       Front          the start-of-level front image
// The picture node is sized to the cover (one unit per cover pixel, local origin at its
// lower-left corner); the screen may scale it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "engine/PointerHandler.h"
#include "model/GameModeController.h"
#include "picture/HiddenPictureController.h"

namespace engine {
class Image;
class Texture;
}
class PictureFadeController;

class PictureController : public engine::Component, public engine::PointerHandler {
public:
    using GameMode = GameModeController::GameMode;
    // How presses on the picture reach the mode.
    enum class InputMode {
        Continuous = 0, // a held press taps once per frame at the pointer, the release ends it
        Clicks = 1,     // a tap per press on the picture
        None = 2,       // the mode reads the pointer itself
    };
    static InputMode InputModeFor(GameMode mode);

    // Builds the picture, its cover and its hidden picture under picture (see above); the
    // mode panels are made under panelParent.
    static PictureController& Build(engine::Node& picture, engine::Node& panelParent, PictureContext context);

    PictureController(HiddenPictureController& hidden, PictureFadeController& fade, engine::Image& picture);

    // A new level: the hidden picture (cover, panel, taps), the picture of the level, then the
    // saved cover state if there is one (state from GameSaveState::LoadPictureDrawState).
    void Init(const PictureLevel& level, const std::optional<std::string>& state);
    void Init(const std::string& packId, const std::string& levelName, const std::optional<std::string>& state);

    // The free taps left (analytics of level start and success).
    std::string GetClicks() const;
    // The cover's state bytes, for GameSaveState.
    std::string GetDrawState() { return _hidden.GetDrawState(); }
    std::function<std::string()> GetDrawStateLater() { return _hidden.GetDrawStateLater(); }

    HiddenPictureController& HiddenPicture() { return _hidden; }
    PictureFadeController& Fade() { return _fade; }
    engine::Image& PictureImage() { return _picture; }
    InputMode CurrentInputMode() const { return _inputMode; }

    // Loads a level picture: {data}/{packId}/{name}.jpg by default; null when it is missing.
    std::function<std::shared_ptr<engine::Texture>(const std::string& packId, const std::string& name)> LoadPicture;
    static std::shared_ptr<engine::Texture> LoadFromDataFolder(const std::string& packId, const std::string& name);

    // engine::PointerHandler
    unsigned PointerKinds() const override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override { _pointer = e.Position; }
    void OnDrag(const engine::PointerEvent& e) override { _pointer = e.Position; }
    void OnEndDrag(const engine::PointerEvent& e) override { _pointer = e.Position; }
    void Update(const engine::FrameTime& time) override;
    void OnDisable() override { _held = false; }

private:
    void ShowPicture(std::shared_ptr<engine::Texture> loaded);

    HiddenPictureController& _hidden;
    PictureFadeController& _fade;
    engine::Image& _picture;
    std::shared_ptr<engine::Texture> _pictureTexture;
    InputMode _inputMode = InputMode::Clicks;
    bool _held = false;
    engine::Vec2 _pointer;
};
