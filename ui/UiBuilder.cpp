/*
 * Draws the textures behind the interface's look and assembles nodes from them. The icons and
 * shadow are white with their shape in the alpha channel, so the image colour tints them and one
 * texture can serve different palette roles. Sprite methods make or load a texture on first
 * request and keep it in the builder; element methods combine those sprites with palette colours,
 * and TextButton is itself built from Card and Label. The palette is held by reference and must
 * outlive the builder.
 */
#include "ui/UiBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"

namespace {

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    // Projects the point onto the line and clamps to the segment's ends, which gives strokes round
    // caps. For the segment (0,0)-(1,0) and the point (2,1), t is 2, clamped to 1, and the
    // distance is about 1.41. The two ends must differ, since the squared length is the divisor.
    float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.f, 1.f);
    float dx = wx - vx * t, dy = wy - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Coverage (0..1) of an icon at a point of the unit square, y down.
float IconCoverage(UiBuilder::Icon icon, float x, float y) {
    switch (icon) {
    case UiBuilder::Icon::Back: {
        // Two strokes meeting at (0.32, 0.50) form a chevron pointing left.
        float d = std::min(SegmentDistance(x, y, 0.60f, 0.20f, 0.32f, 0.50f),
                           SegmentDistance(x, y, 0.32f, 0.50f, 0.60f, 0.80f));
        // The limit is half the stroke width: 0.15 of the icon, or about 14 pixels at size 96.
        return d < 0.075f ? 1.f : 0.f;
    }
    case UiBuilder::Icon::Close: {
        float d = std::min(SegmentDistance(x, y, 0.27f, 0.27f, 0.73f, 0.73f),
                           SegmentDistance(x, y, 0.27f, 0.73f, 0.73f, 0.27f));
        return d < 0.07f ? 1.f : 0.f;
    }
    case UiBuilder::Icon::Settings: {
        float dx = x - 0.5f, dy = y - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        // The cosine of eight times the angle peaks eight times a turn, one peak per tooth: at 0
        // degrees the rim reaches 0.44, at 22.5 degrees it drops to 0.34. The threshold just below
        // zero makes teeth slightly wider than gaps.
        float a = std::atan2(dy, dx);
        // Eight rounded teeth around a ring with a hole.
        float tooth = std::cos(a * 8.f) > -0.1f ? 0.44f : 0.34f;
        return (r <= tooth && r >= 0.14f) ? 1.f : 0.f;
    }
    case UiBuilder::Icon::Coin: {
        float dx = x - 0.5f, dy = y - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        // A disc with a clear ring between radii 0.30 and 0.36, which sets the rim off from the
        // face.
        return r <= 0.46f && !(r > 0.30f && r < 0.36f) ? 1.f : 0.f;
    }
    }
    return 0.f;
}

std::shared_ptr<engine::Texture> DrawIcon(UiBuilder::Icon icon, int size) {
    auto tex = engine::Texture::Create(size, size);
    const int ss = 4; // 4 x 4 samples a pixel for smooth edges
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cover = 0;
            // Samples sit at the centres of the sub-cells, at 0.125, 0.375, 0.625 and 0.875 of a
            // pixel, so the shape is not shifted to one side.
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx)
                    cover += IconCoverage(icon, (x + (sx + 0.5f) / ss) / size, (y + (sy + 0.5f) / ss) / size);
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            // Cover counts hits out of 16, so a pixel with 8 hits gets alpha 128.
            p[3] = static_cast<uint8_t>(std::lround(255.f * cover / (ss * ss)));
        }
    tex->MarkDirty();
    return tex;
}

// A soft blob: a rounded rectangle whose alpha falls off over its border.
std::shared_ptr<engine::Texture> DrawShadow(int size, int radius, int blur) {
    auto tex = engine::Texture::Create(size, size);
    // The blur is taken out of the texture's own size. With size 128, radius 28 and blur 20, the
    // solid shape begins 20 pixels from each side and the corner centres lie at 48 and 80. Blur
    // plus radius must not exceed half the size, or the clamp bounds below would cross.
    float inner = static_cast<float>(blur);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the inner rounded rectangle.
            float cx = std::clamp(x + 0.5f, inner + radius, size - inner - radius);
            float cy = std::clamp(y + 0.5f, inner + radius, size - inner - radius);
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) - radius;
            float a = d <= 0 ? 1.f : std::max(0.f, 1.f - d / inner);
            // Smoothstep flattens both ends of the fade so that neither shows as a line: 0.5 stays
            // 0.5, while 0.25 drops to about 0.16.
            a = a * a * (3 - 2 * a);
            uint8_t* p = tex->Pixels() + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255.f * a));
        }
    tex->MarkDirty();
    return tex;
}

} // namespace

UiBuilder::UiBuilder(const ColorsPaletteController& palette) : _palette(palette) {}

engine::Color UiBuilder::Color(int role) const { return _palette.Colors(role); }

engine::Sprite UiBuilder::Rounded(int radius) {
    // Clamping before the lookup makes equal results share a texture (100 and 60 both use 60) and
    // limits the cache to 59 entries.
    radius = std::clamp(radius, 2, 60);
    auto& tex = _rounded[radius];
    // The side leaves 8 pixels between the corners for slicing to stretch: radius 28 gives a
    // 64-pixel texture. The slice border equals the radius, so the corners keep their shape.
    if (!tex) tex = engine::Texture::RoundedRect(radius * 2 + 8, radius);
    return engine::Sprite::Sliced(tex, static_cast<float>(radius));
}

engine::Sprite UiBuilder::CornerMask(int radius) {
    radius = std::clamp(radius, 2, 60);
    // Kept apart from _rounded because the alpha is inverted in place; a shared texture would turn
    // cards of the same radius inside out.
    auto& tex = _masks[radius];
    if (!tex) {
        // The outside of a rounded rectangle: covers a picture's square corners.
        tex = engine::Texture::RoundedRect(radius * 2 + 8, radius);
        // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 changes alpha
        // alone.
        for (size_t i = 3; i < tex->PixelVector().size(); i += 4) tex->PixelVector()[i] = 255 - tex->PixelVector()[i];
        tex->MarkDirty();
    }
    return engine::Sprite::Sliced(tex, static_cast<float>(radius));
}

engine::Node& UiBuilder::RoundCorners(engine::Node& picture, int radius, int colorRole) {
    engine::Node& mask = picture.AddChild("Corners");
    // Negative insets extend the mask one unit past the picture on each side, so no thin line of
    // the picture shows along the edge.
    mask.Stretch(-1, -1, -1, -1);
    auto& image = mask.AddComponent<engine::Image>(CornerMask(radius), Color(colorRole));
    image.SetType(engine::Image::Type::Sliced);
    // The mask covers the whole picture and would otherwise catch taps meant for what lies
    // beneath.
    image.SetRaycastTarget(false);
    return mask;
}

engine::Sprite UiBuilder::Circle() {
    if (!_circle) _circle = engine::Texture::Circle(128);
    return engine::Sprite::Whole(_circle);
}

engine::Sprite UiBuilder::IconSprite(Icon icon) {
    auto& tex = _icons[icon];
    if (!tex) tex = DrawIcon(icon, 96);
    return engine::Sprite::Whole(tex);
}

engine::Sprite UiBuilder::Picture(const std::string& path) {
    auto it = _pictures.find(path);
    // A failed load is stored as null too, so a bad path is not read again on each request.
    if (it == _pictures.end()) it = _pictures.emplace(path, engine::Texture::Load(path)).first;
    if (!it->second) return {};
    return engine::Sprite::Whole(it->second);
}

engine::Node& UiBuilder::Card(engine::Node& parent, const std::string& name, int colorRole, int radius) {
    engine::Node& card = parent.AddChild(name);
    card.AddComponent<engine::Image>(Rounded(radius), Color(colorRole)).SetType(engine::Image::Type::Sliced);
    return card;
}

engine::Node& UiBuilder::ShadowFor(engine::Node& card, int radius) {
    if (!_shadow) _shadow = DrawShadow(128, 28, 20);
    // The card must already have a parent, because the shadow is added there and not inside the
    // card.
    engine::Node* parent = card.Parent();
    engine::Node& shadow = parent->AddChild(card.Name() + "Shadow");
    shadow.SetSiblingIndex(card.SiblingIndex());
    shadow.SetAnchors(card.AnchorMin(), card.AnchorMax());
    shadow.SetPivot(card.Pivot());
    // A size delta of 300 by 200 becomes 324 by 224, so the soft edge reaches out from under the
    // card.
    shadow.SetSizeDelta(card.SizeDelta() + engine::Vec2{24, 24});
    shadow.SetAnchoredPosition(card.AnchoredPosition() + engine::Vec2{0, -6});
    // The border of 48 is the 20-pixel fade plus the 28-pixel corner radius drawn above; change
    // these numbers together.
    auto& image = shadow.AddComponent<engine::Image>(engine::Sprite::Sliced(_shadow, 48),
                                                     Color(ColorsPaletteController::Shade).WithAlpha(0.10f));
    image.SetType(engine::Image::Type::Sliced);
    image.SetRaycastTarget(false);
    (void)radius;
    return shadow;
}

engine::Node& UiBuilder::Label(engine::Node& parent, const std::string& name, const std::string& text, float size,
                               int colorRole, bool bold) {
    engine::Node& n = parent.AddChild(name);
    auto& t = n.AddComponent<engine::Text>(text, std::max(size, 24.f), Color(colorRole));
    t.SetBold(bold);
    // Best fit gets the same floor of 24 as the requested size, so fitting long text does not undo
    // the minimum.
    t.SetBestFit(true, 24);
    return n;
}

engine::Node& UiBuilder::TextButton(engine::Node& parent, const std::string& name, const std::string& text,
                                    int fillRole, int textRole, engine::Vec2 size) {
    engine::Node& button = Card(parent, name, fillRole, 30);
    // Each side is raised on its own: 200 by 50 becomes 200 by 88.
    button.SetSize({std::max(size.x, MinTouch), std::max(size.y, MinTouch)});
    button.AddComponent<engine::Button>();
    engine::Node& label = Label(button, "Label", text, ButtonText, textRole, true);
    label.Stretch(16, 6, 16, 6);
    return button;
}

engine::Node& UiBuilder::IconButton(engine::Node& parent, const std::string& name, Icon icon, int fillRole,
                                    int iconRole, float size) {
    engine::Node& button = parent.AddChild(name);
    // Raised before use because the glyph's insets derive from it: at 88 each inset is 17.6,
    // leaving an icon of 52.8.
    size = std::max(size, MinTouch);
    button.SetSize({size, size});
    button.AddComponent<engine::Image>(Circle(), Color(fillRole));
    button.AddComponent<engine::Button>();
    engine::Node& glyph = button.AddChild("Icon");
    glyph.Stretch(size * 0.2f, size * 0.2f, size * 0.2f, size * 0.2f);
    // With the glyph out of raycasts, taps on it reach the circle, which belongs to the button's
    // own node.
    glyph.AddComponent<engine::Image>(IconSprite(icon), Color(iconRole)).SetRaycastTarget(false);
    return button;
}
