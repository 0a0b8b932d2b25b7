#pragma once
// The event pack's milestones on its progress panel ("Main/Progress/Panel/EventProgress"): a bar
// of the solved levels out of 101 ("Bar/Fill", "Current" reads "L/101") and up to four
// milestones ("Milestone{i}" with "Level", "Reward" and the "Done" mark, shown once that many
// levels are solved). It takes the place of the panel's promotion picture and levels strip
// while it shows: showing shrinks the picture and the strip ("Level", "Segments") to nothing,
// grows the event's promotion block (EventPromotionView) to full size above it and grows the
// view itself, all over AnimationTime; hiding runs the same backwards, stopping whatever of it still runs. The done
// marks fade in and out as the level moves past them.
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class UiBuilder;

class EventProgressView : public engine::Component {
public:
    static constexpr int Levels = 101;

    // Scene values.
    float AnimationTime = 0.25f;

    // Builds the view, hidden, inside the progress panel.
    static EventProgressView& Build(engine::Node& panel, UiBuilder& ui);

    // The milestones: zero-based level -> reward (at most four are shown).
    void SetMilestones(const std::map<int, int>& milestones, const std::string& levelLabel);
    // L: the solved levels (101 during a repeated passage).
    void UpdateView(int solved);
    void Show(bool shown);
    bool IsShown() const;
    // The block that grows in beside the view (the event's promotion).
    void SetPromotionBlock(engine::Node* block) { _promotion = block; }


private:
    struct Milestone {
        engine::Node* Root = nullptr;
        engine::Text* Level = nullptr;
        engine::Text* Reward = nullptr;
        engine::Node* Done = nullptr;
        int LevelNumber = 0;
    };
    void KillAnimations();

    engine::Node* _panel = nullptr;
    engine::Node* _promotion = nullptr;
    std::vector<engine::Node*> _covered;
    bool _shown = false;
    engine::Image* _fill = nullptr;
    engine::Text* _current = nullptr;
    std::vector<Milestone> _milestones;
    std::vector<int> _levels;
};
