#include "packs/ScrollButtonController.h"

#include <algorithm>

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/ScrollView.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
constexpr float ArrowSize = 72;
constexpr float EdgeInset = 8;
} // namespace

ScrollButtonController& ScrollButtonController::Build(engine::Node& viewport, engine::Node& content,
                                                      engine::ScrollView* scroll, UiBuilder& ui, Side side) {
    const bool left = side == Side::Left;
    // A round face with the arrow and its shadow in one holder, so that they fade together; the
    // holder takes the press and the release itself (a button's click comes only on release).
    engine::Node& button = viewport.AddChild(left ? "Left" : "Right");
    button.Place({left ? 0.f : 1.f, 0.5f}, {left ? EdgeInset : -EdgeInset, 0}, {ArrowSize, ArrowSize},
                 {left ? 0.f : 1.f, 0.5f});
    engine::Node& face = button.AddChild("Face");
    face.Stretch();
    face.AddComponent<engine::Image>(ui.Circle(), ui.Color(P::Surface));
    ui.ShadowFor(face, static_cast<int>(ArrowSize / 2));
    engine::Node& glyph = face.AddChild("Icon");
    glyph.Stretch(ArrowSize * 0.22f, ArrowSize * 0.22f, ArrowSize * 0.22f, ArrowSize * 0.22f);
    glyph.AddComponent<engine::Image>(ui.IconSprite(UiBuilder::Icon::Back), ui.Color(P::Primary)).SetRaycastTarget(false);
    // One arrow picture: the right arrow is the left one turned round.
    if (!left) glyph.SetRotation(180);
    auto& arrow = button.AddComponent<ScrollButtonController>();
    arrow.Direction = side;
    arrow.Viewport = &viewport;
    arrow.Content = &content;
    arrow.Scroll = scroll;
    arrow.Group = &button.AddComponent<engine::CanvasGroup>(1.f);
    arrow.RefreshLook();
    return arrow;
}

bool ScrollButtonController::AtEnd() const {
    if (!Viewport || !Content) return true;
    const float x = Content->AnchoredPosition().x;
    if (Direction == Side::Left) return x >= -Limit;
    return x + Content->Size().x <= Viewport->Size().x + Limit;
}

void ScrollButtonController::MoveStep() {
    if (!Viewport || !Content || AtEnd()) return RefreshLook();
    const engine::Vec2 at = Content->AnchoredPosition();
    float x = at.x;
    if (Direction == Side::Left) x = std::min(0.f, x + Step);
    else x = std::max(Viewport->Size().x - Content->Size().x, x - Step);
    if (Scroll) Scroll->StopMovement(); // a glide under way would fight the arrow
    Content->SetAnchoredPosition({x, at.y});
    RefreshLook();
}

void ScrollButtonController::RefreshLook() {
    if (!Group) return;
    const bool end = AtEnd();
    Group->SetAlpha(end ? 0.f : 1.f);
    Group->SetBlocksInput(!end);
    Group->SetInteractable(!end);
}

void ScrollButtonController::Update(const engine::FrameTime&) {
    if (_held) MoveStep();
    else RefreshLook();
}
