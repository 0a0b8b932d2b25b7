/*
 * Holds the sprite, tint and drawing mode of a node's image, and the fill and aspect settings that
 * Draw applies. Setting a sprite can also change the type, so call SetType after SetSprite when a
 * bordered sprite should be drawn Simple.
 */
#pragma once
// Draws a sprite (or a plain colour) over the node's rectangle: simple, nine-slice or filled.
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Image : public Component {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() = default;
    explicit Image(Sprite sprite, Color color = Color::White());
    explicit Image(Color color) : _color(color) {}

    void SetSprite(Sprite sprite);
    const Sprite& GetSprite() const { return _sprite; }
    void SetColor(Color color) { _color = color; }
    Color GetColor() const { return _color; }
    // Sliced takes effect only while the sprite has a border; otherwise the image draws as Simple.
    void SetType(Type type) { _type = type; }
    Type GetType() const { return _type; }
    void SetFill(FillMethod method, float amount);
    void SetFillAmount(float amount);
    float FillAmount() const { return _fillAmount; }
    void SetPreserveAspect(bool keep) { _preserveAspect = keep; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    // Makes the node the sprite's pixel size.
    void SetNativeSize();

    void Draw(RenderContext& ctx) override;
    bool IsRaycastTarget() const override { return _raycastTarget; }

private:
    void DrawSliced(RenderContext& ctx, const Affine& m, Rect r, Color tint);
    void DrawFilled(RenderContext& ctx, const Affine& m, Rect r, Color tint);

    Sprite _sprite;
    Color _color = Color::White();
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    // Kept within 0 to 1 by SetFillAmount, and read only when the type is Filled.
    float _fillAmount = 1;
    bool _preserveAspect = false;
    bool _raycastTarget = true;
};

} // namespace engine
