#include "packs/PackManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/WebClient.h"
#include "engine/ZipArchive.h"
#include "gameplay/LoadLevelsJson.h"
#include "packs/DataFolder.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

constexpr const char* Tag = "PackManager";

// --- the archive's central directory ------------------------------------------------------
// libzip does not tell which entries are symbolic links, so the central directory is read
// here: entry count, declared sizes and the Unix file type of every entry.

struct CentralDirectory {
    uint64_t Entries = 0;
    uint64_t DeclaredBytes = 0;
    bool HasLink = false;
};

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const unsigned char* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }

class FileReader {
public:
    explicit FileReader(const std::string& path) : _f(std::fopen(path.c_str(), "rb")) {
        if (_f && std::fseek(_f, 0, SEEK_END) == 0) _size = std::ftell(_f);
    }
    ~FileReader() {
        if (_f) std::fclose(_f);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    bool Ok() const { return _f && _size >= 0; }
    uint64_t Size() const { return static_cast<uint64_t>(_size); }
    bool Read(uint64_t offset, size_t count, std::vector<unsigned char>& out) {
        if (!Ok() || offset > Size() || count > Size() - offset) return false;
        out.resize(count);
        if (std::fseek(_f, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(out.data(), 1, count, _f) == count;
    }

private:
    std::FILE* _f;
    long _size = -1;
};

std::optional<CentralDirectory> ReadCentralDirectory(const std::string& path, uint64_t maxEntries, std::string& why) {
    FileReader file(path);
    if (!file.Ok()) {
        why = "cannot read the archive";
        return std::nullopt;
    }
    constexpr size_t EocdSize = 22;
    if (file.Size() < EocdSize) {
        why = "too short for a ZIP archive";
        return std::nullopt;
    }
    // The end record sits in the last 22 + 65535 bytes (its comment is at most 65535 bytes).
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(file.Size(), EocdSize + 65535));
    const uint64_t tailStart = file.Size() - tailSize;
    std::vector<unsigned char> tail;
    if (!file.Read(tailStart, tailSize, tail)) {
        why = "cannot read the archive";
        return std::nullopt;
    }
    size_t eocd = std::string::npos;
    for (size_t i = tailSize - EocdSize + 1; i-- > 0;) {
        if (Le32(&tail[i]) == 0x06054b50u) {
            eocd = i;
            break;
        }
    }
    if (eocd == std::string::npos) {
        why = "no end of central directory";
        return std::nullopt;
    }
    uint64_t entries = Le16(&tail[eocd + 10]);
    uint64_t cdSize = Le32(&tail[eocd + 12]);
    uint64_t cdOffset = Le32(&tail[eocd + 16]);
    if (entries == 0xffff || cdSize == 0xffffffffu || cdOffset == 0xffffffffu) {
        // ZIP64: the locator stands just before the end record.
        const uint64_t eocdAbs = tailStart + eocd;
        std::vector<unsigned char> loc, rec;
        if (eocdAbs < 20 || !file.Read(eocdAbs - 20, 20, loc) || Le32(loc.data()) != 0x07064b50u ||
            !file.Read(Le64(&loc[8]), 56, rec) || Le32(rec.data()) != 0x06064b50u) {
            why = "bad ZIP64 end record";
            return std::nullopt;
        }
        entries = Le64(&rec[32]);
        cdSize = Le64(&rec[40]);
        cdOffset = Le64(&rec[48]);
    }
    if (entries > maxEntries) {
        why = "holds " + std::to_string(entries) + " entries, more than " + std::to_string(maxEntries);
        return std::nullopt;
    }
    // Each header is at least 46 bytes and its names at most 3 * 65535.
    if (cdSize > entries * (46 + 3 * 65535ull) || cdOffset > file.Size() || cdSize > file.Size() - cdOffset) {
        why = "bad central directory size";
        return std::nullopt;
    }
    std::vector<unsigned char> cd;
    if (!file.Read(cdOffset, static_cast<size_t>(cdSize), cd)) {
        why = "cannot read the central directory";
        return std::nullopt;
    }
    CentralDirectory result;
    size_t at = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        if (at + 46 > cd.size() || Le32(&cd[at]) != 0x02014b50u) {
            why = "damaged central directory";
            return std::nullopt;
        }
        const unsigned host = Le16(&cd[at + 4]) >> 8;
        uint64_t size = Le32(&cd[at + 24]);
        const size_t nameLength = Le16(&cd[at + 28]);
        const size_t extraLength = Le16(&cd[at + 30]);
        const size_t commentLength = Le16(&cd[at + 32]);
        const uint32_t external = Le32(&cd[at + 38]);
        const size_t next = at + 46 + nameLength + extraLength + commentLength;
        if (next > cd.size()) {
            why = "damaged central directory";
            return std::nullopt;
        }
        if (size == 0xffffffffu) {
            // The real size is in the ZIP64 extra field (id 1), first of its values.
            for (size_t e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
                const uint16_t id = Le16(&cd[e]);
                const uint16_t len = Le16(&cd[e + 2]);
                if (id == 1 && len >= 8 && e + 4 + 8 <= cd.size()) {
                    size = Le64(&cd[e + 4]);
                    break;
                }
                e += 4 + len;
            }
        }
        constexpr uint32_t TypeMask = 0170000, LinkType = 0120000;
        const bool unixAttributes = host == 3 || host == 19; // Unix, macOS
        if (unixAttributes && ((external >> 16) & TypeMask) == LinkType) result.HasLink = true;
        result.DeclaredBytes += size;
        at = next;
    }
    result.Entries = entries;
    return result;
}

// --- the levels file ----------------------------------------------------------------------

bool CheckLevels(const std::string& folder, std::string& why) {
    const std::string path = Files::JoinPath(folder, DataFolder::LevelsFileName);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
        why = "no levels.json at the archive's root";
        return false;
    }
    auto text = Files::ReadFile(path);
    LoadLevelsJson::PackData data;
    std::string error;
    if (!text || !LoadLevelsJson::ParsePackData(*text, &data, &error)) {
        why = "levels.json does not read as a levels file: " + error;
        return false;
    }
    if (data.levels.empty()) {
        why = "levels.json lists no levels";
        return false;
    }
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const auto& name = data.levels[i].name_card;
        if (name && !DataFolder::IsValidNameCard(*name)) {
            why = "level " + std::to_string(i) + " has the picture name \"" + *name + "\", which is not a plain name";
            return false;
        }
    }
    return true;
}

bool Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// Cancels the request when the routine's frame goes away before it finished (the routine was
// stopped from outside, or its owner is gone).
struct RequestGuard {
    std::shared_ptr<engine::WebRequest> Request;
    ~RequestGuard() {
        if (Request && !Request->IsDone()) Request->Cancel();
    }
};

} // namespace

// --- PackManager ---------------------------------------------------------------------------

PackManager::PackManager(engine::WebClient& web, engine::RoutineScheduler& scheduler, PackManagerSettings settings)
    : _web(web), _scheduler(scheduler), _settings(std::move(settings)) {}

PackManager::~PackManager() {
    for (auto& routine : _running) routine.Stop();
}

size_t PackManager::RunningCount() const {
    return static_cast<size_t>(std::count_if(_running.begin(), _running.end(),
                                             [](const engine::RoutineHandle& h) { return h.IsRunning(); }));
}

PackLoadHandle PackManager::Start(engine::Routine routine) {
    _running.erase(std::remove_if(_running.begin(), _running.end(),
                                  [](const engine::RoutineHandle& h) { return !h.IsRunning(); }),
                   _running.end());
    engine::RoutineHandle handle = _scheduler.Start(std::move(routine), _alive);
    _running.push_back(handle);
    return PackLoadHandle(handle);
}

PackLoadHandle PackManager::LoadPackZip(const std::string& idPack, const std::string& path, PackLoadCallbacks callbacks) {
    if (DataFolder::IsFileUrl(path))
        return Start(BuiltInRoutine(std::make_shared<PackLoadCallbacks>(std::move(callbacks))));
    return LoadPack(idPack, path, std::move(callbacks));
}

PackLoadHandle PackManager::LoadPack(const std::string& packId, const std::string& url, PackLoadCallbacks callbacks) {
    if (!DataFolder::IsValidPackId(packId) || !DataFolder::IsWebUrl(url)) {
        engine::Log::Error(Tag, "refused to download pack \"" + packId + "\" from \"" + url +
                                    "\": the id is not a plain name or the address is not http/https");
        if (callbacks.OnFailure) callbacks.OnFailure(PackLoadError::BadPack);
        return {};
    }
    if (callbacks.OnStarted) callbacks.OnStarted();
    return Start(DownloadRoutine(packId, url, std::make_shared<PackLoadCallbacks>(std::move(callbacks))));
}

engine::Routine PackManager::BuiltInRoutine(std::shared_ptr<PackLoadCallbacks> callbacks) {
    co_await engine::WaitRealSeconds(_settings.SuccessDelaySeconds);
    if (callbacks->OnSuccess) callbacks->OnSuccess();
}

engine::Routine PackManager::DownloadRoutine(std::string packId, std::string url,
                                             std::shared_ptr<PackLoadCallbacks> callbacks) {
    struct Outcome {
        bool Done = false;
        engine::WebResult Result;
    };
    auto outcome = std::make_shared<Outcome>();
    const std::string zipPath = DataFolder::DownloadZipPath(packId);
    auto fail = [&](PackLoadError error) {
        if (callbacks->OnFailure) callbacks->OnFailure(error);
    };
    if (!Files::MakeDirs(DataFolder::Cache())) {
        engine::Log::Error(Tag, "cannot create the cache folder " + DataFolder::Cache());
        fail(PackLoadError::DiskFull);
        co_return;
    }

    engine::WebRequestOptions options;
    options.TimeoutSeconds = _settings.TimeoutSeconds;
    options.ConnectTimeoutSeconds = _settings.ConnectTimeoutSeconds;
    options.MaxBytes = _settings.MaxArchiveBytes;
    options.CaCertificatesPem = _settings.CaCertificatesPem;
    RequestGuard guard{_web.GetToFile(
        url, zipPath,
        [outcome](const engine::WebResult& result) {
            outcome->Result = result;
            outcome->Done = true;
        },
        options)};

    while (!outcome->Done) {
        if (callbacks->OnProgress) callbacks->OnProgress(PackLoadProgress::From(guard.Request->Progress()));
        co_await engine::WaitFrames(1);
    }
    guard.Request.reset();

    const engine::WebResult& result = outcome->Result;
    if (result.Kind == engine::WebResultKind::Cancelled) co_return; // abandoned: nothing to report
    if (!result.Ok()) {
        engine::Log::Error(Tag, "download of pack \"" + packId + "\" failed (" + engine::ToString(result.Kind) +
                                    ", status " + std::to_string(result.Status) + "): " + result.Error);
        Files::RemoveAll(zipPath);
        fail(result.Kind == engine::WebResultKind::FileError ? PackLoadError::DiskFull : PackLoadError::Network);
        co_return;
    }

    std::string error;
    switch (UnzipAndCleanup(zipPath, packId, _settings.Unpack, &error)) {
    case PackUnpackResult::IoError:
        fail(PackLoadError::DiskFull);
        co_return;
    case PackUnpackResult::BadArchive:
        fail(PackLoadError::BadArchive);
        co_return;
    case PackUnpackResult::Ok:
        break;
    }
    if (callbacks->OnProgress) callbacks->OnProgress(PackLoadProgress::From(1.0f));
    engine::Log::Write(Tag, "pack \"" + packId + "\" downloaded and unpacked");
    OnLoadDone.Invoke(packId);
    co_await engine::WaitRealSeconds(_settings.SuccessDelaySeconds);
    if (callbacks->OnSuccess) callbacks->OnSuccess();
}

bool PackManager::Exists(std::string_view packId) {
    const std::string path = DataFolder::PackPath(packId);
    return !path.empty() && Files::IsDirectory(path);
}

bool PackManager::Remove(std::string_view packId) {
    const std::string path = DataFolder::PackPath(packId);
    if (path.empty()) {
        engine::Log::Error(Tag, "refused to remove pack \"" + std::string(packId) + "\": not a valid pack id");
        return false;
    }
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    // remove_all deletes a link itself, never what it points to.
    Files::RemoveAll(path);
    Files::RemoveAll(DataFolder::UnpackTempPath(packId));
    return existed;
}

PackUnpackResult PackManager::UnzipAndCleanup(const std::string& pathZip, const std::string& folderName,
                                              const PackUnpackOptions& options, std::string* error) {
    const bool iconCache = folderName == DataFolder::LocalCacheFolderName;
    if (!iconCache && !DataFolder::IsValidPackId(folderName)) {
        Files::RemoveAll(pathZip);
        if (error) *error = "\"" + folderName + "\" is not a valid pack id";
        engine::Log::Error(Tag, "refused to unpack into \"" + folderName + "\": not a valid pack id");
        return PackUnpackResult::BadArchive;
    }
    const std::string root = DataFolder::Root();
    const std::string target = Files::JoinPath(root, folderName);
    const std::string temp = Files::JoinPath(root, ".unpack-" + folderName);
    const std::string old = Files::JoinPath(root, ".old-" + folderName);

    auto fail = [&](PackUnpackResult kind, const std::string& why) {
        Files::RemoveAll(temp);
        Files::RemoveAll(pathZip);
        if (error) *error = why;
        engine::Log::Error(Tag, "unpacking \"" + folderName + "\" failed: " + why);
        return kind;
    };

    Files::RemoveAll(temp); // left over from an interrupted run
    if (!Files::MakeDirs(root)) return fail(PackUnpackResult::IoError, "cannot create the data folder");

    std::string why;
    auto directory = ReadCentralDirectory(pathZip, options.MaxEntries, why);
    if (!directory) return fail(PackUnpackResult::BadArchive, why);
    if (directory->HasLink) return fail(PackUnpackResult::BadArchive, "the archive holds a symbolic link");
    if (directory->DeclaredBytes > options.MaxUnpackedBytes)
        return fail(PackUnpackResult::BadArchive, "the archive unpacks to " + std::to_string(directory->DeclaredBytes) +
                                                      " bytes, more than " + std::to_string(options.MaxUnpackedBytes));

    auto archive = engine::ZipArchive::OpenFile(pathZip, &why);
    if (!archive) return fail(PackUnpackResult::BadArchive, why);
    const std::vector<std::string> names = archive->EntryNames();
    if (names.size() > options.MaxEntries)
        return fail(PackUnpackResult::BadArchive, "too many entries (" + std::to_string(names.size()) + ")");
    for (const std::string& name : names)
        if (!engine::ZipArchive::IsSafeEntryName(name))
            return fail(PackUnpackResult::BadArchive, "unsafe entry name \"" + name + "\"");
    archive->SetMaxEntrySize(options.MaxUnpackedBytes);
    archive->SetMaxTotalSize(options.MaxUnpackedBytes);

    std::error_code ec;
    const fs::space_info space = fs::space(root, ec);
    if (!ec && space.available < directory->DeclaredBytes)
        return fail(PackUnpackResult::IoError, "not enough free space (" + std::to_string(space.available) + " bytes)");

    if (!archive->ExtractAll(temp, &why)) {
        // A damaged entry or a failed write: only the entries' own reading tells them apart.
        for (const std::string& name : names) {
            if (!name.empty() && name.back() == '/') continue;
            std::string readError;
            if (!archive->ReadEntry(name, &readError)) return fail(PackUnpackResult::BadArchive, readError);
        }
        return fail(PackUnpackResult::IoError, why);
    }
    if (options.RequireLevels && !CheckLevels(temp, why)) return fail(PackUnpackResult::BadArchive, why);

    // Into place: the old folder steps aside, the new one moves in, then the old one goes.
    Files::RemoveAll(old);
    const bool hadOld = fs::exists(fs::symlink_status(target, ec));
    if (hadOld && !Rename(target, old)) return fail(PackUnpackResult::IoError, "cannot move the old folder aside");
    if (!Rename(temp, target)) {
        if (hadOld) Rename(old, target);
        return fail(PackUnpackResult::IoError, "cannot move the unpacked folder into place");
    }
    Files::RemoveAll(old);
    Files::RemoveAll(pathZip);
    return PackUnpackResult::Ok;
}
