#pragma once
// Reloads a full-screen ad with growing waits: 2^min(6, n) seconds after the n-th attempt in a
// row that did not end in a loaded ad (2, 4, ..., 64, 64 ...); a loaded ad resets the count.
// The waits run on the caller's clock (Tick with real seconds).
#include <functional>

#include "ads/AdTypes.h"

class PreloadHandler {
public:
    explicit PreloadHandler(std::function<void()> load) : _load(std::move(load)) {}

    // Tells the handler the provider's new state; answers the state the provider is in after
    // it (Loading when a delay was started).
    AdStates Call(AdStates state);
    // Advances the pending delay; runs the load when it ends.
    void Tick(double seconds);

    bool Pending() const { return _pending; }
    double Remaining() const { return _remaining; }
    int RetryCount() const { return _retry; }

    static constexpr double BaseAttemptTime = 2;
    static constexpr int MaxAttemptPow = 6;

private:
    std::function<void()> _load;
    int _retry = 0;
    bool _pending = false;
    double _remaining = 0;
};
