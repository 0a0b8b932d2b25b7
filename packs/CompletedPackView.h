#pragma once
// The completion badge of an owned pack's card: when the card's progress reads 100% the badge
// appears and fades in over Duration; any other progress (or a card given back to the pool)
// hides it at once. A badge already shown stays as it is when the progress is shown again (a
// card scrolled back into view does not blink).
#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class CanvasGroup;
}
class PackView;

class CompletedPackView : public engine::Component {
public:
    engine::Node* Badge = nullptr;
    engine::CanvasGroup* Group = nullptr; // on the badge
    float Duration = 0.5f;

    // Follows the card's progress reports.
    void Bind(PackView& card, engine::Node& badge);
    void SetCompleted(bool complete);
    void Hide();
    bool Shown() const { return _shown; }

private:
    bool _shown = false;
    engine::Subscription _progress;
};
