#include "support/ScreenInspector.h"

#include <cstdio>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace glimmo_test {
namespace {

constexpr float Slack = 1.f; // canvas units: rounding of glyph boxes and of layouts

std::string PathOf(const engine::Node& node, const engine::Node& root) {
    std::string path;
    for (const engine::Node* n = &node; n && n != &root; n = n->Parent())
        path = path.empty() ? n->Name() : n->Name() + "/" + path;
    return path;
}

std::string Describe(engine::Rect r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.w, r.h);
    return buffer;
}

bool Inside(engine::Rect inner, engine::Rect outer) {
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack && inner.Max().x <= outer.Max().x + Slack &&
           inner.Max().y <= outer.Max().y + Slack;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

engine::Rect ToCanvas(const engine::Node& node, engine::Rect local) {
    engine::Affine m = node.LocalToCanvas();
    engine::Vec2 a = m.Apply({local.x, local.y}), b = m.Apply({local.Max().x, local.Max().y});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool IsAncestor(const engine::Node& maybe, const engine::Node& of) {
    for (const engine::Node* n = &of; n; n = n->Parent())
        if (n == &maybe) return true;
    return false;
}

bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}

struct Walker {
    const ScreenRules& Rules;
    engine::Node& Root;
    std::vector<std::string> Problems;
    int Order = 0; // draw order of the nodes visited so far
    struct Drawn {
        engine::Node* Node;
        int Order;
    };
    std::vector<Drawn> Buttons; // every visible button, from the first pass
    struct Label {
        engine::Node* Node;
        engine::Rect Glyphs;
        int Order;
    };
    std::vector<Label> Labels;
    // Mostly opaque pictures (a dimmer, a dialog's shade): what is drawn under them is hidden.
    struct Cover {
        engine::Rect Bounds;
        int Order;
    };
    std::vector<Cover> Covers;

    // One of the two lies under a mostly opaque picture drawn between them: the button under a
    // dimmer the label is drawn over, or the label under a panel the button is drawn on.
    bool Hidden(const Drawn& button, const Label& label) const {
        engine::Rect b = button.Node->CanvasBounds();
        for (const Cover& c : Covers) {
            if (c.Order > button.Order && c.Order < label.Order && Inside(b, c.Bounds)) return true;
            if (c.Order > label.Order && c.Order < button.Order && Inside(label.Glyphs, c.Bounds)) return true;
        }
        return false;
    }

    // The screen or the dialog a node belongs to.
    const engine::Node* Owner(const engine::Node& node) const {
        const engine::Node* below = &node;
        const engine::Node* below2 = nullptr;
        for (const engine::Node* n = &node; n && n != &Root; n = n->Parent()) {
            below2 = below;
            below = n;
        }
        return below->Name() == "Dialogs" ? below2 : below;
    }

    // A label's glyphs keep clear of every button they do not belong to (a header title
    // running into the coin counter).
    void CheckCrowding() {
        constexpr float Gap = 8;
        for (const Label& label : Labels) {
            engine::Rect g{label.Glyphs.x - Gap, label.Glyphs.y, label.Glyphs.w + 2 * Gap, label.Glyphs.h};
            for (const Drawn& drawn : Buttons) {
                engine::Node* button = drawn.Node;
                // A label over a dimmer that hides the button (an introduction's text over the
                // header) leaves nothing to crowd.
                if (Hidden(drawn, label)) continue;
                if (IsAncestor(*button, *label.Node) || IsAncestor(*label.Node, *button)) continue;
                if (Owner(*button) != Owner(*label.Node)) continue;
                // Inside a scrolled list or a dialog over the screen, overlaps are the list's or
                // the dialog's business.
                if (!Overlap(g, button->CanvasBounds())) continue;
                if (label.Node->GetComponentInParent<engine::ScrollView>() || button->GetComponentInParent<engine::ScrollView>())
                    continue;
                Problems.push_back(PathOf(*label.Node, Root) + " \"" + label.Node->GetComponent<engine::Text>()->PlainText() +
                                   "\" " + Describe(label.Glyphs) + " crowds " + PathOf(*button, Root) + " " +
                                   Describe(button->CanvasBounds()));
            }
        }
    }

    void Visit(engine::Node& node, bool inScroll, float alpha) {
        if (!node.ActiveSelf() || node.IsDestroyed()) return;
        if (auto* group = node.GetComponent<engine::CanvasGroup>()) {
            if (group->Alpha() <= 0.01f) return;
            alpha *= group->Alpha();
        }
        const std::string& name = node.Name();
        if (&node != &Root && name == "Pools" && node.Parent() == &Root) return;
        engine::Rect bounds = node.CanvasBounds();
        const int order = Order++;
        if (node.GetComponent<engine::Button>()) Buttons.push_back({&node, order});
        if (auto* image = node.GetComponent<engine::Image>(); image && image->GetColor().a * alpha >= 0.75f)
            Covers.push_back({bounds, order});
        bool placed = node.GetComponent<engine::Button>() || StartsWith(name, "Tile") || StartsWith(name, "Slot") ||
                      StartsWith(name, "Card") || name == "Back";
        // Shrunk away (a tile flying off): nothing to touch.
        if (bounds.w < Slack || bounds.h < Slack) return;
        // Items of a scrolled list may lie past the view, and the view may run under the unsafe
        // edges (its content scrolls out from there); the view itself stays on the screen.
        if (Rules.CheckPlaces && node.GetComponent<engine::ScrollView>() && !Inside(bounds, Rules.Screen))
            Problems.push_back(PathOf(node, Root) + " at " + Describe(bounds) + " is outside the screen " +
                               Describe(Rules.Screen));
        if (Rules.CheckPlaces && placed && !inScroll && !Inside(bounds, Rules.Safe))
            Problems.push_back(PathOf(node, Root) + " at " + Describe(bounds) + " is outside the safe area " +
                               Describe(Rules.Safe));
        if (node.GetComponent<engine::Button>() && std::min(bounds.w, bounds.h) < Rules.MinTarget - Slack)
            Problems.push_back(PathOf(node, Root) + " is a " + Describe(bounds) + " target, below " +
                               std::to_string(static_cast<int>(Rules.MinTarget)));
        if (auto* text = node.GetComponent<engine::Text>(); text && !text->PlainText().empty())
            CheckText(node, *text);
        bool scroll = inScroll || node.GetComponent<engine::ScrollView>() != nullptr;
        for (auto& child : node.Children()) Visit(*child, scroll, alpha);
    }

    void CheckText(engine::Node& node, engine::Text& text) {
        engine::Rect drawn = text.DrawnBounds();
        if (drawn.w <= 0) return; // not drawn (hidden by its colour)
        const std::string path = PathOf(node, Root);
        if (text.UsedFontSize() < Rules.MinText - 0.01f)
            Problems.push_back(path + " \"" + text.PlainText() + "\" is drawn at " +
                               std::to_string(text.UsedFontSize()) + " units");
        if (!Rules.CheckTextFit) return;
        engine::Rect glyphs = ToCanvas(node, drawn);
        Labels.push_back({&node, glyphs, Order});
        engine::Rect frame = node.CanvasBounds();
        auto wider = [&](engine::Rect f) {
            return glyphs.x < f.x - Slack || glyphs.Max().x > f.Max().x + Slack;
        };
        // A clipping ancestor across the axis its list does not scroll cuts the text off.
        for (engine::Node* up = node.Parent(); up; up = up->Parent()) {
            if (!up->GetComponent<engine::RectClip>()) continue;
            auto* scroll = up->GetComponent<engine::ScrollView>();
            if (scroll && scroll->Horizontal()) continue;
            engine::Rect clip = up->CanvasBounds();
            bool insideAcross = glyphs.x >= clip.x - Slack && glyphs.Max().x <= clip.Max().x + Slack;
            bool visibleAlong = glyphs.y < clip.Max().y && glyphs.Max().y > clip.y;
            if (!insideAcross && visibleAlong)
                Problems.push_back(path + " \"" + text.PlainText() + "\" " + Describe(glyphs) + " is cut by " +
                                   PathOf(*up, Root) + " " + Describe(clip));
        }
        if (wider(frame))
            Problems.push_back(path + " \"" + text.PlainText() + "\" " + Describe(glyphs) + " is wider than its frame " +
                               Describe(frame));
        else if (engine::Node* parent = node.Parent(); parent && parent->GetComponent<engine::Image>() &&
                                                       wider(parent->CanvasBounds()))
            Problems.push_back(path + " \"" + text.PlainText() + "\" " + Describe(glyphs) + " pokes out of " +
                               PathOf(*parent, Root) + " " + Describe(parent->CanvasBounds()));
    }
};

} // namespace

std::vector<std::string> InspectScreen(engine::Node& sceneRoot, const ScreenRules& rules) {
    Walker walker{rules, sceneRoot, {}};
    for (auto& child : sceneRoot.Children()) walker.Visit(*child, false, 1.f);
    if (rules.CheckTextFit) walker.CheckCrowding();
    return walker.Problems;
}

} // namespace glimmo_test
