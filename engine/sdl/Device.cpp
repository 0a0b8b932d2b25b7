/*
 * Answers questions about the device through SDL and the environment, and opens URLs. Language,
 * screen size and density come from a stored override if there is one, else from the system, else
 * from a fixed value. The overrides and the list of opened URLs sit in one static object that all
 * callers share.
 */
#include "engine/Device.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/Log.h"

namespace engine {
namespace {
// An empty optional, or a dpi of 0, means "not overridden".
struct Overrides {
    std::optional<std::string> language;
    std::optional<Vec2> screen;
    float dpi = 0;
    std::optional<SafeArea> insets;
    bool recordOnly = false;
    std::vector<std::string> opened;
};
Overrides& State() {
    static Overrides o;
    return o;
}

// "de_DE.UTF-8" gives "de"; a null pointer, "C" and "C.UTF-8" give an empty string, which makes
// SystemLanguage try its next source.
std::string TwoLetters(const char* locale) {
    if (!locale) return {};
    std::string code;
    for (int i = 0; i < 2 && locale[i]; ++i) code += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
    if (code.size() != 2 || !std::isalpha(static_cast<unsigned char>(code[0])) ||
        !std::isalpha(static_cast<unsigned char>(code[1])))
        return {};
    return code;
}
} // namespace

std::string Device::SystemLanguage() {
    if (State().language) return *State().language;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code = TwoLetters(locales[0].language);
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    // The order follows POSIX: LC_ALL outranks LC_MESSAGES, which outranks LANG.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string code = TwoLetters(std::getenv(var));
        if (!code.empty() && code != "c") return code;
    }
    return "en";
}

std::string Device::OperatingSystem() { return SDL_GetPlatform(); }

std::string Device::Model() {
    const char* model = std::getenv("GLIMMO_DEVICE_MODEL");
    return model ? model : std::string("Desktop");
}

Vec2 Device::ScreenSize() {
    if (State().screen) return *State().screen;
    SDL_DisplayMode mode;
    // SDL can tell the display mode only once its video part has been started.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0)
        return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
    return {1080, 1920};
}

float Device::Density() {
    if (State().dpi > 0) return State().dpi;
    float ddpi = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 160;
}

SafeArea Device::Insets() { return State().insets.value_or(SafeArea{}); }

void Device::OverrideLanguage(std::string code) { State().language = std::move(code); }
// A dpi of 0 replaces the size but leaves Density() to ask the system.
void Device::OverrideScreen(Vec2 size, float dpi) {
    State().screen = size;
    State().dpi = dpi;
}
void Device::OverrideInsets(SafeArea insets) { State().insets = insets; }
// Also empties the list of opened URLs; recordOnly has its own setter and keeps its value.
void Device::ClearOverrides() {
    auto& s = State();
    s.language.reset();
    s.screen.reset();
    s.dpi = 0;
    s.insets.reset();
    s.opened.clear();
}

bool Device::OpenUrl(const std::string& url) {
    // Recorded before the attempt, so the list also holds URLs that SDL failed to open.
    State().opened.push_back(url);
    Log::Write("Device", "open " + url);
    if (State().recordOnly) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

void Device::SetRecordOnly(bool recordOnly) { State().recordOnly = recordOnly; }
// Refers to the live list: later OpenUrl calls add to it and ClearOverrides empties it, so copy it
// to keep a snapshot.
const std::vector<std::string>& Device::OpenedUrls() { return State().opened; }

} // namespace engine
