/*
 * Counts down to the next load after a report of no ad.
 */
#include "ads/PreloadHandler.h"

#include <algorithm>
#include <cmath>

AdStates PreloadHandler::Call(AdStates state) {
    switch (state) {
    case AdStates::Loading: return state;
    case AdStates::Ready:
        _retry = 0;
        _pending = false;
        return state;
    case AdStates::Idle:
    case AdStates::NotReady:
        // A repeated report neither restarts the wait nor raises the attempt count.
        if (_pending) return AdStates::Loading;
        ++_retry;
        _pending = true;
        _remaining = std::pow(BaseAttemptTime, std::min(MaxAttemptPow, _retry));
        return AdStates::Loading;
    }
    return state;
}

void PreloadHandler::Tick(double seconds) {
    if (!_pending) return;
    _remaining -= seconds;
    if (_remaining > 0) return;
    // Cleared before the load, so a failure reported inside it can start the next wait.
    _pending = false;
    if (_load) _load();
}
