#pragma once
// A text label: UTF-8, word-wrapped inside the node's rectangle, aligned, optionally shrunk to
// fit. A small rich-text subset is understood: <color=#RRGGBB> or <color=#RRGGBBAA> ...
// </color>, <b> ... </b>, and inline sprites such as <sprite=coin> (registered by name).
#include <memory>
#include <string>
#include <vector>

#include "engine/LayoutElement.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Text : public Component, public ILayoutSource {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    Text() = default;
    explicit Text(std::string text, float fontSize = 32, Color color = Color::Black());

    void SetText(std::string text);
    const std::string& GetText() const { return _text; }
    void SetFontSize(float size);
    float FontSize() const { return _fontSize; }
    void SetColor(Color color) { _color = color; }
    Color GetColor() const { return _color; }
    void SetBold(bool bold);
    void SetAlignment(HAlign h, VAlign v = VAlign::Middle);
    void SetWrap(bool wrap);
    // Shrinks the font (down to minSize) until the text fits the rectangle.
    void SetBestFit(bool on, float minSize = 18);
    void SetRich(bool rich);
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    void SetLineSpacing(float factor);

    // The text with tags removed (what a player reads).
    std::string PlainText() const;
    // Size the text needs at its font size without wrapping (or wrapped at the node's width).
    Vec2 PreferredSize() override;
    float UsedFontSize() const { return _usedSize; }
    // Where the last drawn text's glyphs lie, in the node's own units (empty before the first
    // draw or for an empty text). Text that does not fit pokes out of LocalRect.
    Rect DrawnBounds() const { return _drawnBounds; }

    void Draw(RenderContext& ctx) override;
    bool IsRaycastTarget() const override { return _raycastTarget; }
    void OnRectChanged() override { _dirty = true; }

    static void RegisterInlineSprite(const std::string& name, Sprite sprite);

private:
    struct Piece {
        std::string Text;     // empty for a sprite
        std::string Sprite;   // inline sprite name
        Color Tint = Color::White();
        bool HasTint = false;
        bool Bold = false;
        bool BreakAfter = false; // explicit line break
        bool SpaceBefore = false;
    };
    struct Run {
        std::shared_ptr<Texture> Tex;
        Sprite Icon;
        Rect Box;  // pixels, within the layout, y down from the top line
        Color Tint;
        bool HasTint = false;
    };

    std::vector<Piece> Parse() const;
    // Lays out at a pixel size; returns the total size in pixels.
    Vec2 Layout(const std::vector<Piece>& pieces, int pixelSize, float maxWidthPx, std::vector<Run>* out) const;
    void Rebuild(float ppu);

    std::string _text;
    float _fontSize = 32;
    Color _color = Color::Black();
    bool _bold = false;
    HAlign _hAlign = HAlign::Center;
    VAlign _vAlign = VAlign::Middle;
    bool _wrap = true;
    bool _bestFit = false;
    float _minSize = 18;
    bool _rich = true;
    bool _raycastTarget = false;
    float _lineSpacing = 1.0f;

    void Changed();

    bool _dirty = true;
    float _builtPpu = 0;
    Vec2 _builtRectSize;
    float _usedSize = 32;
    std::vector<Run> _runs;
    Vec2 _layoutPx;
    Rect _drawnBounds;
};

} // namespace engine
