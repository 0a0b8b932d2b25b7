/*
 * Introduces a game mode the first time one of its levels starts, by playing scripted taps or a
 * drag on the real picture under a dimmed screen. Update moves it from Idle through FadingIn to
 * Showing, where sets repeat until the player presses; Hide then returns everything to Idle.
 * During the show the picture and the free-click panel hang on a layer above the dim, and both go
 * back to their old places afterwards. Build must create the controller, since the constructor
 * leaves the node pointers for it to fill. The saved shown flag keeps a finished introduction from
 * coming back.
 */
#include "tutorials/ModeTutorialController.h"

#include <algorithm>

#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/NodeTweens.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "gameplay/GameController.h"
#include "gameplay/GameScreenBuilder.h"
#include "persistence/SaveManager.h"
#include "picture/HiddenPictureController.h"
#include "picture/PictureController.h"
#include "picture/PictureFadeController.h"
#include "tutorials/TutorialHandView.h"
#include "tutorials/TutorialTextController.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using GameMode = GameModeController::GameMode;
constexpr float HandTurn = -180.f;
constexpr float TextHeight = 150.f;

// The isMove flag makes StartSet take the tapping path, with one hand placed for each point in
// turn.
ModeTutorialController::TutorialModeSetting Taps(GameMode mode, std::vector<engine::Vec2> points, float pauseClick,
                                                 float pauseBetweenSets) {
    ModeTutorialController::TutorialModeSetting s;
    s.mode = mode;
    s.positions = std::move(points);
    s.animTime = 0.35f;
    s.pauseClick = pauseClick;
    s.pauseBetweenSets = pauseBetweenSets;
    s.isMove = true;
    return s;
}
// With isMove false the first and last positions are the ends of one stroke, and animTime is the
// length of that stroke rather than of a single press.
ModeTutorialController::TutorialModeSetting Drag(GameMode mode, engine::Vec2 from, engine::Vec2 to, float time,
                                                 float pauseBetweenSets) {
    ModeTutorialController::TutorialModeSetting s;
    s.mode = mode;
    s.positions = {from, to};
    s.animTime = time;
    s.pauseBetweenSets = pauseBetweenSets;
    s.isMove = false;
    return s;
}
} // namespace

std::vector<ModeTutorialController::TutorialModeSetting> ModeTutorialController::DefaultSettings() {
    // The Puck entry has to stay last, because the line after the list changes its setting through
    // back().
    std::vector<TutorialModeSetting> all = {
        Taps(GameMode::Clicks, {{160, 360}, {350, 320}, {250, 160}}, 0.7f, 1.2f),
        Drag(GameMode::LimitedErasure, {110, 400}, {400, 120}, 1.4f, 1.0f),
        Taps(GameMode::Vacuum, {{256, 256}}, 0.7f, 3.0f),
        Taps(GameMode::Cars, {{256, 380}, {256, 140}}, 1.0f, 2.0f),
        Taps(GameMode::Grid, {{150, 350}, {360, 300}, {250, 150}}, 0.7f, 1.2f),
        Taps(GameMode::Cleaner, {{256, 256}}, 0.7f, 2.5f),
        Taps(GameMode::Puzzle, {{130, 380}, {380, 380}, {256, 130}}, 0.7f, 1.2f),
        Drag(GameMode::Puck, {256, 256}, {256, 110}, 1.0f, 3.0f),
    };
    // A press on the puck only aims: the press that ends its introduction is not a shot.
    all.back().isCanClickOnHide = false;
    return all;
}

GamePart ModeTutorialController::Part() {
    return GamePart{"ModeTutorials", [](GamePartScene& scene) {
                        engine::Node* game = &scene.GameScreen;
                        scene.Context.AddServiceInstaller([game](ManagerSingletons& context) {
                            auto* builder = game->GetComponent<GameScreenBuilder>();
                            // Without the picture, its controller or the progress panel there is
                            // nothing to demonstrate on, so the screen simply gets no
                            // introductions.
                            if (!builder || !builder->Controller() || !builder->Picture()) return;
                            engine::Node* progress = game->FindChild("Progress");
                            if (!progress) return;
                            Wiring w{*builder->Controller(),
                                     *builder->Picture(),
                                     *progress,
                                     *context.SaveManager(),
                                     context.Runtime().Input(),
                                     context.Ui().Picture(
                                         engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/hand.png")),
                                     context.PoolController ? &context.PoolController->Waves() : nullptr,
                                     [ctx = &context](const std::string& key) { return ctx->LocaleString(key); }};
                            Build(*game, std::move(w));
                        });
                    }};
}

ModeTutorialController& ModeTutorialController::Build(engine::Node& screen, Wiring wiring,
                                                      std::vector<TutorialModeSetting> settings) {
    engine::Node& root = screen.AddChild("Tutorial");
    root.Stretch();
    // Above the screen's own content, below the coin flights when they are there.
    if (engine::Node* coins = screen.FindChild("CoinLayer")) root.SetSiblingIndex(coins->SiblingIndex());
    engine::Node& dimNode = root.AddChild("Dim");
    dimNode.Stretch();
    auto& dimGroup = dimNode.AddComponent<engine::CanvasGroup>(0.f);
    dimGroup.SetBlocksInput(false);
    auto& dimImage = dimNode.AddComponent<engine::Image>(engine::Color{0, 0, 0, 1});
    // Neither the dim's group nor its image stops input; that is left to the blocker, which can be
    // switched on before the dim has faded in.
    dimImage.SetRaycastTarget(false);
    engine::Node& layer = root.AddChild("Layer");
    layer.Stretch();
    // The text under the header, above the picture's top edge.
    engine::Node& textNode = root.AddChild("Text");
    textNode.SetAnchors({0, 1}, {1, 1});
    textNode.SetPivot({0.5f, 1});
    textNode.SetAnchoredPosition({0, 0});
    textNode.SetSizeDelta({-48, TextHeight});
    auto& text = textNode.AddComponent<engine::Text>("", UiBuilder::Heading, engine::Color{1, 1, 1, 0});
    text.SetWrap(true);
    text.SetBold(true);
    text.SetBestFit(true, 22);
    text.SetAlignment(engine::Text::HAlign::Center, engine::Text::VAlign::Middle);
    textNode.SetActive(false);
    engine::Node& blocker = root.AddChild("Blocker");
    blocker.Stretch();
    blocker.AddComponent<engine::Image>(engine::Color{0, 0, 0, 0});
    blocker.SetActive(false);

    // Copied before the next statement moves the wiring away, since the text controller needs the
    // same function afterwards.
    std::function<std::string(const std::string&)> locale = wiring.Text;
    auto& controller = root.AddComponent<ModeTutorialController>(std::move(wiring), std::move(settings));
    controller._root = &root;
    controller._layer = &layer;
    controller._blocker = &blocker;
    controller._dimGroup = &dimGroup;
    // The image itself is fully opaque in colour; how dark the screen looks is set by the group's
    // alpha, which the fades run between 0 and 1.
    dimImage.SetColor(controller.dim.WithAlpha(1));
    auto& textController = textNode.AddComponent<TutorialTextController>(text, locale);
    ModeTutorialController* self = &controller;
    // The mode is passed as a function because it is not known yet: Check sets _mode before each
    // introduction, and the text controller can read the current one.
    textController.Listen(controller.OnTutorialStart, controller.OnTutorialEnd, [self] { return self->_mode; });
    controller._text = &textController;
    controller.ApplyTutorialOff();
    return controller;
}

ModeTutorialController::ModeTutorialController(Wiring wiring, std::vector<TutorialModeSetting> settings)
    : _w(std::move(wiring)), _settings(std::move(settings)) {
    _subscriptions += _w.Flow.OnLevelInited.Subscribe([this] { Check(); });
    // Leaving the level (or a new one starting) cuts the introduction short; the picture is
    // reset before the level flow saves it, so nothing of the demonstration is kept.
    _subscriptions += _w.Flow.OnGameBack.Subscribe([this] { Abort(); });
    _subscriptions += _w.Flow.OnGameStart.Subscribe([this] {
        Abort();
        _reminderIn = -1;
        DropHands();
    });
    // Just the first press is kept, as a later one would move the point that Hide passes on to the
    // picture. Presses in Idle are ignored.
    _subscriptions += _w.Input.OnAnyPress.Subscribe([this](engine::Vec2 at) {
        if (_state != State::Idle && !_press) _press = at;
    });
    // Notes that the player has tapped inside the picture, which makes the reminder needless.
    // Clicks raised by the demonstration come outside Idle and do not count, whereas Hide is
    // already in Idle when it passes the closing press on.
    _subscriptions += Hidden().OnClick.Subscribe([this](const ImageClickInfo& info) {
        if (_state != State::Idle) return;
        const engine::Vec2 size = _w.Picture.GetNode().Size();
        if (info.ClickPoint.x >= 0 && info.ClickPoint.y >= 0 && info.ClickPoint.x < size.x &&
            info.ClickPoint.y < size.y)
            _pictureTapped = true;
    });
}

ModeTutorialController::~ModeTutorialController() = default;

HiddenPictureController& ModeTutorialController::Hidden() const { return _w.Picture.HiddenPicture(); }

// Modes listed as off are marked as already shown, so Check passes them over without a test of its
// own.
void ModeTutorialController::ApplyTutorialOff() {
    for (GameMode mode : tutorialOff)
        if (!_w.Saves.IsShowedMode(mode)) _w.Saves.ShowedMode(mode);
}

// The result points into _settings, so that vector must not change while _setting is in use. With
// two entries for one mode the first wins.
const ModeTutorialController::TutorialModeSetting* ModeTutorialController::SettingFor(GameMode mode) const {
    for (const TutorialModeSetting& s : _settings)
        if (s.mode == mode) return &s;
    return nullptr;
}

// Hands can end by themselves and leave their entries behind, so the size of _hands may be larger
// than this count.
int ModeTutorialController::HandCount() const {
    int n = 0;
    for (const auto& [hand, life] : _hands)
        if (!life.expired() && !hand->IsDestroyed()) ++n;
    return n;
}

void ModeTutorialController::Check() {
    if (_state != State::Idle) return;
    const GameMode mode = Hidden().PanelMode();
    const TutorialModeSetting* setting = SettingFor(mode);
    // A mode without a setting, or with no points, never starts; StartSet relies on this when it
    // reads the first position.
    if (!setting || setting->positions.empty() || _w.Saves.IsShowedMode(mode)) return;
    _mode = mode;
    _setting = setting;
    _state = State::FadingIn;
    _timer = animTime;
    _press.reset();
    _pictureTapped = false;
    _reminderIn = -1;
    // The tutorial goes on top first and the coin layer after it, which leaves the coins last and
    // so above the dim.
    _root->SetAsLastSibling();
    if (engine::Node* coins = _root->Parent()->FindChild("CoinLayer")) coins->SetAsLastSibling();
    // Nothing under the dim takes a press from here on.
    _blocker->SetActive(true);
    engine::tw::Kill(_dimGroup->GetNode());
    // With no tween manager the dim appears at once, but _timer still runs for animTime before the
    // demonstration starts.
    if (engine::TweenManager::Current() && animTime > 0) engine::tw::Fade(*_dimGroup, 1, animTime);
    else _dimGroup->SetAlpha(1);
}

// Parent, index, anchor and position are recorded before the move, since SetParent replaces them.
// Putting the old canvas position back keeps the node from jumping on screen. A single anchor is
// stored and MoveBack uses it for both corners, so a moved node should be anchored to a point.
void ModeTutorialController::MoveOnto(engine::Node& node, engine::Node& layer) {
    Moved m{&node, node.Parent(), node.SiblingIndex(), node.AnchorMin(), node.AnchoredPosition()};
    const engine::Vec2 at = node.CanvasPosition();
    node.SetParent(layer);
    node.SetCanvasPosition(at);
    _moved.push_back(m);
}

// Each index was recorded with the earlier nodes already taken out, so only the reverse order
// fits. If two siblings stood at 2 and 5, the second was recorded at 4; it returns to 4, and the
// first, put back at 2, pushes it to 5 again.
void ModeTutorialController::MoveBack() {
    // Back in reverse order, each at its old place among its siblings.
    for (auto it = _moved.rbegin(); it != _moved.rend(); ++it) {
        if (!it->Node || it->Node->IsDestroyed() || !it->Parent || it->Parent->IsDestroyed()) continue;
        it->Node->SetParent(*it->Parent, it->Index);
        it->Node->SetAnchors(it->Anchor, it->Anchor);
        it->Node->SetAnchoredPosition(it->Position);
    }
    _moved.clear();
}

void ModeTutorialController::StartDemonstration() {
    _state = State::Showing;
    _w.Flow.SetIsShowingTutorial(true);
    // The panel goes first and the picture second, so the picture ends up later in the layer.
    MoveOnto(_w.FreeClicks, *_layer);
    MoveOnto(_w.Picture.GetNode(), *_layer);
    // Raised over the text and the layer as well, so the picture cannot be pressed directly while
    // it is being demonstrated on.
    _blocker->SetAsLastSibling();
    _press.reset();
    _step = Step::SetStart;
    OnTutorialStart.Invoke();
}

// Anchored to the picture's lower left corner, so the point is in the same coordinates as the
// click that FreeTap sends. The hand presses once and its entry stays in _hands until DropHands.
void ModeTutorialController::PlaceTapHand(engine::Vec2 point, float duration, int waves) {
    engine::Node& picture = _w.Picture.GetNode();
    TutorialHandView& hand = TutorialHandView::Create(picture, _w.Hand);
    // Its tip rests on the point; turned over, it points down onto the picture.
    hand.GetNode().SetAnchor({0, 0});
    hand.GetNode().SetPivot({0.38f, 0.98f});
    hand.SetRotate(HandTurn);
    hand.SetPosition(point);
    hand.LengthMove = moveLength;
    hand.Duration = duration;
    hand.SetCountDown(1);
    hand.SetCountWave(waves);
    hand.SetParentWave(&picture);
    hand.SetRingPool(_w.Rings);
    _hands.emplace_back(&hand, hand.GetNode().Lifetime());
    hand.StartSequence(true);
}

// Goes straight to the picture's click handling instead of through input, so the blocker does not
// stop it and it never counts as the press that ends the introduction. Marked free and unpaid, as
// the player did not make it.
void ModeTutorialController::FreeTap(engine::Vec2 point) {
    ImageClickInfo info;
    info.ClickPoint = point;
    info.IsPaid = false;
    info.ClickType = ImageClickInfo::Type::Free;
    Hidden().ProcessClickInfo(info);
}

void ModeTutorialController::StartSet() {
    // Each set starts from a fresh picture; otherwise the second round would tap on what the first
    // had already opened.
    Hidden().ResetState();
    DropHands();
    const TutorialModeSetting& s = *_setting;
    _point = 0;
    if (s.isMove) {
        // The hand appears a full pauseClick before its tap is made. For Clicks the taps fall
        // about 0.7, 1.4 and 2.1 seconds into the set, and the next set follows 1.2 seconds after
        // the last.
        PlaceTapHand(s.positions[0], s.animTime, 1);
        _timer = s.pauseClick;
        _step = Step::WaitTap;
        return;
    }
    engine::Node& picture = _w.Picture.GetNode();
    TutorialHandView& hand = TutorialHandView::Create(picture, _w.Hand);
    hand.GetNode().SetAnchor({0, 0});
    hand.GetNode().SetPivot({0.38f, 0.98f});
    hand.SetRotate(HandTurn);
    hand.SetPosition(s.positions.front());
    hand.SetEndPosition(s.positions.back());
    hand.Duration = s.animTime;
    hand.SetRingPool(_w.Rings);
    _hands.emplace_back(&hand, hand.GetNode().Lifetime());
    hand.StartAnim();
    _dragElapsed = 0;
    _step = Step::Dragging;
}

// Does at most one step per frame, so a long frame delays the script but never skips a tap.
void ModeTutorialController::RunDemonstration(float dt) {
    const TutorialModeSetting& s = *_setting;
    switch (_step) {
    case Step::SetStart: StartSet(); return;
    case Step::WaitTap:
        _timer -= dt;
        if (_timer > 0) return;
        FreeTap(s.positions[_point]);
        // The index moves on before it is compared, so after the last point it equals the size and
        // the set goes into its pause.
        if (++_point < s.positions.size()) {
            PlaceTapHand(s.positions[_point], s.animTime, 1);
            _timer = s.pauseClick;
            return;
        }
        _timer = s.pauseBetweenSets;
        _step = Step::BetweenSets;
        return;
    case Step::Dragging: {
        const engine::Vec2 a = s.positions.front(), b = s.positions.back();
        // The click is sent before the time is added, so the stroke begins exactly at its first
        // point. Halfway through the LimitedErasure stroke, at 0.7 of 1.4 seconds, t is 0.5 and
        // the click lands at 255, 260.
        if (_dragElapsed < s.animTime) {
            const float t = s.animTime > 0 ? _dragElapsed / s.animTime : 1.f;
            FreeTap({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            _dragElapsed += dt;
            return;
        }
        // The stroke ends with a release at its last point, as a player's drag would, before the
        // pause begins.
        ImageClickInfo release;
        release.ClickPoint = b;
        Hidden().OnUnclick.Invoke(std::optional<ImageClickInfo>(release));
        _timer = s.pauseBetweenSets;
        _step = Step::BetweenSets;
        return;
    }
    case Step::BetweenSets:
        _timer -= dt;
        if (_timer <= 0) _step = Step::SetStart;
        return;
    }
}

void ModeTutorialController::Update(const engine::FrameTime& time) {
    const float dt = static_cast<float>(time.GameDelta);
    switch (_state) {
    case State::Idle:
        // A negative value means that no reminder is waiting. Counting below zero fires it once
        // and leaves it in that resting state.
        if (_reminderIn >= 0) {
            _reminderIn -= dt;
            if (_reminderIn < 0) ShowReminder();
        }
        return;
    case State::FadingIn:
        // A press during the fade is kept for when the introduction shows.
        _timer -= dt;
        if (_timer <= 0) StartDemonstration();
        return;
    case State::Showing:
        // The game's tweens are finished before Hide, not after it, because Hide starts the dim's
        // own fade, which would otherwise be cut off too.
        if (_press) {
            // Every running animation of the game jumps to its end, then the introduction hides.
            if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->KillAll(true);
            Hide(true);
            return;
        }
        RunDemonstration(dt);
        return;
    }
}

void ModeTutorialController::DropHands() {
    for (auto& [hand, life] : _hands)
        if (!life.expired() && !hand->IsDestroyed()) hand->Destroy();
    _hands.clear();
}

void ModeTutorialController::Hide(bool completed) {
    // Read before the state changes: an introduction cut short while still fading in has neither
    // set the flow's flag nor sent OnTutorialStart, so it must not undo or end them.
    const bool wasShowing = _state == State::Showing;
    _state = State::Idle;
    if (wasShowing) _w.Flow.SetIsShowingTutorial(false);
    DropHands();
    Hidden().Fade().HideImage();
    // An aborted introduction is not marked, so it plays again at the next level of this mode.
    if (completed) _w.Saves.ShowedMode(_mode);
    MoveBack();
    _blocker->SetActive(false);
    engine::tw::Kill(_dimGroup->GetNode());
    if (engine::TweenManager::Current() && animTime > 0) engine::tw::Fade(*_dimGroup, 0, animTime);
    else _dimGroup->SetAlpha(0);
    _pictureTapped = false;
    // The demonstration leaves no trace: a fresh picture and mode, stored as such.
    Hidden().ResetState();
    Hidden().SaveTapState();
    // The closing press is passed on only after the reset and the save, so it acts on the fresh
    // picture as the player's own click and is not wiped with the demonstration.
    if (completed && _press) {
        const engine::Vec2 at = *_press;
        const engine::Vec2 local = _w.Picture.GetNode().CanvasToLocal(at);
        const engine::Rect r = _w.Picture.GetNode().LocalRect();
        // The left and lower edges belong to the picture and the right and upper ones do not, the
        // same bounds as in the click listener.
        const bool onPicture = local.x >= r.x && local.y >= r.y && local.x < r.x + r.w && local.y < r.y + r.h;
        if (_setting && _setting->isCanClickOnHide && onPicture) {
            Hidden().ProcessClick(at);
            Hidden().ProcessUnclick(at);
        }
        // Set for a press outside the picture too; whether the player has tapped the picture by
        // then is checked when the time runs out.
        _reminderIn = hintDelay;
    }
    _press.reset();
    if (wasShowing) OnTutorialEnd.Invoke();
}

// Does nothing in Idle, so the back and start events can call it freely without resetting a
// picture that is in play.
void ModeTutorialController::Abort() {
    if (_state == State::Idle) return;
    Hide(false);
}

// Relies on _setting still pointing to the last introduction, since Hide does not clear it.
void ModeTutorialController::ShowReminder() {
    if (_pictureTapped || (_setting && _setting->isHideHintAfterTutorial)) return;
    // The delay may run out after the level is gone, and then there is no picture to point at.
    if (!_w.Flow.IsLevelBuilt()) return;
    PlaceTapHand(hintPosition, durationHintClick, 1);
}
