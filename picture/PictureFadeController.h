#pragma once
// The cover's per-frame driver: resets the cover to the current mode's artwork, runs the
// pending draw animations once a frame and uploads the changed rows, and saves and restores
// the cover as a PNG (the state of a level in progress).
//
// The state bytes are one standard PNG: Width x Height, 8-bit RGBA (colour type 6), top row
// first; colour from the mode's artwork, alpha the current opacity.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Node.h"
#include "model/GameModeController.h"
#include "picture/IDrawAnim.h"
#include "picture/PixelBuffer.h"

namespace engine {
class Image;
class Texture;
}
struct GameSettings;

class PictureFadeController : public engine::Component {
public:
    using GameMode = GameModeController::GameMode;
    // Supplies a mode's cover artwork (any size; it is fitted to the cover size).
    using CoverSource = std::function<std::optional<engine::ImageRgba>(GameMode)>;

    // Cover size used when no artwork loads at all.
    static constexpr int DefaultCoverSize = 512;

    // overlay: the image in front of the level picture that shows the cover texture.
    PictureFadeController(engine::Image& overlay, const GameModeController& modes, CoverSource source);

    // The artwork of GameSettings::modeSpritesBack for the mode, else content/art/cover_{Mode}.png,
    // below the resources folder.
    static std::optional<engine::ImageRgba> LoadCoverArt(const GameSettings& settings, GameMode mode);

    // Resets the cover to the current mode's artwork (creating the cover texture the first
    // time) and restarts the open count. Pending animations stay.
    void Clear();
    // The state bytes of the cover. Pending animations are finished first, so a tap already
    // counted is saved with its whole hole. Empty before the first Clear.
    std::string GetTextureState();
    // The cover as it is on screen now (top row first), for encoding elsewhere.
    engine::ImageRgba Snapshot();
    // The state bytes of a cover image.
    static std::string EncodeState(const engine::ImageRgba& cover);
    // Restores the cover from state bytes. Only a PNG of exactly the cover's size is taken
    // (checked from its header before any pixels are decoded); anything else is refused
    // (logged) and the cover is left as it is. Returns whether the bytes were taken.
    bool SetTextureState(std::string_view bytes);
    void AddAnim(std::unique_ptr<IDrawAnim> anim);
    // Drops every pending animation without running it.
    void HideImage();
    // Runs every pending animation to its end and uploads.
    void FinishAnimations();

    // The per-frame driver: updates the pending animations from the last to the first,
    // drops the complete ones, then uploads once. Nothing at all when none is pending.
    void Tick(float dt);
    void Update(const engine::FrameTime& time) override;

    PixelBuffer& Pixels() { return _pixels; }
    const PixelBuffer& Pixels() const { return _pixels; }
    const std::shared_ptr<engine::Texture>& CoverTexture() const { return _texture; }
    size_t PendingCount() const { return _pending.size() + _incoming.size(); }
    int CoverWidth() const { return _pixels.Width(); }
    int CoverHeight() const { return _pixels.Height(); }

    // zlib level of the state PNG: 1 is several times faster than the usual 6 on cover art
    // and the files stay small.
    static constexpr int StateCompressionLevel = 1;

private:
    struct Cover {
        int Width = 0, Height = 0;
        std::vector<uint8_t> Pixels; // top down, as the texture keeps them
    };
    const Cover& CoverFor(GameMode mode);

    engine::Image& _overlay;
    const GameModeController& _modes;
    CoverSource _source;
    std::map<GameMode, Cover> _covers;
    std::shared_ptr<engine::Texture> _texture;
    bool _firstTime = true;
    PixelBuffer _pixels;
    std::vector<std::unique_ptr<IDrawAnim>> _pending;
    std::vector<std::unique_ptr<IDrawAnim>> _incoming; // added while the driver runs
    bool _ticking = false;
    bool _dropRequested = false;
};
