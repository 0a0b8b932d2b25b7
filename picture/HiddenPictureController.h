#pragma once
// The router between the pointer on the cover and the active reveal mode, with the tap
// economy: it builds the tap record (where, and whether it must be paid for), hands it to the
// mode, stores the mode's tap save string after every tap, buys paid taps (coins, or a video
// for a player short of coins) and reports every carried-out tap.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/GameModeController.h"
#include "picture/ImageClickInfo.h"
#include "picture/PanelManager.h"
#include "picture/PictureArt.h"
#include "picture/PictureContext.h"
#include "picture/TapPurchase.h"

namespace engine {
class CanvasGroup;
}
class IPanelController;
class PictureFadeController;
class PictureForegroundView;
class PixelBuffer;

// The level whose picture is shown.
struct PictureLevel {
    std::string OpenPackId;    // the pack being played: its tap state and picture state
    std::string PicturePackId; // the pack folder the picture comes from (a mixed event level's source pack)
    std::string PictureName;
    int LevelNumber = 0;
    std::string Word;
    bool IsEventPack = false;
};

class HiddenPictureController : public engine::Component {
public:
    using GameMode = GameModeController::GameMode;

    // Lives on the picture node (its rectangle is the cover, lower-left corner = cover (0, 0)).
    // panelParent: where the mode panels are made; front: the start-of-level front image.
    HiddenPictureController(PictureContext context, PictureFadeController& fade, engine::CanvasGroup& coverLayer,
                            engine::Node& panelParent, PictureForegroundView* front);
    ~HiddenPictureController() override;

    // A new level: fresh cover of the current mode, a new panel, the cover layer opaque, and
    // the mode restored from its tap save string (or the front image when there is none).
    void Init(const PictureLevel& level);
    // Cover back to the artwork and the mode to a fresh level (the mode tutorial).
    void ResetState();

    // Pointer positions are canvas units.
    void ProcessClick(engine::Vec2 canvasPos);
    void ProcessUnclick(engine::Vec2 canvasPos);
    void ProcessClickInfo(const std::optional<ImageClickInfo>& info);
    void ProcessUnclickInfo(const std::optional<ImageClickInfo>& info);
    // The tap record of a pointer position; none while the level is not in play, without a
    // panel, or while the picture is scaled to nothing.
    std::optional<ImageClickInfo> GetClickInfo(engine::Vec2 canvasPos) const;

    // The cover's state bytes (a PNG), and restoring them. Restoring refuses anything but a
    // PNG of the cover's size; the level then starts fresh (cover and taps) and false is
    // returned.
    std::string GetDrawState();
    // The cover copied now, encoded when the returned function runs (on a save worker).
    std::function<std::string()> GetDrawStateLater();
    bool SetDrawState(std::string_view bytes);

    std::string GetAmountFreeClicks() const;
    // The canvas point of a cover point (where a bought tap's coin flies).
    engine::Vec2 GetClickPosition(engine::Vec2 coverPoint) const;
    // Fades the whole cover layer out over the duration (the word is solved).
    void DoFadeToOne(float duration);
    // Buys one tap (see TapPurchase); blocks the router until the purchase is settled.
    void TryBuyClick(std::function<void(ImageClickInfo::Type)> onSuccess, int cost);
    bool IsBlocked() const { return _purchase.Blocked(); }
    // Stores the mode's tap save string for the open pack.
    void SaveTapState();

    // Hands the cover to the background save once the taps' drawing is done (see
    // PictureServices::SaveCoverInBackground).
    void Update(const engine::FrameTime& time) override;

    // Below this uncovered share taps may be paid; from it on every tap is free.
    float minUnpaidArea = 0.99f;
    // Least time between two background saves of the cover, seconds of real time.
    double backgroundSaveInterval = 1.0;

    // Taps for the mode. OnUnclick without a record is a press that reached no mode (the end
    // of a stroke for modes that draw while the pointer is held).
    engine::Event<const ImageClickInfo&> OnClick;
    engine::Event<const std::optional<ImageClickInfo>&> OnUnclick;

    // For the modes.
    IPanelController* Panel() const;
    // The mode whose panel is in use (Clicks stands in for a mode without a panel yet).
    GameMode PanelMode() const { return _panelMode; }
    PictureContext& Context() { return _context; }
    PictureFadeController& Fade() { return _fade; }
    PixelBuffer& Pixels();
    PictureArt& Art() { return _art; }
    const PictureLevel& Level() const { return _level; }
    engine::Node& PanelParent() { return _panelParent; }
    // The panel factories; reveal modes register theirs here.
    PanelManager& Panels() { return _panels; }

private:
    void SendAnalytics(ImageClickInfo::Type type);
    void DropPanel();
    // Cover rectangle (node units) and cover size.
    bool CoverToLocalScale(engine::Rect& rect, float& sx, float& sy) const;

    PictureContext _context;
    PictureFadeController& _fade;
    engine::CanvasGroup& _coverLayer;
    PanelManager _panels;
    engine::Node& _panelParent;
    PictureForegroundView* _front;
    PictureArt _art;
    TapPurchase _purchase;
    PictureLevel _level;
    IPanelController* _panel = nullptr;
    engine::Node* _panelNode = nullptr;
    std::weak_ptr<void> _panelLife;
    GameMode _panelMode = GameMode::Clicks;
    bool _coverChanged = false;
    double _lastBackgroundSave = -1e9;
};
