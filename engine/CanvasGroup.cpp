/*
 * Answers input questions for a node by walking from the node itself up to the root, where one
 * group that switches input off decides.
 */
#include "engine/CanvasGroup.h"

namespace engine {

bool CanvasGroup::IsInteractable(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && !g->_interactable) return false;
    return true;
}

bool CanvasGroup::AcceptsHits(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && !g->_blocksInput) return false;
    return true;
}

} // namespace engine
