/*
 * Turns a string with optional inline tags into positioned textures and draws them. Setters only
 * mark the text dirty; Draw rebuilds when that mark, the pixels per unit or the node size calls
 * for it. Rebuild parses the string into pieces, lets Layout break them into lines, several times
 * if best fit must shrink, and keeps the resulting runs. Runs are in pixels with y downwards from
 * the block's top, and Draw converts them to node units with y upwards and then to canvas space.
 */
#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Font.h"
#include "engine/RenderContext.h"

namespace engine {
namespace {

std::map<std::string, Sprite>& InlineSprites() {
    static std::map<std::string, Sprite> sprites;
    return sprites;
}

// out is written only on success. "ff8000" gives 255, 128, 0 and the default alpha 255, so about
// (1, 0.5, 0, 1).
bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned x = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            x <<= 4;
            if (c >= '0' && c <= '9') x |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') x |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') x |= static_cast<unsigned>(c - 'A' + 10);
            else return false;
        }
        v[i] = x;
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

} // namespace

Text::Text(std::string text, float fontSize, Color color) : _text(std::move(text)), _fontSize(fontSize), _color(color) {}

// Does not mark any text dirty: one that is already built shows the new sprite after its next
// rebuild.
void Text::RegisterInlineSprite(const std::string& name, Sprite sprite) { InlineSprites()[name] = std::move(sprite); }

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}
void Text::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    Changed();
}
void Text::SetBold(bool bold) {
    if (bold == _bold) return;
    _bold = bold;
    Changed();
}
void Text::SetAlignment(HAlign h, VAlign v) {
    _hAlign = h;
    _vAlign = v;
    Changed();
}
void Text::SetWrap(bool wrap) {
    _wrap = wrap;
    Changed();
}
void Text::SetBestFit(bool on, float minSize) {
    _bestFit = on;
    _minSize = minSize;
    Changed();
}
void Text::SetRich(bool rich) {
    _rich = rich;
    Changed();
}
void Text::SetLineSpacing(float factor) {
    _lineSpacing = factor;
    Changed();
}

// Only sets a mark, so several setters in a row cost one rebuild at the next Draw.
void Text::Changed() {
    _dirty = true;
    // Text changes do not move rectangles, so tell the layout that sizes by this text.
    if (IsAttached()) LayoutElement::MarkLayoutDirty(GetNode());
}

// Splits the text into pieces that have one style and are not broken across lines. "red fox" gives
// "red" and then "fox" with SpaceBefore set. Several spaces in a row count as one, and spaces at
// the end of a line are dropped.
std::vector<Text::Piece> Text::Parse() const {
    std::vector<Piece> pieces;
    std::vector<Color> colors;
    int boldDepth = 0;
    std::string word;
    bool pendingSpace = false;
    // Must run before a change of style, so that the letters collected so far get the old one.
    auto flush = [&] {
        if (word.empty()) return;
        Piece p;
        p.Text = word;
        p.Bold = _bold || boldDepth > 0;
        if (!colors.empty()) {
            p.Tint = colors.back();
            p.HasTint = true;
        }
        p.SpaceBefore = pendingSpace;
        pendingSpace = false;
        pieces.push_back(std::move(p));
        word.clear();
    };
    const std::string& s = _text;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (_rich && c == '<') {
            size_t close = s.find('>', i);
            // Unclosed and unknown tags, as well as colours that do not parse, fall through and
            // appear as plain text.
            if (close != std::string::npos) {
                std::string_view tag(s.data() + i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    // A stray closing tag must not push the depth below zero, or the next opening
                    // tag would have no effect.
                    boldDepth = std::max(0, boldDepth - 1);
                } else if (tag.rfind("color=", 0) == 0) {
                    Color col;
                    if (ParseHexColor(tag.substr(6), col)) {
                        flush();
                        colors.push_back(col);
                    } else {
                        known = false;
                    }
                } else if (tag == "/color") {
                    flush();
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.rfind("sprite=", 0) == 0) {
                    flush();
                    Piece p;
                    p.Sprite = std::string(tag.substr(7));
                    p.SpaceBefore = pendingSpace;
                    pendingSpace = false;
                    pieces.push_back(std::move(p));
                } else {
                    known = false;
                }
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        if (c == ' ' || c == '\t') {
            flush();
            pendingSpace = true;
        } else if (c == '\n') {
            flush();
            // A piece can carry one break, so a blank line needs an empty piece of its own: "a",
            // two newlines and "b" give "a" with a break, an empty piece with a break, then "b".
            if (pieces.empty() || pieces.back().BreakAfter) pieces.push_back(Piece{});
            pieces.back().BreakAfter = true;
            pendingSpace = false;
        } else if (c == '-' && !word.empty() && i + 1 < s.size() && s[i + 1] != ' ') {
            // A hyphen inside a word is a place the line may break after ("Video-hint").
            word += c;
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return pieces;
}

std::string Text::PlainText() const {
    std::string out;
    bool space = false;
    for (auto& p : Parse()) {
        // Carried past sprites, so a space before a sprite still separates the words on either
        // side of it.
        space = space || p.SpaceBefore;
        if (!p.Text.empty()) { // inline sprites have no letters
            if (space && !out.empty() && out.back() != '\n') out += ' ';
            out += p.Text;
            space = false;
        }
        if (p.BreakAfter) {
            out += '\n';
            space = false;
        }
    }
    return out;
}

// Works in pixels and returns the block's size; with a null out it only measures and does not call
// Font::Render. Pieces are first placed on lines, then each line is aligned and turned into runs.
Vec2 Text::Layout(const std::vector<Piece>& pieces, int pixelSize, float maxWidthPx, std::vector<Run>* out) const {
    const float lineHeight = std::round(Font::LineHeight(pixelSize, _bold) * _lineSpacing);
    const float spaceWidth = Font::Measure(" ", pixelSize, _bold).x;
    struct Placed {
        size_t piece;
        float x, w;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.f);
    float x = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        float w = 0;
        if (!p.Sprite.empty()) w = lineHeight * 0.9f;
        else if (!p.Text.empty()) w = Font::Measure(p.Text, pixelSize, p.Bold).x;
        float gap = (p.SpaceBefore && !lines.back().empty()) ? spaceWidth : 0;
        // A line's first piece is placed even when it is too wide, so a long word overflows
        // instead of leaving an empty line before it. Half a pixel of slack absorbs rounding, and
        // the space at a break is dropped.
        if (_wrap && !lines.back().empty() && x + gap + w > maxWidthPx + 0.5f) {
            lines.emplace_back();
            widths.push_back(0);
            x = 0;
            gap = 0;
        }
        if (w > 0 || !p.Text.empty() || !p.Sprite.empty()) {
            lines.back().push_back({i, x + gap, w});
            x += gap + w;
            widths.back() = x;
        }
        // A break at the very end still opens a line, so such a text is one line higher.
        if (p.BreakAfter) {
            lines.emplace_back();
            widths.push_back(0);
            x = 0;
        }
    }
    float maxLine = 0;
    for (float w : widths) maxLine = std::max(maxLine, w);
    Vec2 total{maxLine, lineHeight * static_cast<float>(lines.size())};
    if (!out) return total;

    out->clear();
    // Without a width limit, lines align to the longest one, and Draw then places the whole block.
    const float alignWidth = std::isfinite(maxWidthPx) ? maxWidthPx : maxLine;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& line = lines[li];
        float offset = 0;
        if (_hAlign == HAlign::Center) offset = std::round((alignWidth - widths[li]) * 0.5f);
        else if (_hAlign == HAlign::Right) offset = alignWidth - widths[li];
        float top = lineHeight * static_cast<float>(li);
        // Consecutive words of one style become one rasterised run.
        size_t k = 0;
        while (k < line.size()) {
            const Piece& first = pieces[line[k].piece];
            if (!first.Sprite.empty()) {
                auto it = InlineSprites().find(first.Sprite);
                // A name that is not registered keeps its space in the line but draws nothing.
                if (it != InlineSprites().end()) {
                    float size = line[k].w;
                    Run run;
                    run.Icon = it->second;
                    run.Box = {offset + line[k].x, top + (lineHeight - size) * 0.5f, size, size};
                    out->push_back(run);
                }
                ++k;
                continue;
            }
            std::string textRun = first.Text;
            size_t j = k + 1;
            while (j < line.size()) {
                const Piece& next = pieces[line[j].piece];
                // Pieces split at a hyphen have no SpaceBefore and join again here without a gap.
                if (!next.Sprite.empty() || next.Bold != first.Bold || next.HasTint != first.HasTint ||
                    !(next.Tint == first.Tint))
                    break;
                if (next.SpaceBefore) textRun += ' ';
                textRun += next.Text;
                ++j;
            }
            Run run;
            run.Tex = Font::Render(textRun, pixelSize, first.Bold);
            run.Tint = first.Tint;
            run.HasTint = first.HasTint;
            if (run.Tex) {
                run.Box = {offset + line[k].x, top + (lineHeight - static_cast<float>(run.Tex->Height())) * 0.5f,
                           static_cast<float>(run.Tex->Width()), static_cast<float>(run.Tex->Height())};
                out->push_back(run);
            }
            k = j;
        }
    }
    return total;
}

// Measures at one pixel per unit, so the result is in node units. It uses the full font size even
// with best fit, and wraps at the node's current width if that is above zero.
Vec2 Text::PreferredSize() {
    auto pieces = Parse();
    int px = std::max(1, static_cast<int>(std::lround(_fontSize)));
    float maxWidth = _wrap && GetNode().Size().x > 0 ? GetNode().Size().x : INFINITY;
    return Layout(pieces, px, maxWidth, nullptr);
}

void Text::Rebuild(float ppu) {
    Vec2 rect = GetNode().Size();
    auto pieces = Parse();
    float widthPx = _wrap ? rect.x * ppu : INFINITY;
    float size = _fontSize;
    if (_bestFit) {
        // Shrink one step at a time until the block fits the rectangle.
        while (size > _minSize) {
            int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
            Vec2 need = Layout(pieces, px, widthPx, nullptr);
            if (need.x <= rect.x * ppu + 0.5f && need.y <= rect.y * ppu + 0.5f) break;
            // Steps are 5 percent but at least 1: 40 goes to 38, and 10 to 9. The minimum size is
            // accepted without a check, so text may still overflow there.
            size = std::max(_minSize, size - std::max(1.f, size * 0.05f));
        }
    }
    _usedSize = size;
    int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
    _layoutPx = Layout(pieces, px, widthPx, &_runs);
    _builtPpu = ppu;
    _builtRectSize = rect;
    _dirty = false;
}

void Text::Draw(RenderContext& ctx) {
    if (_text.empty()) {
        _drawnBounds = {};
        return;
    }
    float ppu = ctx.PixelsPerUnit();
    if (ppu <= 0) return;
    Node& node = GetNode();
    if (_dirty || std::fabs(ppu - _builtPpu) > 1e-4f || !(node.Size() == _builtRectSize)) Rebuild(ppu);
    float alpha = ctx.Alpha() * _color.a;
    if (alpha <= 0.001f) {
        _drawnBounds = {};
        return;
    }
    Affine m = node.LocalToCanvas();
    Rect r = node.LocalRect();
    float blockH = _layoutPx.y / ppu;
    // y points up here, so the top is the high edge. A block of 40 in a rectangle of 0..100 has
    // its top at 70 when centred and covers 30..70.
    float top = r.y + r.h;
    if (_vAlign == VAlign::Middle) top = r.y + (r.h + blockH) * 0.5f;
    else if (_vAlign == VAlign::Bottom) top = r.y + blockH;
    float left = r.x;
    // With wrapping, Layout has already aligned each line across the full width, so left stays at
    // the edge.
    if (!_wrap) {
        // Unwrapped text aligns its block in the rectangle (and may overflow it).
        float blockW = _layoutPx.x / ppu;
        if (_hAlign == HAlign::Center) left = r.x + (r.w - blockW) * 0.5f;
        else if (_hAlign == HAlign::Right) left = r.x + r.w - blockW;
    }
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto& run : _runs) {
        float x0 = left + run.Box.x / ppu, x1 = x0 + run.Box.w / ppu;
        float y1 = top - run.Box.y / ppu, y0 = y1 - run.Box.h / ppu;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y0), maxY = std::max(maxY, y1);
        Vec2 c[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
        if (run.Tex) {
            Color tint = run.HasTint ? run.Tint : _color;
            // alpha already contains _color.a, so it replaces that value for untinted runs: 0.5
            // stays 0.5 and does not become 0.25. A tinted run also brings in its own alpha.
            tint.a = (run.HasTint ? run.Tint.a : 1.f) * alpha;
            ctx.DrawQuad(run.Tex.get(), c, {0, 0, 1, 1}, tint);
        } else if (run.Icon.Tex) {
            float tw = static_cast<float>(run.Icon.Tex->Width()), th = static_cast<float>(run.Icon.Tex->Height());
            Rect uv{run.Icon.Region.x / tw, run.Icon.Region.y / th, run.Icon.Region.w / tw, run.Icon.Region.h / th};
            ctx.DrawQuad(run.Icon.Tex.get(), c, uv, Color(1, 1, 1, alpha));
        }
    }
    // These bounds are in node space, before the canvas transform. With no runs the limits are
    // still infinite, hence the empty rectangle.
    _drawnBounds = _runs.empty() ? Rect{} : Rect{minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
