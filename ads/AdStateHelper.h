#pragma once
// The last can-show answer of each placement, refreshed by a poll every second of real time,
// with a notification when a placement can show and when its answer changes.
#include <array>
#include <functional>
#include <string>

#include "ads/Ad.h"
#include "engine/Event.h"

class AdStateHelper {
public:
    explicit AdStateHelper(std::function<bool(const Advertisement&)> rule) : _rule(std::move(rule)) {}

    // Advances the poll by the frame's real seconds; polls when a whole second has passed.
    void Tick(double seconds);
    void Poll();
    // The placement's last answer.
    bool CanShow(const Advertisement& ad) const;
    // Forgets the placement's answer until the next poll (a show just used its ad).
    void Reset(const Advertisement& ad);

    engine::Event<const Advertisement&> OnCanShow;
    engine::Event<const Advertisement&, bool> OnCanShowChanged;

private:
    static size_t IndexOf(const Advertisement& ad);
    std::function<bool(const Advertisement&)> _rule;
    std::array<bool, Ad::AllAdverts.size()> _answers{};
    double _sincePoll = 0;
};
