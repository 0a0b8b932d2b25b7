/*
 * Plays the celebration when a word is solved. Build creates the nodes and stores pointers to them
 * in the view, Bind ties the view to the game's start, back and success events, and OnGameSuccess
 * resets everything through Hide before it starts new tweens. Tweens scale, move and colour the
 * parts, while Update turns the lights on its own. PraisePositionController answers the same
 * success event by shifting other elements from positions it stored earlier.
 */
#include "gameplay/PraiseView.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Ease.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/Tween.h"
#include "gameplay/Answer.h"
#include "gameplay/GameController.h"
#include "localization/LocalizeManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/LightsTexture.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;

constexpr engine::Vec2 FrontSize{600, 140};
constexpr float LightsSize = 640;
constexpr int SparkCount = 14;
constexpr float SparkSize = 26;
// The longest flight of a spark; PlayParticles shortens it per spark and flattens it vertically.
constexpr float SparkDistance = 330;
constexpr float SparkTime = 0.9f;
// The banner's centre, from the game screen's top: over the foot of the picture card, just
// above the answer row.
constexpr float CentreFromTop = 690;

} // namespace

PraiseView& PraiseView::Build(engine::Node& parent, UiBuilder& ui, const std::string& name) {
    engine::Node& root = parent.AddChild(name);
    // The anchor is the middle of the parent's top edge, so the offset down is negative.
    root.Place({0.5f, 1}, {0, -CentreFromTop}, FrontSize);
    auto& view = root.AddComponent<PraiseView>();

    // Lights and sparks are added before the card so that they lie behind it.
    engine::Node& lights = root.AddChild("Lights");
    lights.Place({0.5f, 0.5f}, {0, 0}, {LightsSize, LightsSize});
    view._lightsTexture = LightsTexture::Rays(256, 12);
    auto& rays = lights.AddComponent<engine::Image>(engine::Sprite::Whole(view._lightsTexture),
                                                    ui.Color(P::Coin).WithAlpha(0.85f));
    rays.SetRaycastTarget(false);
    view.lights = &lights;

    engine::Node& particles = root.AddChild("Particles");
    particles.Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    // Six colours over 14 sparks: the first two are used three times, the others twice.
    const int roles[] = {P::Coin, P::Accent, P::Info, P::Success, P::Primary, P::Error};
    for (int i = 0; i < SparkCount; ++i) {
        engine::Node& spark = particles.AddChild("Spark" + std::to_string(i));
        spark.Place({0.5f, 0.5f}, {0, 0}, {SparkSize, SparkSize});
        // Sparks start fully transparent; PlayParticles raises the alpha when a burst begins.
        auto& dot = spark.AddComponent<engine::Image>(ui.Circle(), ui.Color(roles[i % 6]).WithAlpha(0.f));
        dot.SetRaycastTarget(false);
    }
    view.particles = &particles;

    engine::Node& front = ui.Card(root, "Front", P::Success, 40);
    // The card fills the root, so scaling the root in OnGameSuccess grows card, texts and lights
    // together.
    front.Stretch();
    ui.ShadowFor(front, 40);
    view.frontImage = front.GetComponent<engine::Image>();
    view.frontImage->SetRaycastTarget(false);

    engine::Node& text = ui.Label(front, "Text", "", UiBuilder::Display, P::Surface, true);
    text.Place({0.5f, 1}, {0, -10}, {FrontSize.x - 48, 72}, {0.5f, 1});
    view.praiseText = text.GetComponent<engine::Text>();
    engine::Node& info = ui.Label(front, "Info", "", UiBuilder::Caption, P::Surface, false);
    info.Place({0.5f, 0}, {0, 14}, {FrontSize.x - 48, 44}, {0.5f, 0});
    view.infoText = info.GetComponent<engine::Text>();
    for (engine::Text* t : {view.praiseText, view.infoText}) t->SetRaycastTarget(false);

    view.commonPraiseColor = ui.Color(P::Success);
    view.eventPraiseColor = ui.Color(P::Accent);
    view.startColor = ui.Color(P::Primary);
    view.Hide();
    return view;
}

void PraiseView::Bind(GameController& controller, ManagerSingletons& context) {
    _controller = &controller;
    _context = &context;
    // Dropping the old subscriptions first lets Bind be called again without handling an event
    // twice.
    _subscriptions.Clear();
    _subscriptions += controller.OnGameStart.Subscribe([this] { Hide(); });
    _subscriptions += controller.OnGameBack.Subscribe([this] { Hide(); });
    _subscriptions += controller.OnGameSuccess.Subscribe([this] { OnGameSuccess(); });
    Hide();
}

void PraiseView::Hide() {
    engine::Node& node = GetNode();
    // Tweens are stopped before the scale is reset, otherwise a running one would grow the banner
    // back. Lights, card and sparks have tweens on their own nodes, so each needs its own Kill.
    engine::tw::Kill(node);
    if (lights) engine::tw::Kill(*lights);
    if (frontImage) engine::tw::Kill(frontImage->GetNode());
    if (particles)
        for (auto& spark : particles->Children()) engine::tw::Kill(*spark);
    node.SetLocalScale(0.f);
    node.SetActive(false);
}

// OutBack overshoots 1 before it settles, so this turns true before the grow tween has ended.
bool PraiseView::IsShown() const { return GetNode().ActiveSelf() && GetNode().LocalScale().x > 0.99f; }

void PraiseView::OnGameSuccess() {
    if (!_controller || !_context) return;
    const int level = _controller->LevelNumber;
    // With no IsStageReward set, each level gets the common praise.
    const bool stage = IsStageReward && IsStageReward(level);

    engine::Node& node = GetNode();
    // Clears what an earlier success left running and sets the scale to 0 for the grow tween. It
    // also deactivates the node, so SetActive must follow it.
    Hide();
    node.SetActive(true);
    PlayParticles();

    // Without a LocalizeManager the old texts stay and the animation still plays.
    if (LocalizeManager* texts = _context->LocalizeManager()) {
        if (praiseText) praiseText->SetText(texts->LocaleRandString(stage ? "praise_success_event" : "praise_success"));
        if (infoText)
            infoText->SetText(stage ? texts->LocaleStringParam("praise_info_event", level + 1)
                                    : texts->LocaleString("praise_info_common"));
    }

    if (frontImage) {
        frontImage->SetColor(startColor);
        engine::tw::ColorTo(*frontImage, stage ? eventPraiseColor : commonPraiseColor, animDuration);
    }
    if (lights) {
        // The lights start from 0 inside a root that also grows from 0, so they open more slowly
        // than the card.
        lights->SetLocalScale(0.f);
        engine::tw::Scale(*lights, 1.f, animDuration);
    }
    engine::Node* lightsNode = lights;
    // The time is copied, so changing animTime later does not alter a banner already playing.
    const float time = animTime;
    // With the default times the banner grows for 0.5, the lights wait 1 and then shrink for 1, so
    // they are gone after 2.5. The card itself stays until Hide.
    engine::tw::Scale(node, 1.f, animDuration)->SetEase(engine::Ease::OutBack)->OnComplete([lightsNode, time] {
        if (lightsNode) engine::tw::Scale(*lightsNode, 0.f, time)->SetDelay(time);
    });
}

void PraiseView::PlayParticles() {
    if (!particles) return;
    const auto& sparks = particles->Children();
    const float pi = 3.14159265f;
    for (size_t i = 0; i < sparks.size(); ++i) {
        engine::Node& spark = *sparks[i];
        auto* dot = spark.GetComponent<engine::Image>();
        if (!dot) continue;
        // Evenly round the banner, a little uneven in reach so the burst does not look drawn.
        const float angle = 2 * pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sparks.size());
        // (i * 7) % 5 runs 0, 2, 4, 1, 3 and repeats, so the reach varies between 247.5 and 330
        // without a random source; spark 1 gets 288.75.
        const float reach = SparkDistance * (0.75f + 0.25f * static_cast<float>((i * 7) % 5) / 4.f);
        // The last burst left the sparks far out, small and transparent, so position, scale and
        // alpha all start over.
        spark.SetAnchoredPosition({0, 0});
        spark.SetLocalScale(1.f);
        dot->SetColor(dot->GetColor().WithAlpha(1.f));
        // The vertical part is cut to 0.6, which makes the burst an ellipse to suit the wide
        // banner.
        engine::tw::Move(spark, {std::cos(angle) * reach, std::sin(angle) * reach * 0.6f}, SparkTime)
            ->SetEase(engine::Ease::OutCubic);
        engine::tw::Scale(spark, 0.4f, SparkTime);
        // InQuad fades slowly at first, so the sparks stay bright for most of their flight.
        engine::tw::Fade(*dot, 0.f, SparkTime)->SetEase(engine::Ease::InQuad);
    }
}

// fmod keeps the angle within one turn, so it does not grow and lose float precision. A step of
// 0.016 at the default speed turns the lights by 0.16 degrees.
void PraiseView::Update(const engine::FrameTime& time) {
    if (!lights) return;
    // Clockwise, as seen on the screen.
    lights->SetRotation(std::fmod(lights->Rotation() - rotationSpeed * static_cast<float>(time.GameDelta), 360.f));
}

void PraisePositionController::SetToReposition(std::vector<engine::Node*> nodes) {
    _toReposition = std::move(nodes);
    _positions.clear();
    // A null node still gets an entry, so both lists keep matching indexes. Call this once the
    // elements stand in their built places, since these positions are the base of later moves.
    for (engine::Node* node : _toReposition) _positions.push_back(node ? node->AnchoredPosition() : engine::Vec2{});
}

void PraisePositionController::Bind(GameController& controller) {
    _controller = &controller;
    _subscriptions.Clear();
    // Before the views listening after it show themselves.
    _subscriptions += controller.OnGameSuccess.Subscribe([this] { OnGameSuccess(); });
}

void PraisePositionController::OnGameSuccess() {
    if (!_controller || !_controller->AnswerController) return;
    // The offset is added to the stored position, not the current one, so repeated successes do
    // not add up: a built y of -690 with 80 free gives -650 each time.
    const float offset = _controller->AnswerController->LettersBottomOffset() * 0.5f;
    for (size_t i = 0; i < _toReposition.size(); ++i)
        if (engine::Node* node = _toReposition[i])
            node->SetAnchoredPosition({_positions[i].x, _positions[i].y + offset});
}
