#pragma once
// SHA-256 (FIPS 180-4) of bytes or of a file, as 64 lower-case hex digits: the checksum a
// catalogue may give for a pack archive, checked before the archive is unpacked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest as hex; the object is spent afterwards.
    std::string FinishHex();

    static std::string Hex(std::string_view bytes);
    // Reads the file in blocks (never whole into memory); nullopt when it cannot be read.
    static std::optional<std::string> FileHex(const std::string& path);
    // 64 hex digits (either case).
    static bool IsHexDigest(std::string_view text);

private:
    void Block(const unsigned char* block);
    uint32_t _state[8];
    unsigned char _buffer[64];
    size_t _buffered = 0;
    uint64_t _length = 0;
};

} // namespace engine
