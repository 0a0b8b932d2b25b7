#pragma once
// The layout of the application's data folder and the names of the built-in content.
//
//   {data}/config.json           the catalogue in force
//   {data}/configTutorial.json   the tutorial catalogue
//   {data}/{packId}/             one unpacked pack: levels.json and {name_card}.jpg pictures
//   {data}/LocalCache/           cached icon and promo pictures
//   {data}/GameState/            picture-state files
//   {data}/temp.zip              a built-in archive while it is being unpacked
//   {cache}/{packId}.zip         a downloaded pack archive while it is being unpacked
//
// Pack ids (from the catalogue and the event configuration) and picture names (name_card in a
// levels file) come from outside and become file and folder names, so every path built from
// them goes through the checks here: a name is plain ASCII (letters, digits, '_' and '-'),
// 1 to 64 characters, and a pack id is none of the names the data folder uses itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DataFolder {
public:
    static constexpr const char* ConfigFileName = "config.json";
    static constexpr const char* TutorialConfigFileName = "configTutorial.json";
    static constexpr const char* LocalCacheFolderName = "LocalCache";
    static constexpr const char* GameStateFolderName = "GameState";
    static constexpr const char* TempZipFileName = "temp.zip";
    static constexpr const char* LevelsFileName = "levels.json";
    static constexpr const char* PictureExtension = ".jpg";
    static constexpr size_t MaxNameLength = 64;

    // Built-in resources (in the resources folder): two catalogue texts and four archives
    // that unpack into the data folder's folder of the same name.
    static constexpr const char* BuiltInConfig = "config";
    static constexpr const char* BuiltInTutorialConfig = "configTutorial";
    static constexpr const char* BuiltInLocalCache = "LocalCache";
    static constexpr const char* TutorialPackId = "tutorialPack";
    // The packs whose files ship with the application ("animals", "food").
    static const std::vector<std::string>& DefaultPackIds();

    // The folders (engine::Files::DataDir and CacheDir).
    static std::string Root();
    static std::string Cache();

    static std::string ConfigPath();
    static std::string TutorialConfigPath();
    static std::string LocalCachePath();
    static std::string GameStatePath();
    static std::string TempZipPath();

    // {data}/{packId}; empty when the id is not a valid pack id.
    static std::string PackPath(std::string_view packId);
    // {data}/{packId}/levels.json; empty for an invalid id.
    static std::string LevelsPath(std::string_view packId);
    // {data}/{packId}/{nameCard}.jpg; empty when either name is not valid.
    static std::string PicturePath(std::string_view packId, std::string_view nameCard);
    // {cache}/{packId}.zip; empty for an invalid id.
    static std::string DownloadZipPath(std::string_view packId);
    // Where a pack is unpacked before it is moved into place ({data}/.unpack-{packId}); the dot
    // keeps it apart from every valid pack id.
    static std::string UnpackTempPath(std::string_view packId);

    // Letters, digits, '_' and '-' only (ASCII), 1 to MaxNameLength characters.
    static bool IsPlainName(std::string_view name);
    // A plain name that is not one of the data folder's own names (compared ignoring case,
    // since desktop file systems often do).
    static bool IsValidPackId(std::string_view id);
    static bool IsValidNameCard(std::string_view name) { return IsPlainName(name); }
    static bool IsReservedName(std::string_view name);

    // A pack address whose first '/'-separated segment is exactly "file": the pack's files are
    // built in and nothing is downloaded.
    static bool IsFileUrl(std::string_view url);
    // An http:// or https:// address (scheme in any case) with something after it.
    static bool IsWebUrl(std::string_view url);

    // The text of a built-in resource, or nullopt when it is missing.
    static std::optional<std::string> ReadBuiltIn(const std::string& name);
};
