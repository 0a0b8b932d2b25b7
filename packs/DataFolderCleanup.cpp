/*
 * Clears what interrupted unpacking, downloads and file writes left in the data and cache folders,
 * and counts what it did in a Report. Run first settles the folders directly under the data
 * folder, then removes partial downloads, then searches for temporary write files at every depth.
 * It cannot tell a leftover from work in progress, so it must run while nothing is being unpacked,
 * downloaded or written there.
 */
#include "packs/DataFolderCleanup.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "packs/DataFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Tag = "DataFolderCleanup";
// Must match the prefix used by DataFolder::UnpackTempPath.
constexpr std::string_view UnpackPrefix = ".unpack-";
constexpr std::string_view OldPrefix = ".old-";
constexpr std::string_view StagingSuffix = ".unpacking"; // LoadPackSpriteController's staging
constexpr std::string_view AsideSuffix = ".old";         // engine::Files::ReplaceFolder's
constexpr std::string_view PartSuffix = ".zip.part";     // engine::WebClient::GetToFile's

// substr stops at the end of a short text, so no length test is needed here. EndsWith does need
// one, because its subtraction would wrap around.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// symlink_status looks at the entry itself, so a link to a folder is not a real folder. A missing
// path also gives false.
bool IsRealFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool IsRealFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Counts and logs only when RemoveAll reports success.
void Remove(const fs::path& path, int& counter) {
    if (engine::Files::RemoveAll(path.string())) {
        ++counter;
        engine::Log::Write(Tag, "removed the leftover " + path.string());
    }
}

// Temporary files of atomic writes anywhere below folder; links are neither followed nor
// removed.
void RemoveWriteTemps(const fs::path& folder, DataFolderCleanup::Report& report) {
    std::error_code ec;
    if (!IsRealFolder(folder)) return;
    // Paths are gathered first and removed after the walk, so the tree does not change under the
    // iterator.
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (engine::Files::IsAtomicWriteTemp(path.filename().string()) && IsRealFile(path)) found.push_back(path);
    }
    for (const fs::path& path : found) Remove(path, report.FilesRemoved);
}

// A folder that stepped aside for its replacement: back into place when the replacement never
// moved in, else no longer needed.
void SettleAside(const fs::path& aside, const fs::path& target, DataFolderCleanup::Report& report) {
    std::error_code ec;
    // If ".old-animals" exists but "animals" does not, the swap stopped halfway and the old folder
    // is renamed back. If both exist, the replacement arrived and the old one is removed. A
    // dangling link at the target counts as existing.
    if (!fs::exists(fs::symlink_status(target, ec))) {
        fs::rename(aside, target, ec);
        if (!ec) {
            ++report.FoldersRestored;
            engine::Log::Write(Tag, "put " + target.string() + " back in place");
            return;
        }
        engine::Log::Error(Tag, "cannot put " + target.string() + " back: " + ec.message());
        return; // left for a later run rather than lost
    }
    Remove(aside, report.FoldersRemoved);
}

} // namespace

DataFolderCleanup::Report DataFolderCleanup::Run() { return Run(DataFolder::Root(), DataFolder::Cache()); }

DataFolderCleanup::Report DataFolderCleanup::Run(const std::string& dataFolder, const std::string& cacheFolder) {
    Report report;
    const fs::path data(dataFolder);
    const fs::path cache(cacheFolder);
    for (const std::string& name : engine::Files::ListDir(dataFolder)) {
        const fs::path path = data / name;
        // Plain files and links are left alone by this loop.
        if (!IsRealFolder(path)) continue;
        // A staging folder may hold only part of a pack, so it is removed and never moved into
        // place.
        if (StartsWith(name, UnpackPrefix) || EndsWith(name, StagingSuffix)) {
            Remove(path, report.FoldersRemoved);
        } else if (StartsWith(name, OldPrefix) && name.size() > OldPrefix.size()) {
            SettleAside(path, data / name.substr(OldPrefix.size()), report);
        } else if (EndsWith(name, AsideSuffix) && name.size() > AsideSuffix.size()) {
            // "animals.old" has 11 characters; dropping 4 leaves the target "animals".
            SettleAside(path, data / name.substr(0, name.size() - AsideSuffix.size()), report);
        }
    }
    for (const std::string& name : engine::Files::ListDir(cacheFolder))
        if (EndsWith(name, PartSuffix) && IsRealFile(cache / name)) Remove(cache / name, report.FilesRemoved);
    RemoveWriteTemps(data, report);
    // The cache folder is often inside the data folder (--data-dir); walked once either way.
    std::error_code ec;
    // Resolving links and dots first lets two spellings of one folder compare as equal; parts that
    // do not exist are accepted.
    const fs::path dataAbs = fs::weakly_canonical(data, ec);
    const fs::path cacheAbs = fs::weakly_canonical(cache, ec);
    const auto rel = cacheAbs.lexically_relative(dataAbs);
    // With data "/d", the cache "/d/cache" gives "cache" and "/d" itself gives ".", both inside.
    // "/c" gives "../c", which is outside. An empty result means no relative path could be formed,
    // so the cache gets its own walk.
    const bool inside = !rel.empty() && *rel.begin() != "..";
    if (!inside) RemoveWriteTemps(cache, report);
    return report;
}
