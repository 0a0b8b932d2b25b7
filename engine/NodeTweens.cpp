/*
 * Builds tweens that animate properties of nodes and their components and hands them to the
 * current TweenManager. The property shortcuts go through Towards, which pairs a getter and a
 * setter in one callback, reads the start value on the first call and sets a mix on each call. Run
 * tags a tween with its target key and the owning node's lifetime before adding it. Kill finds
 * tweens by those same keys, so a new shortcut must use the node's address or KeyOf of the
 * component, or Kill will miss it.
 */
#include "engine/NodeTweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

namespace engine::tw {
namespace {

// At t == 1 the target is returned as is, since a + (b - a) can miss b by a rounding error. t is
// not clamped, so an ease that overshoots goes past the target: Mix(10, 20, 1.2) gives 22.
float Mix(float a, float b, float t) { return t == 1.f ? b : a + (b - a) * t; }
Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
Color Mix(Color a, Color b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)}; }

// Components are keyed by their complete object's address, whichever base pointer is at hand.
const void* KeyOf(const Component& c) { return dynamic_cast<const void*>(&c); }

void Run(const std::shared_ptr<Tween>& tween, const void* target, const Node& owner) {
    tween->SetTarget(target);
    tween->SetOwner(owner.Lifetime());
    // Without a manager the tween is still returned, not null, so callers can go on chaining
    // setters on it; it just never advances from here.
    if (TweenManager* manager = TweenManager::Current())
        manager->Add(tween);
    else
        Log::Error("Tween", "no current tween manager; tween will not run");
}

// A tween from the value `get` reads when it starts moving to `to`.
template <typename V, typename Get, typename Set>
std::shared_ptr<Tween> Towards(const void* target, const Node& owner, V to, float duration, Get get, Set set) {
    // The start value lives inside the callback and is read once, on the first call rather than
    // when the tween is built. A later call keeps that first value, even if something else has
    // moved the property meanwhile.
    auto tween = std::make_shared<Tween>(duration, [to, get, set, from = V{}, started = false](float e) mutable {
        if (!started) {
            from = get();
            started = true;
        }
        set(Mix(from, to, e));
    });
    Run(tween, target, owner);
    return tween;
}

Color WithAlpha(Color c, float a) { return c.WithAlpha(a); }

} // namespace

std::shared_ptr<Tween> Move(Node& node, Vec2 to, float duration) {
    return Towards(&node, node, to, duration, [&node] { return node.AnchoredPosition(); },
                   [&node](Vec2 v) { node.SetAnchoredPosition(v); });
}

// The setter reads y again on each step and writes it back, so a MoveX and a MoveY can run on one
// node together without undoing each other.
std::shared_ptr<Tween> MoveX(Node& node, float x, float duration) {
    return Towards(&node, node, x, duration, [&node] { return node.AnchoredPosition().x; },
                   [&node](float v) { node.SetAnchoredPosition({v, node.AnchoredPosition().y}); });
}

std::shared_ptr<Tween> MoveY(Node& node, float y, float duration) {
    return Towards(&node, node, y, duration, [&node] { return node.AnchoredPosition().y; },
                   [&node](float v) { node.SetAnchoredPosition({node.AnchoredPosition().x, v}); });
}

std::shared_ptr<Tween> Scale(Node& node, Vec2 to, float duration) {
    return Towards(&node, node, to, duration, [&node] { return node.LocalScale(); },
                   [&node](Vec2 v) { node.SetLocalScale(v); });
}

std::shared_ptr<Tween> Scale(Node& node, float to, float duration) { return Scale(node, Vec2{to, to}, duration); }

// Degrees are mixed as plain numbers with no search for the shorter way round: from 350 to 10 the
// node turns back through 180, not forward past 360.
std::shared_ptr<Tween> Rotate(Node& node, float degrees, float duration) {
    return Towards(&node, node, degrees, duration, [&node] { return node.Rotation(); },
                   [&node](float v) { node.SetRotation(v); });
}

std::shared_ptr<Tween> Fade(CanvasGroup& group, float alpha, float duration) {
    return Towards(KeyOf(group), group.GetNode(), alpha, duration, [&group] { return group.Alpha(); },
                   [&group](float v) { group.SetAlpha(v); });
}

// Only alpha is replaced in the colour the image has at that step, so changes made to red, green
// or blue during the fade survive.
std::shared_ptr<Tween> Fade(Image& image, float alpha, float duration) {
    return Towards(KeyOf(image), image.GetNode(), alpha, duration, [&image] { return image.GetColor().a; },
                   [&image](float v) { image.SetColor(WithAlpha(image.GetColor(), v)); });
}

std::shared_ptr<Tween> Fade(Text& text, float alpha, float duration) {
    return Towards(KeyOf(text), text.GetNode(), alpha, duration, [&text] { return text.GetColor().a; },
                   [&text](float v) { text.SetColor(WithAlpha(text.GetColor(), v)); });
}

// Mixes all four channels, alpha included, so a Fade running on the same image would compete with
// it for alpha.
std::shared_ptr<Tween> ColorTo(Image& image, Color to, float duration) {
    return Towards(KeyOf(image), image.GetNode(), to, duration, [&image] { return image.GetColor(); },
                   [&image](Color c) { image.SetColor(c); });
}

std::shared_ptr<Tween> ColorTo(Text& text, Color to, float duration) {
    return Towards(KeyOf(text), text.GetNode(), to, duration, [&text] { return text.GetColor(); },
                   [&text](Color c) { text.SetColor(c); });
}

std::shared_ptr<Tween> Typewriter(Text& text, std::string full, float duration) {
    // cuts[k]: byte length of the first k steps. A step is one code point (a lead byte and its
    // continuation bytes); a complete <...> tag joins the step after it.
    std::vector<size_t> cuts{0};
    // For "a<b>b</b>" the cuts come out as 0, 1, 5, and the last one is then moved to 9 to take in
    // the closing tag. A '<' with no '>' after it counts as an ordinary character.
    for (size_t i = 0; i < full.size();) {
        if (full[i] == '<') {
            size_t close = full.find('>', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        ++i;
        while (i < full.size() && (static_cast<unsigned char>(full[i]) & 0xC0) == 0x80) ++i;
        cuts.push_back(i);
    }
    // Text made only of tags has the single cut 0, which becomes the full size, so it appears
    // whole on the first call. Empty text keeps 0.
    cuts.back() = full.size(); // trailing tags belong to the last step
    // shown starts at a value no step can have, so the first call sets the text even when n is 0
    // and clears what was there before.
    auto tween = std::make_shared<Tween>(
        duration, [&text, full = std::move(full), cuts = std::move(cuts), shown = size_t(-1)](float e) mutable {
            const size_t steps = cuts.size() - 1;
            // With 4 steps, e = 0.49 gives 1 and e = 0.5 gives 2. A negative e is raised to 0
            // first, because converting a negative float to size_t is undefined; an e of 1 or more
            // shows everything.
            size_t n = e >= 1.f ? steps : static_cast<size_t>(std::floor(std::max(0.f, e) * static_cast<float>(steps)));
            n = std::min(n, steps);
            if (n == shown) return; // the text re-lays out on every change; only set it when it does
            shown = n;
            text.SetText(full.substr(0, cuts[n]));
        });
    tween->SetEase(Ease::Linear);
    Run(tween, KeyOf(text), text.GetNode());
    return tween;
}

std::shared_ptr<Sequence> PulseScale(Node& node, float strength, float duration, Vec2 rest) {
    auto sequence = std::make_shared<Sequence>();
    const float half = duration / 2;
    // With rest {1, 1}, strength 0.2 and duration 0.3, this leg grows to 1.2 in 0.15 and the next
    // returns to 1 in the same time.
    sequence->Append(Towards(&node, node, rest * (1 + strength), half, [&node] { return node.LocalScale(); },
                             [&node](Vec2 v) { node.SetLocalScale(v); }));
    sequence->Append(Towards(&node, node, rest, half, [&node] { return node.LocalScale(); },
                             [&node](Vec2 v) { node.SetLocalScale(v); }));
    Run(sequence, &node, node);
    return sequence;
}

int Kill(Node& node, bool complete) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) return 0;
    int killed = manager->Kill(&node, complete);
    // Component tweens are stored under KeyOf, so the node's own address does not match them and
    // each component needs its own call. Child nodes are not visited.
    for (const auto& component : node.Components()) killed += manager->Kill(KeyOf(*component), complete);
    return killed;
}

} // namespace engine::tw
