/*
 * Loads packs as coroutines that the scheduler drives, one per load, and installs their archives
 * in the data folder. A web address is downloaded to a zip in the cache, compared with its hash if
 * one is given, and unpacked; a built-in address is first checked in place and only unpacked when
 * that check fails. Both ways end in UnzipAndCleanup, which builds the folder beside its target
 * and swaps it in by renaming. The manager keeps a handle to each routine it starts, so that its
 * destructor can stop those still running.
 */
#include "packs/PackManager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <filesystem>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sha256.h"
#include "engine/WebClient.h"
#include "engine/ZipArchive.h"
#include "packs/DataFolder.h"
#include "packs/PackRules.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

constexpr const char* Tag = "PackManager";

// Hex digests may come in either case, so "AB12" equals "ab12". The casts matter: std::tolower is
// undefined for the negative values a plain char can hold.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Uses the error_code overload, so a failed move comes back as false instead of as an exception
// and the caller can undo its earlier steps.
bool Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// Cancels the request when the routine's frame goes away before it finished (the routine was
// stopped from outside, or its owner is gone).
struct RequestGuard {
    std::shared_ptr<engine::WebRequest> Request;
    // Destroying a suspended coroutine destroys its locals, which is how stopping the routine
    // reaches the transfer. After a normal finish the routine has already reset Request, and
    // nothing happens here.
    ~RequestGuard() {
        if (Request && !Request->IsDone()) Request->Cancel();
    }
};

} // namespace

// --- PackManager ---------------------------------------------------------------------------

PackManager::PackManager(engine::WebClient& web, engine::RoutineScheduler& scheduler, PackManagerSettings settings)
    : _web(web), _scheduler(scheduler), _settings(std::move(settings)) {}

// The routines are member coroutines that use this object's settings and event, so none may resume
// after it is gone.
PackManager::~PackManager() {
    for (auto& routine : _running) routine.Stop();
}

// Finished handles stay in the list until the next Start removes them, so the list's size alone
// would count too many.
size_t PackManager::RunningCount() const {
    return static_cast<size_t>(std::count_if(_running.begin(), _running.end(),
                                             [](const engine::RoutineHandle& h) { return h.IsRunning(); }));
}

PackLoadHandle PackManager::Start(engine::Routine routine) {
    // Dropping finished handles here keeps the list from growing with every load over the
    // manager's life.
    _running.erase(std::remove_if(_running.begin(), _running.end(),
                                  [](const engine::RoutineHandle& h) { return !h.IsRunning(); }),
                   _running.end());
    engine::RoutineHandle handle = _scheduler.Start(std::move(routine), _alive);
    _running.push_back(handle);
    return PackLoadHandle(handle);
}

PackLoadHandle PackManager::LoadPackZip(const std::string& idPack, const std::string& path, PackLoadCallbacks callbacks,
                                        const std::string& sha256) {
    if (DataFolder::IsFileUrl(path))
        return Start(BuiltInRoutine(idPack, path, std::make_shared<PackLoadCallbacks>(std::move(callbacks))));
    return LoadPack(idPack, path, std::move(callbacks), sha256);
}

// A refusal runs OnFailure before this call returns, and the returned handle is then empty. A
// caller must therefore have its own state ready before calling.
PackLoadHandle PackManager::LoadPack(const std::string& packId, const std::string& url, PackLoadCallbacks callbacks,
                                     const std::string& sha256) {
    if (!DataFolder::IsValidPackId(packId) || !DataFolder::IsWebUrl(url)) {
        engine::Log::Error(Tag, "refused to download pack \"" + packId + "\" from \"" + url +
                                    "\": the id is not a plain name or the address is not http/https");
        if (callbacks.OnFailure) callbacks.OnFailure(PackLoadError::BadPack);
        return {};
    }
    // Has to come before the next statement, which moves the callbacks into shared storage for the
    // routine.
    if (callbacks.OnStarted) callbacks.OnStarted();
    return Start(DownloadRoutine(packId, url, sha256, std::make_shared<PackLoadCallbacks>(std::move(callbacks))));
}

bool PackManager::RestoreBuiltIn(const std::string& packId, const std::string& path) {
    if (!DataFolder::IsValidPackId(packId)) return false;
    // CheckInstalled reads the levels file and looks up picture sizes but decodes no picture,
    // which keeps this test cheap for an intact pack.
    if (Exists(packId) && PackRules::CheckInstalled(packId).Ok()) return true;
    // The pack's folder is missing or damaged: it is unpacked again from the application's own
    // archive ("file/{name}"), through the same checks as a download.
    const std::string name = path.substr(path.find('/') == std::string::npos ? path.size() : path.find('/') + 1);
    // The name is everything after the first slash: "file/a.zip" gives "a.zip", and a path without
    // a slash gives an empty name.
    if (!Files::IsPlainFileName(name)) {
        engine::Log::Error(Tag, "built-in pack \"" + packId + "\" has no archive name in \"" + path + "\"");
        return false;
    }
    auto bytes = DataFolder::ReadBuiltIn(name);
    if (!bytes) {
        engine::Log::Error(Tag, "built-in pack \"" + packId + "\" has no archive " + name);
        return false;
    }
    const std::string zipPath = DataFolder::DownloadZipPath(packId);
    // The archive is copied to the same zip path a download uses, because UnzipAndCleanup works on
    // a file and deletes it afterwards. The built-in original is left alone.
    if (!Files::MakeDirs(DataFolder::Cache()) || !Files::WriteFileAtomic(zipPath, *bytes)) {
        Files::RemoveAll(zipPath);
        engine::Log::Error(Tag, "cannot copy the built-in archive of \"" + packId + "\"");
        return false;
    }
    engine::Log::Write(Tag, "built-in pack \"" + packId + "\" unpacked again");
    return UnzipAndCleanup(zipPath, packId, _settings.Unpack) == PackUnpackResult::Ok;
}

// The parameters are values, not references, because the coroutine frame must keep them across the
// wait, when the caller's strings may be gone. The same holds for DownloadRoutine.
engine::Routine PackManager::BuiltInRoutine(std::string packId, std::string path,
                                            std::shared_ptr<PackLoadCallbacks> callbacks) {
    // The restore runs in one piece without suspending, and its result is held back until after
    // the wait, so failure is delayed just as success is.
    const bool restored = RestoreBuiltIn(packId, path);
    co_await engine::WaitRealSeconds(_settings.SuccessDelaySeconds);
    if (!restored) {
        if (callbacks->OnFailure) callbacks->OnFailure(PackLoadError::BadArchive);
        co_return;
    }
    if (callbacks->OnSuccess) callbacks->OnSuccess();
}

engine::Routine PackManager::DownloadRoutine(std::string packId, std::string url, std::string sha256,
                                             std::shared_ptr<PackLoadCallbacks> callbacks) {
    struct Outcome {
        bool Done = false;
        engine::WebResult Result;
    };
    // Shared with the completion callback, which may outlive this frame if the routine is stopped;
    // its writes then still land in live memory.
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

    // The routine polls once per frame instead of being resumed by the web client, so the
    // callbacks below run from the scheduler. Result is stored before Done is set, so it is
    // complete when the loop ends.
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
        // Any failure to write the local file is reported as DiskFull, whatever its cause; all
        // other transfer failures become Network.
        fail(result.Kind == engine::WebResultKind::FileError ? PackLoadError::DiskFull : PackLoadError::Network);
        co_return;
    }

    if (!sha256.empty()) {
        // Checked before the archive is opened: over plain http it may have been changed on
        // its way.
        const std::optional<std::string> actual = engine::Sha256::FileHex(zipPath);
        // A file that cannot be hashed counts as a mismatch, so a failed read never lets an
        // unchecked archive through.
        if (!actual || !EqualsIgnoringCase(*actual, sha256)) {
            engine::Log::Error(Tag, "download of pack \"" + packId + "\" refused: its SHA-256 is " +
                                        actual.value_or("unreadable") + ", the catalogue gives " + sha256);
            Files::RemoveAll(zipPath);
            fail(PackLoadError::BadArchive);
            co_return;
        }
    }
    std::string error;
    // None of these branches deletes the zip, because UnzipAndCleanup has removed it whatever its
    // result.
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
    // Raised before the wait: if the load is stopped during the delay, OnSuccess is lost, but the
    // pack stays installed and listeners have already heard of it.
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
    // Asked before the deletion, since afterwards the answer would be lost. symlink_status does
    // not follow links, so even a link with a missing target counts as existing.
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    // remove_all deletes a link itself, never what it points to.
    Files::RemoveAll(path);
    Files::RemoveAll(DataFolder::UnpackTempPath(packId));
    return existed;
}

PackUnpackResult PackManager::UnzipAndCleanup(const std::string& pathZip, const std::string& folderName,
                                              const PackUnpackOptions& options, std::string* error) {
    // The image cache's folder is let through by its exact name; any other name has to pass as a
    // pack id before it becomes part of a path.
    const bool iconCache = folderName == DataFolder::LocalCacheFolderName;
    if (!iconCache && !DataFolder::IsValidPackId(folderName)) {
        Files::RemoveAll(pathZip);
        if (error) *error = "\"" + folderName + "\" is not a valid pack id";
        engine::Log::Error(Tag, "refused to unpack into \"" + folderName + "\": not a valid pack id");
        return PackUnpackResult::BadArchive;
    }
    // The target, staging and set-aside folders are siblings under one root, so the moves at the
    // end are plain renames and need no copying.
    const std::string root = DataFolder::Root();
    const std::string target = Files::JoinPath(root, folderName);
    const std::string temp = Files::JoinPath(root, ".unpack-" + folderName);
    const std::string old = Files::JoinPath(root, ".old-" + folderName);

    // Common exit for failures after the name check. It clears the staging folder and the zip but
    // leaves the target alone, so an installed pack survives a failed update.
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
    // The cheap rules first, before anything is written or decoded: the entry list, then (for
    // a pack) the levels file and the pictures' presence, read from the archive itself.
    PackRules::Report rules;
    PackRules::CheckEntries(*entries, rules, options.MaxEntries, options.MaxUnpackedBytes);
    // The levels are read only once the entry list has passed, because reading them means
    // unpacking an entry.
    if (rules.Ok() && options.RequireLevels) PackRules::CheckLevels(*PackRules::ArchiveSource(*archive, *entries), rules);
    if (!rules.Ok()) return fail(PackUnpackResult::BadArchive, rules.First());
    uint64_t declaredBytes = 0;
    for (const engine::ZipArchive::EntryInfo& entry : *entries)
        declaredBytes = entry.Size > UINT64_MAX - declaredBytes ? UINT64_MAX : declaredBytes + entry.Size;
    // The sizes summed so far are only what the archive declares. The same limit is therefore also
    // given to the reader, which handles the actual data.
    archive->SetMaxEntrySize(options.MaxUnpackedBytes);
    archive->SetMaxTotalSize(options.MaxUnpackedBytes);

    std::error_code ec;
    const fs::space_info space = fs::space(root, ec);
    // If the free space cannot be queried, the check is skipped and a full disk shows up as a
    // failed extraction instead. With 40 MB free and 50 MB declared, it stops here before writing.
    if (!ec && space.available < declaredBytes)
        return fail(PackUnpackResult::IoError, "not enough free space (" + std::to_string(space.available) + " bytes)");

    // The staging folder is synced once as a whole before it moves into place.
    if (!archive->ExtractAll(temp, &why, {}, Files::Sync::Later)) {
        // A damaged entry or a failed write: only the entries' own reading tells them apart.
        for (const engine::ZipArchive::EntryInfo& entry : *entries) {
            if (entry.Kind == engine::ZipArchive::EntryKind::Folder) continue;
            std::string readError;
            // The first entry that cannot be read puts the blame on the archive. If all of them
            // read well, the writing must have failed, and the result is IoError.
            if (!archive->ReadEntry(entry.Name, &readError)) return fail(PackUnpackResult::BadArchive, readError);
        }
        return fail(PackUnpackResult::IoError, why);
    }
    // The pictures are decoded from the unpacked files, so the archive is read only once.
    if (options.RequireLevels) {
        PackRules::CheckPictures(*PackRules::FolderSource(temp), rules);
        if (!rules.Ok()) return fail(PackUnpackResult::BadArchive, rules.First());
    }
    // Syncing comes before the renames so that the final name is not given to files whose contents
    // have not yet been flushed.
    if (!Files::SyncTree(temp)) return fail(PackUnpackResult::IoError, "cannot sync the unpacked folder");

    // Into place: the old folder steps aside, the new one moves in, then the old one goes.
    Files::RemoveAll(old);
    const bool hadOld = fs::exists(fs::symlink_status(target, ec));
    if (hadOld && !Rename(target, old)) return fail(PackUnpackResult::IoError, "cannot move the old folder aside");
    if (!Rename(temp, target)) {
        // Puts the previous folder back, so a failed swap leaves the earlier pack usable. On a
        // first install there is nothing to restore.
        if (hadOld) Rename(old, target);
        return fail(PackUnpackResult::IoError, "cannot move the unpacked folder into place");
    }
    Files::RemoveAll(old);
    Files::RemoveAll(pathZip);
    return PackUnpackResult::Ok;
}
