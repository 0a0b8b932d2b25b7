#pragma once
// Collects the engine's log lines for the life of the object (the log is switched on meanwhile).
#include <string>
#include <vector>

#include "engine/Log.h"

namespace glimmo_test {

class LogCapture {
public:
    LogCapture() {
        _wasEnabled = engine::Log::Enabled();
        engine::Log::SetEnabled(true);
        engine::Log::SetSink([this](const std::string& line) { Lines.push_back(line); });
    }
    ~LogCapture() {
        engine::Log::SetSink(nullptr);
        engine::Log::SetEnabled(_wasEnabled);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool Contains(const std::string& part) const {
        for (const auto& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;

private:
    bool _wasEnabled = true;
};

} // namespace glimmo_test
