#include "packs/PackManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/WebClient.h"
#include "engine/ZipArchive.h"
#include "model/LoadLevelsJson.h"
#include "packs/DataFolder.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

constexpr const char* Tag = "PackManager";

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
    // A pack may take minutes on a slow link: only a transfer that stops moving times out.
    options.TimeoutSeconds = 0;
    options.StallSeconds = _settings.TimeoutSeconds;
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
    auto archive = engine::ZipArchive::OpenFile(pathZip, &why);
    if (!archive) return fail(PackUnpackResult::BadArchive, why);
    const auto entries = archive->Entries(&why);
    if (!entries) return fail(PackUnpackResult::BadArchive, why);
    if (entries->size() > options.MaxEntries)
        return fail(PackUnpackResult::BadArchive, "holds " + std::to_string(entries->size()) + " entries, more than " +
                                                      std::to_string(options.MaxEntries));
    uint64_t declaredBytes = 0;
    for (const engine::ZipArchive::EntryInfo& entry : *entries) {
        if (entry.Kind == engine::ZipArchive::EntryKind::Link)
            return fail(PackUnpackResult::BadArchive, "the archive holds a symbolic link");
        // Saturates: hostile sizes must not wrap the sum back under the cap.
        declaredBytes = entry.Size > UINT64_MAX - declaredBytes ? UINT64_MAX : declaredBytes + entry.Size;
    }
    if (declaredBytes > options.MaxUnpackedBytes)
        return fail(PackUnpackResult::BadArchive, "the archive unpacks to " + std::to_string(declaredBytes) +
                                                      " bytes, more than " + std::to_string(options.MaxUnpackedBytes));
    for (const engine::ZipArchive::EntryInfo& entry : *entries)
        if (!engine::ZipArchive::IsSafeEntryName(entry.Name))
            return fail(PackUnpackResult::BadArchive, "unsafe entry name \"" + entry.Name + "\"");
    archive->SetMaxEntrySize(options.MaxUnpackedBytes);
    archive->SetMaxTotalSize(options.MaxUnpackedBytes);

    std::error_code ec;
    const fs::space_info space = fs::space(root, ec);
    if (!ec && space.available < declaredBytes)
        return fail(PackUnpackResult::IoError, "not enough free space (" + std::to_string(space.available) + " bytes)");

    // The staging folder is synced once as a whole before it moves into place.
    if (!archive->ExtractAll(temp, &why, {}, Files::Sync::Later)) {
        // A damaged entry or a failed write: only the entries' own reading tells them apart.
        for (const engine::ZipArchive::EntryInfo& entry : *entries) {
            if (entry.Kind == engine::ZipArchive::EntryKind::Folder) continue;
            std::string readError;
            if (!archive->ReadEntry(entry.Name, &readError)) return fail(PackUnpackResult::BadArchive, readError);
        }
        return fail(PackUnpackResult::IoError, why);
    }
    if (options.RequireLevels && !CheckLevels(temp, why)) return fail(PackUnpackResult::BadArchive, why);
    if (!Files::SyncTree(temp)) return fail(PackUnpackResult::IoError, "cannot sync the unpacked folder");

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
