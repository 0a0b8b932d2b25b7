/*
 * Saves cover bytes either on the calling thread or through one worker fed by a single waiting
 * slot. Queue fills _waiting; Work moves the job out, records its path in _writing and produces
 * and writes the bytes without holding the lock. _mutex guards that state, and _changed wakes both
 * the worker and the callers waiting for it. Before the calling thread reads, writes or deletes a
 * cover file it calls Drain or Settle for that path, so it does not cross a background write.
 */
#include "persistence/GameSaveState.h"

#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "GameSaveState";
}

std::string GameSaveConst::SaveFolderPictureState(const std::string& dataDir) {
    return engine::Files::JoinPath(dataDir, FolderName);
}

std::string GameSaveConst::GetPackStateFileName(const std::string& packId, const std::string& langKey) {
    return std::string(FilePrefix) + "_" + langKey + "_" + packId;
}

std::string GameSaveConst::GetPictureStatePath(const std::string& packId, const std::string& langKey,
                                               const std::string& dataDir) {
    // The parts are checked singly and then as the joined name; callers take an empty path as a
    // refusal.
    if (!engine::Files::IsPlainFileName(packId) || !engine::Files::IsPlainFileName(langKey)) return {};
    const std::string name = GetPackStateFileName(packId, langKey);
    if (!engine::Files::IsPlainFileName(name)) return {};
    return engine::Files::JoinPath(SaveFolderPictureState(dataDir), name);
}

GameSaveState::GameSaveState(SaveManager& saves, std::string dataDir) : _saves(saves), _dataDir(std::move(dataDir)) {}

GameSaveState::~GameSaveState() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        _stop = true;
    }
    _changed.notify_all();
    // The thread exists only if something was queued.
    if (_worker.joinable()) _worker.join();
}

bool GameSaveState::WriteState(const std::string& path, const std::string& bytes) const {
    const std::string folder = GameSaveConst::SaveFolderPictureState(_dataDir);
    return engine::Files::MakeDirs(folder) && engine::Files::WriteFileAtomic(path, bytes);
}

void GameSaveState::SavePictureInBackground(const std::string& packId, std::function<std::string()> stateBytes) {
    if (packId.empty() || !stateBytes) return;
    // The path is fixed now, so a language change before the worker runs does not redirect the
    // save.
    const std::string path = PicturePath(packId);
    if (path.empty()) return;
    Queue(path, std::move(stateBytes));
}

void GameSaveState::Queue(const std::string& path, std::function<std::string()> stateBytes) {
    {
        std::lock_guard lock(_mutex);
        _waiting = Job{path, std::move(stateBytes)};
        // Started with the first job and under the lock, so two callers cannot both create the
        // thread.
        if (!_worker.joinable()) _worker = std::thread([this] { Work(); });
    }
    // Callers of Settle, Drain and FlushBackgroundSaves sleep on the same condition, so waking
    // just one thread might miss the worker.
    _changed.notify_all();
}

void GameSaveState::Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _stop || _waiting.has_value(); });
        // A job still waiting at shutdown is taken first; the loop ends on a later pass, when the
        // slot is empty.
        if (!_waiting) return; // stopping with nothing left to write
        Job job = std::move(*_waiting);
        _waiting.reset();
        // Recorded before the lock is released, so a job is at no moment seen as neither waiting
        // nor being written; otherwise Drain could return too early.
        _writing = job.Path;
        lock.unlock();
        const std::string bytes = job.Bytes();
        // Nothing to write is not a failure: the level has no cover yet.
        if (!bytes.empty() && !WriteState(job.Path, bytes))
            engine::Log::Error(Tag, "background save of " + job.Path + " failed; the previous cover state stays");
        lock.lock();
        _writing.clear();
        _changed.notify_all();
    }
}

// The waiting job is dropped because the caller is about to replace or delete the file. A write
// already running cannot be recalled, so it is waited for; one for another path does not hold the
// caller up.
void GameSaveState::Settle(const std::string& path) const {
    std::unique_lock lock(_mutex);
    if (_waiting && _waiting->Path == path) _waiting.reset();
    _changed.wait(lock, [&] { return _writing != path; });
}

// Unlike Settle, this keeps the waiting job, whose bytes the loader wants. Both places are tested
// because the job passes from one to the other.
void GameSaveState::Drain(const std::string& path) const {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return !(_waiting && _waiting->Path == path) && _writing != path; });
}

void GameSaveState::FlushBackgroundSaves() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_waiting && _writing.empty(); });
}

void GameSaveState::SetSources(std::function<std::string()> openSymbols, std::function<std::string()> drawState) {
    _openSymbols = std::move(openSymbols);
    _drawState = std::move(drawState);
}

std::string GameSaveState::PicturePath(const std::string& packId) const {
    return GameSaveConst::GetPictureStatePath(packId, _saves.CurrentLanguage(), _dataDir);
}

void GameSaveState::SetCoverSource(std::function<std::function<std::string()>()> cover) { _cover = std::move(cover); }

// With a cover source the file goes through the queue; without one both strings are fetched here
// and passed to the overload below, an unset source counting as empty.
bool GameSaveState::SaveGameStateFull(const std::string& packId) {
    if (_cover) {
        if (packId.empty()) return false;
        _saves.SetCharUseOrHandlerOpen(packId, _openSymbols ? _openSymbols() : std::string());
        const std::string path = PicturePath(packId);
        if (path.empty()) {
            engine::Log::Error(Tag, "pack id \"" + packId + "\" is not a plain name; the cover is not saved");
            return false;
        }
        std::function<std::string()> bytes = _cover();
        // Tested before Queue, so an empty function does not push out a save that is still
        // waiting.
        if (!bytes) {
            engine::Log::Error(Tag, "no cover state to save for " + packId);
            return false;
        }
        // Replaces a waiting background save of the file: this copy is newer.
        Queue(path, std::move(bytes));
        return true;
    }
    return SaveGameStateFull(packId, _openSymbols ? _openSymbols() : std::string(),
                             _drawState ? _drawState() : std::string());
}

bool GameSaveState::SaveGameStateFull(const std::string& packId, const std::string& openSymbols,
                                      const std::string& drawState) {
    if (packId.empty()) return false;
    _saves.SetCharUseOrHandlerOpen(packId, openSymbols);
    const std::string path = PicturePath(packId);
    if (path.empty()) {
        engine::Log::Error(Tag, "pack id \"" + packId + "\" is not a plain name; the cover is not saved");
        return false;
    }
    if (drawState.empty()) {
        // No cover to save (the picture was never set up): keep whatever file there is.
        engine::Log::Error(Tag, "no cover state to save for " + packId);
        return false;
    }
    // Without this an older background save could land after this write and replace it.
    Settle(path);
    if (!WriteState(path, drawState)) {
        engine::Log::Error(Tag, "cannot write " + path + "; the previous cover state stays");
        return false;
    }
    return true;
}

std::optional<std::string> GameSaveState::LoadPictureDrawState(const std::string& packId) const {
    if (packId.empty() || _saves.GetRemainderClicks(packId).empty()) return std::nullopt;
    const std::string path = PicturePath(packId);
    if (path.empty()) return std::nullopt;
    // A save of this file still on its way is the newest state: wait for it.
    Drain(path);
    if (!engine::Files::Exists(path) || engine::Files::IsDirectory(path)) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so an oversized file is not loaded into memory. The
    // error code comes first because size means nothing after a failure.
    if (ec || size > MaxStateFileSize) {
        engine::Log::Error(Tag, path + " is unreadable or too large; the level starts with a fresh cover");
        return std::nullopt;
    }
    auto bytes = engine::Files::ReadFile(path);
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes;
}

void GameSaveState::ClearPackState(const std::string& packId) {
    if (packId.empty()) return;
    const std::string path = PicturePath(packId);
    if (!path.empty()) {
        // The worker has to be done with this path before the delete, or it would create the file
        // again.
        Settle(path);
        if (!engine::Files::RemoveAll(path)) engine::Log::Error(Tag, "cannot delete " + path);
    }
    // Runs even when the file could not be deleted: with the tap state empty, LoadPictureDrawState
    // ignores whatever is left.
    _saves.SetRemainderClicks(packId, "", true);
    _saves.SetCharUseOrHandlerOpen(packId, "");
}
