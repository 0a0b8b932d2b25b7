/*
 * Builds the paths of the data and cache folders and checks the names and addresses that go into
 * them. The functions that take a pack id return an empty string when it fails IsValidPackId, so
 * callers must test for empty before using the path. The fixed paths take no outside names and
 * need no check.
 */
#include "packs/DataFolder.h"

#include <cctype>

#include "engine/Files.h"

using engine::Files;

namespace {

// Folds case byte by byte. The casts matter because tolower is undefined for a negative char.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

const std::vector<std::string>& DataFolder::DefaultPackIds() {
    static const std::vector<std::string> ids{"animals", "food"};
    return ids;
}

std::string DataFolder::Root() { return Files::DataDir(); }
std::string DataFolder::Cache() { return Files::CacheDir(); }

std::string DataFolder::ConfigPath() { return Files::JoinPath(Root(), ConfigFileName); }
std::string DataFolder::TutorialConfigPath() { return Files::JoinPath(Root(), TutorialConfigFileName); }
std::string DataFolder::LocalCachePath() { return Files::JoinPath(Root(), LocalCacheFolderName); }
std::string DataFolder::GameStatePath() { return Files::JoinPath(Root(), GameStateFolderName); }
std::string DataFolder::TempZipPath() { return Files::JoinPath(Root(), TempZipFileName); }

std::string DataFolder::PackPath(std::string_view packId) {
    if (!IsValidPackId(packId)) return {};
    return Files::JoinPath(Root(), packId);
}

// Relies on PackPath for the check; joining onto an empty result would give a path outside the
// pack's folder.
std::string DataFolder::LevelsPath(std::string_view packId) {
    const std::string pack = PackPath(packId);
    return pack.empty() ? std::string() : Files::JoinPath(pack, LevelsFileName);
}

// Both names are checked, since each becomes a part of the path.
std::string DataFolder::PicturePath(std::string_view packId, std::string_view nameCard) {
    const std::string pack = PackPath(packId);
    if (pack.empty() || !IsValidNameCard(nameCard)) return {};
    return Files::JoinPath(pack, std::string(nameCard) + PictureExtension);
}

std::string DataFolder::DownloadZipPath(std::string_view packId) {
    if (!IsValidPackId(packId)) return {};
    return Files::JoinPath(Cache(), std::string(packId) + ".zip");
}

// DataFolderCleanup finds leftovers by this same ".unpack-" prefix, so the two must change
// together.
std::string DataFolder::UnpackTempPath(std::string_view packId) {
    if (!IsValidPackId(packId)) return {};
    return Files::JoinPath(Root(), ".unpack-" + std::string(packId));
}

// Compares ASCII ranges directly, so the locale has no influence. Dots and slashes are refused,
// which rules out "..", "a/b" and names with an extension.
bool DataFolder::IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > MaxNameLength) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

bool DataFolder::IsReservedName(std::string_view name) {
    // The data folder's own entries (and the stand-ins' folders kept beside them).
    static constexpr std::string_view Reserved[] = {
        "GameState", "LocalCache", "cache", "cloud", "temp", "config", "configTutorial", "prefs", "logs",
    };
    // Case is ignored, so "gamestate" and "CONFIG" are refused as well.
    for (std::string_view r : Reserved)
        if (EqualsIgnoringCase(name, r)) return true;
    return false;
}

bool DataFolder::IsValidPackId(std::string_view id) { return IsPlainName(id) && !IsReservedName(id); }

bool DataFolder::IsFileUrl(std::string_view url) {
    const size_t slash = url.find('/');
    return url.substr(0, slash) == "file";
}

bool DataFolder::IsWebUrl(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (StartsWithIgnoringCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

// The name is joined as given, without an extension, and is not checked, so it should be one of
// the built-in constants.
std::optional<std::string> DataFolder::ReadBuiltIn(const std::string& name) {
    return Files::ReadFile(Files::JoinPath(Files::ResourcesDir(), name));
}
