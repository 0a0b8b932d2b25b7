#pragma once
// Shared by the fuzz targets: silence the game log once, and a scratch folder that belongs to
// the running target (removed when the process exits normally).
#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fuzz {

inline void Quiet() {
    static const bool done = [] {
        engine::Log::SetSink([](const std::string&) {});
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)done;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder under the system temp folder, named after the target and the process id.
class ScratchDir {
public:
    explicit ScratchDir(const char* name) {
        _path = std::filesystem::temp_directory_path() /
                (std::string("glimmo_fuzz_") + name + "_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
        std::filesystem::create_directories(_path, ec);
        if (ec) std::abort();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace fuzz
