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

// PNG chunk checksums recomputed, so mutated bytes get past the checksum check into the
// decoder.
inline uint32_t Crc32(const unsigned char* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline std::string WithFixedCrcs(std::string_view bytes) {
    std::string out(bytes);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    size_t pos = 8;
    while (pos + 12 <= out.size()) {
        const uint32_t length = (uint32_t(p[pos]) << 24) | (uint32_t(p[pos + 1]) << 16) |
                                (uint32_t(p[pos + 2]) << 8) | uint32_t(p[pos + 3]);
        if (length > out.size() - pos - 12) break;
        const uint32_t crc = Crc32(p + pos + 4, length + 4);
        for (int i = 0; i < 4; ++i) p[pos + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        pos += 12 + length;
    }
    return out;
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
