// Feeds arbitrary text to the settings-file reader: it must never crash; a refused file must
// say why and keep the defaults, and an accepted one must hold positive time-outs.
#include "FuzzSupport.h"
#include "config/AppSettings.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    AppSettings settings;
    std::string error;
    const bool loaded = settings.LoadText(std::string(fuzz::Text(data, size)), &error);
    if (!loaded) {
        const AppSettings defaults;
        if (error.empty() || settings.ContentServerUrl != defaults.ContentServerUrl ||
            settings.WebTimeoutSeconds != defaults.WebTimeoutSeconds || !settings.RemoteOverrides.empty() ||
            !settings.Extra.empty())
            std::abort();
        return 0;
    }
    if (!(settings.WebTimeoutSeconds > 0) || !(settings.ServiceWaitSeconds >= 0)) std::abort();
    return 0;
}
