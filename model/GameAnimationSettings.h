#pragma once
// Timings of the coin fly-in and the cars mode, in seconds.

struct GameAnimationSettings {
    float delayCoinAnimation = 0.2f;
    float delayCoinsGather = 0.15f;
    float durationCoinAppear = 0.1f;
    float durationCar = 1.0f;
};
