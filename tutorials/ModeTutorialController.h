#pragma once
// The introduction of a reveal mode, the first time the mode comes up: the game screen dims,
// the picture and its free-tap panel stand out above the dim, a text tells what the mode does
// and the hand demonstrates it on the real picture with real free taps (or one drag) that
// draw on the cover. Any press ends it; the picture and the mode are then reset, so the
// demonstration leaves no trace, and (for modes that allow it) the press opens the picture
// where it was. A reminder hand taps the picture after hintDelay unless the player did.
//
// The mode counts as introduced (SaveManager::ShowedMode) only when the player ended the
// introduction: one cut short by leaving the level, or by the app being killed, shows again
// at the next level of that mode, from a fresh picture.
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "model/GameModeController.h"
#include "ui/GamePart.h"
#include "ui/PoolController.h"

namespace engine {
class CanvasGroup;
class InputSystem;
} // namespace engine
class GameController;
class HiddenPictureController;
class PictureController;
class SaveManager;
class TutorialHandView;
class TutorialTextController;

class ModeTutorialController : public engine::Component {
public:
    using GameMode = GameModeController::GameMode;

    struct TutorialModeSetting {
        GameMode mode = GameMode::Clicks;
        std::vector<engine::Vec2> positions; // cover pixels from the lower-left corner
        float animTime = 0.4f;               // one demonstration stroke or drag, seconds
        float pauseClick = 0.6f;             // between two demonstration taps
        float pauseBetweenSets = 1.2f;       // before the demonstration repeats
        bool isMove = true;                  // true: a tap at each point; false: one drag first -> last
        bool isCanClickOnHide = true;        // the press that ends the introduction is a real tap too
        bool isHideHintAfterTutorial = false;
    };
    // The game's demonstrations of the eight modes on the 512 x 512 cover.
    static std::vector<TutorialModeSetting> DefaultSettings();

    // The introductions' part of the main scene (after the level flow's).
    static GamePart Part();

    struct Wiring {
        GameController& Flow;
        PictureController& Picture;
        engine::Node& FreeClicks; // the free-tap panel's area
        SaveManager& Saves;
        engine::InputSystem& Input;
        engine::Sprite Hand;
        PoolController::ViewPool* Rings = nullptr;
        // The interface text of a string-table key.
        std::function<std::string(const std::string&)> Text;
    };
    // Builds the introduction's layer (Tutorial: Dim, Layer, Text, Blocker) under screen and
    // starts listening to the level flow.
    static ModeTutorialController& Build(engine::Node& screen, Wiring wiring,
                                         std::vector<TutorialModeSetting> settings = DefaultSettings());

    ModeTutorialController(Wiring wiring, std::vector<TutorialModeSetting> settings);
    ~ModeTutorialController() override;

    // --- tunables --------------------------------------------------------------------------
    std::vector<GameMode> tutorialOff;
    engine::Color dim{0.02f, 0.03f, 0.08f, 0.72f};
    float animTime = 0.3f; // the dim's fade
    engine::Vec2 hintPosition{500, 500};
    float durationHintClick = 0.4f;
    float hintDelay = 1.5f;
    float moveLength = 60.f;

    // Marks the modes of tutorialOff as introduced (call after changing it).
    void ApplyTutorialOff();

    bool IsShowing() const { return _state == State::Showing; }
    bool IsActive() const { return _state != State::Idle; }
    GameMode CurrentMode() const { return _mode; }
    const TutorialModeSetting* SettingFor(GameMode mode) const;
    // Hands of the controller still on screen (demonstration or reminder).
    int HandCount() const;
    engine::Node& LayerNode() const { return *_root; }

    engine::Event<> OnTutorialStart, OnTutorialEnd;

    void Update(const engine::FrameTime& time) override;

private:
    enum class State { Idle, FadingIn, Showing };
    enum class Step { SetStart, WaitTap, Dragging, BetweenSets };

    void Check();
    void StartDemonstration();
    void RunDemonstration(float dt);
    void StartSet();
    void PlaceTapHand(engine::Vec2 point, float duration, int waves);
    void FreeTap(engine::Vec2 point);
    void Hide(bool completed);
    void Abort();
    void ShowReminder();
    void DropHands();
    void MoveOnto(engine::Node& node, engine::Node& layer);
    void MoveBack();
    HiddenPictureController& Hidden() const;

    Wiring _w;
    std::vector<TutorialModeSetting> _settings;
    engine::Node* _root = nullptr;
    engine::Node* _layer = nullptr;
    engine::Node* _blocker = nullptr;
    engine::CanvasGroup* _dimGroup = nullptr;
    TutorialTextController* _text = nullptr;

    struct Moved {
        engine::Node* Node = nullptr;
        engine::Node* Parent = nullptr;
        int Index = 0;
        engine::Vec2 Anchor, Position;
    };
    std::vector<Moved> _moved;

    State _state = State::Idle;
    GameMode _mode = GameMode::Clicks;
    const TutorialModeSetting* _setting = nullptr;
    Step _step = Step::SetStart;
    size_t _point = 0;
    float _timer = 0;
    float _dragElapsed = 0;
    std::optional<engine::Vec2> _press;
    bool _pressSeen = false;
    bool _pictureTapped = false;
    float _reminderIn = -1;

    std::vector<std::pair<TutorialHandView*, std::weak_ptr<void>>> _hands;
    engine::Subscriptions _subscriptions;
};
