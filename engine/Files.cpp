/*
 * Reads, writes and syncs files, reporting failures through return values, and works out the data,
 * cache and resources folders. An atomic write fills a uniquely named temporary file and renames
 * it over the target. Writes that put off their syncs are made durable later by SyncTree or
 * SyncFolder, and ReplaceFolder swaps a finished staging folder into place. The folder settings
 * share one mutex-guarded record, in which an empty string selects a default worked out again on
 * each call.
 */
#include "engine/Files.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* Tag = "Files";

// Raised before each sync call, so failed attempts count too. Relaxed order is enough because no
// other data depends on it.
std::atomic<uint64_t> g_syncCalls{0};

bool SyncFile(std::FILE* f) {
    g_syncCalls.fetch_add(1, std::memory_order_relaxed);
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// Makes a finished rename durable too; best effort, a failure only loses durability.
void SyncFolderPath(const fs::path& folder) {
#ifndef _WIN32
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
    if (fd >= 0) {
        g_syncCalls.fetch_add(1, std::memory_order_relaxed);
        fsync(fd);
        close(fd);
    }
#else
    (void)folder;
#endif
}

// The counter tells apart writes of one process, the random seed those of different processes. A
// result looks like ".tmp-48213-7"; IsAtomicWriteTemp parses this form, so the two must change
// together.
std::string TempSuffix() {
    static std::atomic<unsigned long long> counter{0};
    static const unsigned long long seed = std::random_device{}();
    return ".tmp-" + std::to_string(seed % 1000000) + "-" + std::to_string(++counter);
}

// An unset variable and an empty one look the same to callers.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG variables count only when they hold an absolute path.
std::string XdgDir(const char* name) {
    std::string value = Env(name);
    return !value.empty() && value.front() == '/' ? value : std::string();
}

struct Dirs {
    std::mutex mutex;
    std::string data;
    std::string cache;
    std::string resources;
};

Dirs& TheDirs() {
    static Dirs dirs;
    return dirs;
}

std::string DefaultDataDir() {
    if (auto xdg = XdgDir("XDG_DATA_HOME"); !xdg.empty()) return Files::JoinPath(xdg, "glimmo");
    if (auto home = Env("HOME"); !home.empty()) return Files::JoinPath(home, ".local/share/glimmo");
    std::error_code ec;
    return (fs::current_path(ec) / "glimmo-data").string();
}

std::string ProgramFolder() {
    // SDL finds the running program's folder on each system it runs on (it needs no
    // SDL_Init for this). Where it cannot tell, it answers null and the folder is skipped.
    char* base = SDL_GetBasePath();
    if (!base) return std::string();
    // SDL's answer is UTF-8 and ends with a separator; parent_path drops only that separator.
    const fs::path folder(reinterpret_cast<const char8_t*>(base));
    // The path above holds its own copy of the text, so SDL's buffer can be freed here.
    SDL_free(base);
    return folder.parent_path().string();
}

// The environment's folder is taken without a check, while the one beside the program must exist
// to be chosen.
std::string DefaultResourcesDir() {
    if (auto env = Env("GLIMMO_CONTENT_DIR"); !env.empty()) return env;
    if (auto program = ProgramFolder(); !program.empty()) {
        std::string beside = Files::JoinPath(program, "content");
        if (Files::IsDirectory(beside)) return beside;
    }
#ifdef GLIMMO_SOURCE_DIR
    return Files::JoinPath(GLIMMO_SOURCE_DIR, "content");
#else
    return "content";
#endif
}

} // namespace

std::optional<std::string> Files::ReadFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string bytes;
    std::error_code ec;
    // The size is only a hint for reserve. The loop reads until fread returns 0, so a wrong or
    // missing size costs reallocations, not bytes.
    const auto size = fs::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<size_t>(size));
    char buffer[64 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    // fread returns 0 both at the end and on an error. Some systems let fopen open a folder, and
    // then the failure shows only here.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

// For "prefs.json.tmp-123-4" the rest is "123-4", which splits into "123" and "4". The last
// ".tmp-" is used, so a target whose own name contains that text still works. A bare suffix with
// no file name before it is refused.
bool Files::IsAtomicWriteTemp(std::string_view name) {
    // TempSuffix: ".tmp-" digits "-" digits, at the end of the name.
    const size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view rest = name.substr(at + 5);
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
    auto digits = [](std::string_view part) {
        for (char c : part)
            if (c < '0' || c > '9') return false;
        return true;
    };
    return digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

bool Files::WriteFileAtomic(const std::string& path, std::string_view bytes, Sync sync) {
    const std::string temp = path + TempSuffix();
    // The "x" makes the open fail if the temporary name is already taken, so another write's file
    // is not overwritten.
    std::FILE* f = std::fopen(temp.c_str(), "wbx");
    if (!f) {
        Log::Error(Tag, "cannot write '" + path + "': " + std::strerror(errno));
        return false;
    }
    // An empty view may carry a null data pointer, so fwrite is skipped for it.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The order matters: fflush hands the stdio buffer to the system, and only then can the sync
    // cover it. Both come before the rename, or a power loss could leave the new name on
    // incomplete data.
    ok = ok && std::fflush(f) == 0 && (sync == Sync::Later || SyncFile(f));
    // errno is kept now because fclose and the clean-up below may overwrite it.
    int savedErrno = ok ? 0 : errno;
    // The file is closed on every path, and an error that appears only at closing still fails the
    // write.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec) {
            ok = false;
            savedErrno = ec.value();
        }
    }
    if (!ok) {
        fs::remove(temp, ec);
        Log::Error(Tag, "cannot write '" + path + "': " + std::strerror(savedErrno));
        return false;
    }
    // The rename changes the folder's entries, not the file, so it needs a sync of its own. Its
    // outcome doesn't change the result.
    if (sync == Sync::Now) SyncFolderPath(fs::path(path).parent_path());
    return true;
}

uint64_t Files::SyncCalls() { return g_syncCalls.load(std::memory_order_relaxed); }

bool Files::SyncTree(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
#if defined(__linux__)
    // One call flushes every file and folder of the filesystem the folder lives on, the new
    // ones included.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    g_syncCalls.fetch_add(1, std::memory_order_relaxed);
    const bool ok = syncfs(fd) == 0;
    close(fd);
    return ok;
#elif !defined(_WIN32)
    bool ok = true;
    std::vector<fs::path> folders{folder};
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Links are passed over, so nothing outside the tree is synced through them.
        if (it->is_symlink(ec)) continue;
        if (it->is_directory(ec)) {
            folders.push_back(it->path());
            continue;
        }
        const int fd = open(it->path().c_str(), O_RDONLY);
        if (fd < 0) return false;
        g_syncCalls.fetch_add(1, std::memory_order_relaxed);
        // fsync stands first in the expression so that an earlier failure doesn't skip the
        // remaining files.
        ok = fsync(fd) == 0 && ok;
        close(fd);
    }
    // The walk lists a folder before its contents, so going backwards syncs subfolders before
    // their parents and the top folder last.
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) SyncFolderPath(*f);
    return ok && !ec;
#else
    return true;
#endif
}

void Files::SyncFolder(const std::string& folder) { SyncFolderPath(fs::path(folder)); }

bool Files::ReplaceFolder(const std::string& staging, const std::string& target, Sync sync) {
    const std::string old = target + ".old";
    std::error_code ec;
    // A leftover from an interrupted call has to go first, since a folder can't be renamed onto
    // one that isn't empty.
    fs::remove_all(old, ec);
    // symlink_status looks at the link itself, so a dangling link at target is moved aside as
    // well.
    const bool hadOld = fs::exists(fs::symlink_status(target, ec));
    if (hadOld) {
        fs::rename(target, old, ec);
        if (ec) {
            Log::Error(Tag, "cannot move '" + target + "' aside: " + ec.message());
            return false;
        }
    }
    fs::rename(staging, target, ec);
    if (ec) {
        Log::Error(Tag, "cannot move '" + staging + "' into place: " + ec.message());
        // A separate error code keeps the roll-back apart from the failure just logged.
        std::error_code back;
        if (hadOld) fs::rename(old, target, back);
        return false;
    }
    if (hadOld || sync != Sync::FolderLater) SyncFolderPath(fs::path(target).parent_path());
    fs::remove_all(old, ec);
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Files::MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories also returns false when the folder was already there, so the state
    // afterwards is checked instead.
    return IsDirectory(path);
}

bool Files::RemoveAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> Files::ListDir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable. An error during the
    // walk ends it with the names found so far.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Files::JoinPath(std::string_view base, std::string_view part) {
    while (!part.empty() && part.front() == '/') part.remove_prefix(1);
    if (base.empty()) return std::string(part);
    if (part.empty()) return std::string(base);
    // Sized once up front: one allocation, and no growth path for the optimiser to misjudge.
    const bool slash = base.back() != '/';
    // "a/" with "/b" gives "a/b": the leading slash of part is already gone, and base brings its
    // own separator.
    std::string joined;
    joined.reserve(base.size() + (slash ? 1 : 0) + part.size());
    joined.append(base);
    if (slash) joined.push_back('/');
    joined.append(part);
    return joined;
}

bool Files::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    // The length 3 is spelled out because the NUL would otherwise end the set after two
    // characters.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void Files::SetDataDir(const std::string& dir) {
    auto& dirs = TheDirs();
    std::lock_guard lock(dirs.mutex);
    dirs.data = dir;
}

std::string Files::DataDir() {
    auto& dirs = TheDirs();
    std::lock_guard lock(dirs.mutex);
    return dirs.data.empty() ? DefaultDataDir() : dirs.data;
}

void Files::SetCacheDir(const std::string& dir) {
    auto& dirs = TheDirs();
    std::lock_guard lock(dirs.mutex);
    dirs.cache = dir;
}

std::string Files::CacheDir() {
    auto& dirs = TheDirs();
    std::lock_guard lock(dirs.mutex);
    if (!dirs.cache.empty()) return dirs.cache;
    if (!dirs.data.empty()) return JoinPath(dirs.data, "cache");
    if (auto xdg = XdgDir("XDG_CACHE_HOME"); !xdg.empty()) return JoinPath(xdg, "glimmo");
    // DataDir() would lock the mutex already held here and deadlock, so the default is called
    // directly. The override was found empty above, so the folder is the same.
    return JoinPath(DefaultDataDir(), "cache");
}

void Files::SetResourcesDir(const std::string& dir) {
    auto& dirs = TheDirs();
    std::lock_guard lock(dirs.mutex);
    dirs.resources = dir;
}

std::string Files::ResourcesDir() {
    auto& dirs = TheDirs();
    std::lock_guard lock(dirs.mutex);
    return dirs.resources.empty() ? DefaultResourcesDir() : dirs.resources;
}

} // namespace engine
