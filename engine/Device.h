#pragma once
// What the game may ask about the device, and opening addresses. Values can be overridden
// (tests, the settings file) so runs are repeatable.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct SafeArea {
    float Left = 0, Bottom = 0, Right = 0, Top = 0; // insets in output pixels
};

class Device {
public:
    // Two-letter code of the system's preferred language ("en", "ru", ...).
    static std::string SystemLanguage();
    static std::string OperatingSystem();
    static std::string Model();
    static Vec2 ScreenSize();
    static float Density(); // dots per inch
    static SafeArea Insets();

    static void OverrideLanguage(std::string code);
    static void OverrideScreen(Vec2 size, float dpi);
    static void OverrideInsets(SafeArea insets);
    static void ClearOverrides();

    // Opens a web page, store page or mail composer; headless runs only record the address.
    static bool OpenUrl(const std::string& url);
    static void SetRecordOnly(bool recordOnly);
    static const std::vector<std::string>& OpenedUrls();
};

} // namespace engine
