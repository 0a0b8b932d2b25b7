#pragma once
// The progress panel of an owned pack on the main screen: the pack's promo picture, the levels
// strip (segments filled up to the current level and the current level's number), and Play
// (or Repeated, once the pack is finished). It grows out of the tapped card and closes again
// when the same card is tapped, the header's back button or the back key is pressed, or a pack
// starts. The promo picture is a button too: it plays the pack like Play (and takes no taps
// once the pack is finished); while a coin promotion runs it carries the offer's tag
// ("Promo/Offer") and a tap on it opens the promotion instead.
//
// Paths: Main/Progress, Main/Progress/Panel/Promo, Main/Progress/Panel/Promo/Offer (its text
// Offer/Label), Main/Progress/Panel/Level,
// Main/Progress/Panel/Segments/Segment{i}, Main/Progress/Panel/Play,
// Main/Progress/Panel/Repeated.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class Button;
class Image;
class Text;
}
class ImageCacheController;
class ManagerSingletons;
class Pack;
class UiBuilder;

class ProgressController : public engine::Component {
public:
    static constexpr int MaxCountLevel = 101;
    // Runs the pack; complete runs once the pack has been handed to the level flow.
    using PlayAction = std::function<void(std::function<void()> complete)>;

    // Scene values.
    int CountStepsLevels = 10;
    int SegmentCount = 10;
    float Duration = 0.25f;
    float ShowedDelay = 0.3f;

    ::ManagerSingletons* ManagerSingletons = nullptr;
    ImageCacheController* ImageCache = nullptr;
    engine::Node* Panel = nullptr;
    engine::Node* PlayButton = nullptr;
    engine::Node* RepeatedButton = nullptr;
    engine::Image* PromoImage = nullptr;
    engine::Button* PromoButton = nullptr;
    engine::Node* OfferTag = nullptr;
    engine::Text* LevelText = nullptr;
    std::vector<engine::Image*> Segments;
    // Repeated on a pack whose files are missing: the owner downloads it.
    std::function<void(Pack&)> OnRepeatedNotLoaded;

    // Raised with the pack opened, or null when the panel closes.
    engine::Event<Pack*> OnOwnPackClick;

    static ProgressController& Build(engine::Node& screen, UiBuilder& ui, float top, float bottomMargin);

    // Opens the panel on a pack (or swaps it); false when that pack is already open.
    bool SetPackages(Pack& pack, PlayAction startClick, engine::Node* parentElement, std::function<void()> trueAction,
                     std::function<void()> finishAnimation, std::function<void()> notPressed);
    void StartGame();
    void RepeatedGame();
    void Hide(bool durationMoment);
    // The promo picture's tap: the running promotion when there is one, else Play.
    void PromoClick();
    void Update(const engine::FrameTime& time) override;

    bool Activity() const { return _activity; }
    Pack* CurrentPack() const { return _pack; }

    // The fill (0..1) of segment i (from 1) for normal level L.
    static float SegmentFill(int i, int step, int level);

private:
    void Fill(Pack& pack, PlayAction play);
    void SetPack(int level, int finishLevel);
    // Shows the offer's tag while a promotion runs and decides whether the picture takes taps.
    void UpdateOffer();

    Pack* _pack = nullptr;
    PlayAction _play;
    bool _activity = false;
    uint64_t _promoRequest = 0;
    bool _finished = false;
    double _nextOfferCheck = 0;
};
