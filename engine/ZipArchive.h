#pragma once
// Read-only ZIP archives (packs and content bundles), from a file or from bytes in memory.
// Archives come from outside, so every read is capped and extraction refuses any entry whose
// name could land outside the target folder, and any symbolic-link entry. Everything known
// about an entry comes from libzip's reading of the central directory; callers never parse
// the archive's bytes themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Files.h"

namespace engine {

class ZipArchive {
public:
    static constexpr uint64_t DefaultMaxEntrySize = 256ull << 20;  // 256 MiB
    static constexpr uint64_t DefaultMaxTotalSize = 1024ull << 20; // 1 GiB, for ExtractAll

    // nullptr and a reason in *error when the file or bytes are not a readable ZIP archive.
    static std::unique_ptr<ZipArchive> OpenFile(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<ZipArchive> OpenMemory(std::string bytes, std::string* error = nullptr);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Entry names in archive order; folder entries end with '/'.
    std::vector<std::string> EntryNames() const;

    // What an entry is, from the attributes its archive records and its name. An entry made
    // on Unix or macOS keeps its file's st_mode in the upper 16 bits of the external
    // attributes; the symbolic-link type there makes it a Link whatever its name (its bytes
    // are the link's target). Otherwise a name ending in '/' is a Folder and any other entry
    // a File; attributes recorded by other systems (MS-DOS, NTFS, ...) cannot mark a link.
    enum class EntryKind { File, Folder, Link };
    struct EntryInfo {
        std::string Name;
        EntryKind Kind = EntryKind::File;
        uint64_t Size = 0; // uncompressed, as the central directory declares it
    };
    // Every entry in archive order, or nullopt and a reason when an entry has no name, no
    // declared size or no attributes. Sizes are the declared ones and are not held against
    // the caps here; ReadEntry and ExtractAll do that.
    std::optional<std::vector<EntryInfo>> Entries(std::string* error = nullptr) const;

    // The bytes of one entry, or nullopt (and a reason) when it is missing, larger than the
    // entry cap, damaged (bad checksum, bad data) or not the size its header declares.
    std::optional<std::string> ReadEntry(const std::string& name, std::string* error = nullptr) const;

    // Writes every entry under targetDir (created when missing). Before anything is written
    // the whole archive is checked: it is refused when any entry is a Link (see Entries), its
    // name is unsafe (see IsSafeEntryName), would resolve outside targetDir (also through a
    // symbolic link already in targetDir), or an entry or the sum of entries is over its cap.
    // Folder entries become folders; files are written through a temporary file and renamed,
    // so nothing extracted is ever a link.
    // progress, when given, runs with 0 first, then with the share of bytes written, and 1 on
    // success. A read or write failure part-way leaves the entries written so far.
    // With Files::Sync::Later the files are not synced one by one: for a staging folder that
    // the caller makes durable with Files::SyncTree before moving it into place.
    bool ExtractAll(const std::string& targetDir, std::string* error = nullptr,
                    std::function<void(float)> progress = {}, Files::Sync sync = Files::Sync::Now) const;

    // A relative path of plain parts: not empty, no leading '/', no '\\', no ':' (drive letters
    // and similar), no NUL, no empty, "." or ".." part; one trailing '/' marks a folder.
    static bool IsSafeEntryName(std::string_view name);

    void SetMaxEntrySize(uint64_t bytes);
    void SetMaxTotalSize(uint64_t bytes);

private:
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
