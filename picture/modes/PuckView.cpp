#include "picture/modes/PuckView.h"

#include "engine/Image.h"

namespace {
// The arrow reaches this many puck diameters beyond the puck's centre, and is this wide.
constexpr float ArrowLength = 1.6f;
constexpr float ArrowWidth = 0.7f;
// The puck art has a transparent margin (about a tenth each side); the image is drawn that
// much larger so the visible puck is as wide as the track it erases.
constexpr float ArtScale = 1.2f;
} // namespace

PuckView::PuckView(engine::Image& puck, engine::Node& arrow) : _puck(puck), _arrow(arrow) {}

PuckView& PuckView::Create(engine::Node& picture, engine::Sprite puck, engine::Sprite arrow) {
    engine::Node& node = picture.AddChild("Puck");
    node.Place({0.f, 0.f}, {0, 0}, {60, 60});
    auto& image = node.AddComponent<engine::Image>(std::move(puck));
    engine::Node& arrowNode = node.AddChild("Arrow");
    // Pivot at the arrow's foot, which sits on the puck's centre.
    arrowNode.SetAnchor({0.5f, 0.5f});
    arrowNode.SetPivot({0.5f, 0.f});
    auto& arrowImage = arrowNode.AddComponent<engine::Image>(std::move(arrow));
    arrowImage.SetRaycastTarget(false);
    arrowImage.SetPreserveAspect(true);
    arrowNode.SetActive(false);
    return node.AddComponent<PuckView>(image, arrowNode);
}

void PuckView::SetSize(float diameter, float scale) {
    const float d = diameter * scale;
    _puck.GetNode().SetSize({d * ArtScale, d * ArtScale});
    _arrow.SetAnchoredPosition({0, 0});
    _arrow.SetSize({d * ArrowWidth, d * ArrowLength});
}

void PuckView::SetPosition(engine::Vec2 coverPoint, float scale) {
    _puck.GetNode().SetAnchoredPosition({coverPoint.x * scale, coverPoint.y * scale});
}

void PuckView::ShowArrow(float degrees) {
    _arrow.SetRotation(degrees);
    if (!_arrow.ActiveSelf()) _arrow.SetActive(true);
}

void PuckView::HideArrow() {
    if (_arrow.ActiveSelf()) _arrow.SetActive(false);
}

bool PuckView::ArrowShown() const { return _arrow.ActiveSelf(); }
float PuckView::ArrowRotation() const { return _arrow.Rotation(); }
