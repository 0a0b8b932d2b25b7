#pragma once
// Group opacity for a subtree, with switches for taking input: when not interactable its
// buttons ignore taps; when it does not block input, pointer hits pass through it.
#include "engine/Node.h"

namespace engine {

class CanvasGroup : public Component {
public:
    explicit CanvasGroup(float alpha = 1) : _alpha(alpha) {}
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    float Alpha() const { return _alpha; }
    void SetInteractable(bool on) { _interactable = on; }
    bool Interactable() const { return _interactable; }
    void SetBlocksInput(bool on) { _blocksInput = on; }
    bool BlocksInput() const { return _blocksInput; }

    // Walks up from a node: false when any group above switches input off.
    static bool IsInteractable(const Node& node);
    static bool AcceptsHits(const Node& node);

private:
    float _alpha;
    bool _interactable = true;
    bool _blocksInput = true;
};

// Clips the drawing and the pointer hits of the node's children to its rectangle.
class RectClip : public Component {};

} // namespace engine
