#pragma once
// Settings of the whole run, applied when the main scene comes up: the screen never dims,
// the game aims at 45 frames a second, and only one finger is tracked.
#include "ui/SceneSingleton.h"

class GlobalSettings : public SceneSingleton<GlobalSettings> {
public:
    int TargetFrameRate = 45;
    bool ScreenNeverSleeps = true;
    bool MultiTouch = false;

    // Applies the settings to the running engine; later calls do nothing.
    void Apply();
    bool Applied() const { return _applied; }

private:
    bool _applied = false;
};
