#pragma once
// Tween shortcuts for UI nodes and their components, run on TweenManager::Current(). Each
// tween targets the node (or the component) and is owned by the node: it stops silently when
// the node is destroyed. Start values are read when the tween starts moving (after its delay),
// so tweens chained in a sequence continue from where the previous one left off.
//
//   tw::Move(card, {0, 120}, 0.3f)->SetEase(Ease::OutSine)->OnComplete(done);
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

class CanvasGroup;
class Image;
class Node;
class Sequence;
class Text;
class Tween;

namespace tw {

std::shared_ptr<Tween> Move(Node& node, Vec2 to, float duration); // anchored position
std::shared_ptr<Tween> MoveX(Node& node, float x, float duration);
std::shared_ptr<Tween> MoveY(Node& node, float y, float duration);
std::shared_ptr<Tween> Scale(Node& node, Vec2 to, float duration);
std::shared_ptr<Tween> Scale(Node& node, float to, float duration);
std::shared_ptr<Tween> Rotate(Node& node, float degrees, float duration);

std::shared_ptr<Tween> Fade(CanvasGroup& group, float alpha, float duration);
std::shared_ptr<Tween> Fade(Image& image, float alpha, float duration);
std::shared_ptr<Tween> Fade(Text& text, float alpha, float duration);
std::shared_ptr<Tween> ColorTo(Image& image, Color to, float duration);
std::shared_ptr<Tween> ColorTo(Text& text, Color to, float duration);

// Reveals `full` one code point at a time (linear unless eased otherwise). A rich-text tag
// appears whole, together with the character after it, so no half tag is ever shown.
std::shared_ptr<Tween> Typewriter(Text& text, std::string full, float duration);

// Scales to rest * (1 + strength) over the first half and back to rest over the second.
// The rest scale is fixed (not read from the node), so a pulse restarted mid-way cannot
// leave the node a little bigger each time.
std::shared_ptr<Sequence> PulseScale(Node& node, float strength, float duration, Vec2 rest = {1, 1});

// Kills the tweens targeting the node or any of its components; returns how many.
int Kill(Node& node, bool complete = false);

} // namespace tw
} // namespace engine
