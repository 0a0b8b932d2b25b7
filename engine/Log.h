#pragma once
// Tagged log: every line reads "[Tag] message". It is on in development builds and can be
// switched at run time (the remote debug switch does that).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    static void Write(std::string_view tag, std::string_view message);
    static void Error(std::string_view tag, std::string_view message);
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Tests capture lines here; null restores stderr.
    static void SetSink(std::function<void(const std::string&)> sink);
};

} // namespace engine
