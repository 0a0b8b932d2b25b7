#include "app/GlobalSettings.h"

#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"

void GlobalSettings::Apply() {
    if (_applied) return;
    _applied = true;
    // The engine's frame loop already runs at its fixed target and tracks a single pointer;
    // the desktop backends never dim the screen. A phone backend takes these values from here.
    if (TargetFrameRate != static_cast<int>(engine::Clock::TargetFps))
        engine::Log::Write("GlobalSettings", "target frame rate " + std::to_string(TargetFrameRate) +
                                                 " differs from the engine's fixed rate");
}
