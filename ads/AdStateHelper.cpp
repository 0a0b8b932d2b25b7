/*
 * Runs the can-show rule over every placement about once a second, keeps the answers by index in
 * AllAdverts and raises events from them. CanShow reads the stored answer and does not run the
 * rule.
 */
#include "ads/AdStateHelper.h"

size_t AdStateHelper::IndexOf(const Advertisement& ad) {
    for (size_t i = 0; i < Ad::AllAdverts.size(); ++i)
        if (std::string(Ad::AllAdverts[i].Placement) == ad.Placement) return i;
    return Ad::AllAdverts.size();
}

void AdStateHelper::Tick(double seconds) {
    _sincePoll += seconds;
    if (_sincePoll < 1.0) return;
    // Extra time is dropped: a frame of 2.5 seconds gives one poll, not two.
    _sincePoll = 0;
    Poll();
}

void AdStateHelper::Poll() {
    for (size_t i = 0; i < Ad::AllAdverts.size(); ++i) {
        const Advertisement& ad = Ad::AllAdverts[i];
        const bool answer = _rule && _rule(ad);
        const bool changed = answer != _answers[i];
        _answers[i] = answer;
        if (changed) OnCanShowChanged.Invoke(ad, answer);
        if (answer) OnCanShow.Invoke(ad);
    }
}

bool AdStateHelper::CanShow(const Advertisement& ad) const {
    const size_t i = IndexOf(ad);
    return i < _answers.size() && _answers[i];
}

void AdStateHelper::Reset(const Advertisement& ad) {
    const size_t i = IndexOf(ad);
    // No event is raised here; if the next poll answers yes, that counts as a change from false.
    if (i < _answers.size()) _answers[i] = false;
}
