#pragma once
// File helpers and the game's folders. Nothing here throws: failures are return values, and
// writes that fail are logged under the "Files" tag.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    // The whole file, or nullopt when it is missing or unreadable (a folder is unreadable).
    static std::optional<std::string> ReadFile(const std::string& path);
    // Writes through a temporary file in the same folder (write, flush, fsync, rename), so the
    // file holds either its old or its new bytes, never a mixture. The folder must exist. On
    // failure the temporary file is removed, the old file is untouched and false is returned.
    // Sync::Later leaves out the fsync of the file and its folder: for files written into a
    // staging folder that SyncTree makes durable as a whole before it moves into place.
    // Sync::FolderLater syncs the file but leaves its folder to one SyncFolder after a batch
    // of writes into the same folder.
    enum class Sync { Now, Later, FolderLater };
    static bool WriteFileAtomic(const std::string& path, std::string_view bytes, Sync sync = Sync::Now);
    // True for the name of WriteFileAtomic's temporary file ("prefs.json.tmp-123-4"): one that
    // is still there was left by a run that ended mid-write and holds nothing anyone needs.
    static bool IsAtomicWriteTemp(std::string_view fileName);
    // Makes everything written below folder durable, then the folder itself: one filesystem
    // sync where the system has it, else an fsync of each file and folder. False when the
    // folder cannot be opened or the sync fails.
    static bool SyncTree(const std::string& folder);
    // Puts a finished staging folder at target: the old target steps aside, the staging
    // folder is renamed into place, the parent folder synced and the old one removed. A kill
    // at any moment leaves the old or the new folder at target (or the old one aside, which
    // the next call clears). False, with the old target back in place, on failure. With
    // Sync::FolderLater a target that did not exist before is put in place without the sync
    // of the parent (the caller syncs it once after a batch); replacing an old target always
    // syncs before the old one goes.
    static bool ReplaceFolder(const std::string& staging, const std::string& target, Sync sync = Sync::Now);
    // Makes the renames and new entries of a folder durable (an fsync of the folder itself).
    static void SyncFolder(const std::string& folder);
    // fsync calls made so far by this process through Files (benchmarks read it).
    static uint64_t SyncCalls();

    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    // Creates the folder and its missing parents; true when the folder exists afterwards.
    static bool MakeDirs(const std::string& path);
    // Removes a file or a folder with everything in it; true when nothing is left at path
    // (also when nothing was there).
    static bool RemoveAll(const std::string& path);
    // The names (not paths) of the entries of a folder, sorted; empty when it is no folder.
    static std::vector<std::string> ListDir(const std::string& path);
    // base + "/" + part, without doubling the slash; part is always taken as relative (its
    // leading slashes are dropped). An empty side yields the other one.
    static std::string JoinPath(std::string_view base, std::string_view part);
    // True for a single file name that is safe to join to a folder when it comes from outside
    // input: not empty, not ".", no "..", no '/', '\\' or NUL, at most 255 bytes.
    static bool IsPlainFileName(std::string_view name);

    // The per-user data folder (saves, preferences, downloaded packs). Default:
    // $XDG_DATA_HOME/glimmo, else ~/.local/share/glimmo; a platform backend or --data-dir
    // sets it. An empty dir restores the default.
    static void SetDataDir(const std::string& dir);
    static std::string DataDir();
    // The cache folder (may be cleared by the system). Default: DataDir() + "/cache" when the
    // data folder was set explicitly (so a --data-dir run keeps everything in one place),
    // else $XDG_CACHE_HOME/glimmo, else DataDir() + "/cache".
    static void SetCacheDir(const std::string& dir);
    static std::string CacheDir();
    // The built-in resources (the content folder). Default: $GLIMMO_CONTENT_DIR, else the
    // "content" folder next to the program when there is one, else the source tree's.
    static void SetResourcesDir(const std::string& dir);
    static std::string ResourcesDir();
};

} // namespace engine
