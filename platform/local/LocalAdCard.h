#pragma once
// The full-screen card of the ad stand-in, drawn over everything on the canvas: a title that
// names the format and placement, a countdown, then a close button. A rewarded card also has a
// close button while it counts down; closing it then forfeits the reward. The card can run a
// scripted viewer (watch to the end, close at once) or wait for a person's tap.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {
class Button;
class Text;
}

class LocalAdCard : public engine::Component {
public:
    enum class Viewer { Person, WatchToEnd, CloseAtOnce };

    // Builds the card under the canvas as "Ads/Card"; closed(watched) runs once when it goes.
    // clicked runs for each tap on the card's "Visit" button.
    static LocalAdCard& Open(engine::Node& canvas, bool rewarded, const std::string& placement, double seconds,
                             Viewer viewer, std::function<void(bool watched)> closed,
                             std::function<void()> clicked = {});

    void Update(const engine::FrameTime& time) override;
    // The close button's action: ends the card (watched only when the countdown had ended).
    void Close();
    // Takes the card away without an answer (the provider crashed).
    void Vanish();
    bool Watched() const { return _left <= 0; }

private:
    void Refresh();

    bool _rewarded = false;
    double _left = 0;
    Viewer _viewer = Viewer::Person;
    bool _closed = false;
    std::function<void(bool)> _onClosed;
    engine::Text* _countdown = nullptr;
    engine::Node* _close = nullptr;
};
