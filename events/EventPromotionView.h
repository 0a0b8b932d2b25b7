#pragma once
// The block of the event card's progress panel that promotes the week's event
// ("Main/Progress/Panel/EventPromotion"): its title ("Title"), the week's reveal mode ("Mode")
// and the time left in the week ("Timer", at most two units: "2 d 5 h", "5 h 3 min"). The time
// is written when the block becomes active and then every minute of real time while it is.
#include <functional>
#include <string>

#include "engine/Node.h"
#include "model/TimeSpan.h"

namespace engine {
class Text;
}
class ManagerSingletons;
class UiBuilder;

class EventPromotionView : public engine::Component {
public:
    static constexpr double RefreshSeconds = 60;

    // The week's figures (set by the event's part).
    std::function<TimeSpan()> TimeLeft;
    std::function<std::string()> ModeKey; // the localization key of the week's mode's name

    // Builds the block inside the progress panel, active and at scale 0 (it grows in when the
    // event's milestones show).
    static EventPromotionView& Build(engine::Node& panel, UiBuilder& ui, ManagerSingletons& context);

    // The timer's text for a time left.
    static std::string TimerText(const ManagerSingletons& context, TimeSpan left);

    // Writes the title, the mode and the time left now.
    void Refresh();
    void OnEnable() override;
    void Update(const engine::FrameTime& time) override;

private:
    ManagerSingletons* _context = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _mode = nullptr;
    engine::Text* _timer = nullptr;
    double _nextRefresh = RefreshSeconds;
};
