#include "ui/LoadPackSpriteController.h"

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/ZipArchive.h"

namespace {
constexpr const char* Tag = "LoadPackSpriteController";
}

LoadPackSpriteController::LoadPackSpriteController(std::string dataDir, std::string resourcesDir)
    : _data(std::move(dataDir)), _resources(std::move(resourcesDir)) {}

bool LoadPackSpriteController::TransferArchive(const std::string& name, engine::Files::Sync sync) {
    std::string source = engine::Files::JoinPath(_resources, name);
    if (!engine::Files::Exists(source) || engine::Files::IsDirectory(source)) {
        engine::Log::Write(Tag, "no built-in archive " + name + "; skipped");
        return true;
    }
    if (!engine::Files::MakeDirs(_data)) return false;
    // The built-in archive is read where it lies and unpacked into a staging folder without a
    // sync per file; the folder is synced once and then renamed into place, so a kill leaves
    // the old copy or the new one, never half of one.
    const std::string target = engine::Files::JoinPath(_data, name);
    const std::string staging = target + ".unpacking";
    engine::Files::RemoveAll(staging);
    engine::Files::RemoveAll(engine::Files::JoinPath(_data, "temp.zip")); // an earlier version's copy
    std::string error;
    bool ok = false;
    if (auto zip = engine::ZipArchive::OpenFile(source, &error))
        ok = zip->ExtractAll(staging, &error, {}, engine::Files::Sync::Later);
    if (ok && !engine::Files::SyncTree(staging)) {
        ok = false;
        error = "cannot sync the unpacked files";
    }
    if (ok && !engine::Files::ReplaceFolder(staging, target, sync)) {
        ok = false;
        error = "cannot move the unpacked folder into place";
    }
    if (!ok) {
        engine::Log::Error(Tag, "cannot unpack " + name + ": " + error);
        engine::Files::RemoveAll(staging);
    }
    return ok;
}

bool LoadPackSpriteController::TransferText(const std::string& name, engine::Files::Sync sync) {
    auto text = engine::Files::ReadFile(engine::Files::JoinPath(_resources, name));
    if (!text) {
        engine::Log::Error(Tag, "the built-in catalogue " + name + " is missing");
        return false;
    }
    std::string error;
    if (!engine::ParseJson(*text, &error))
        engine::Log::Error(Tag, "the built-in catalogue " + name + " does not parse: " + error);
    if (!engine::Files::MakeDirs(_data)) return false;
    std::string target = engine::Files::JoinPath(_data, name + ".json");
    if (!engine::Files::WriteFileAtomic(target, *text, sync)) {
        engine::Log::Error(Tag, "cannot write " + target);
        return false;
    }
    return true;
}

bool LoadPackSpriteController::InitFilesTransfer() {
    // The texts and first copies of the folders are made durable by one sync of the data
    // folder at the end, before the caller records the transfer as done.
    constexpr auto batch = engine::Files::Sync::FolderLater;
    bool ok = TransferArchive("LocalCache", batch);
    ok = TransferText("config", batch) && ok;
    ok = TransferArchive("animals", batch) && ok;
    ok = TransferArchive("food", batch) && ok;
    engine::Files::SyncFolder(_data);
    return ok;
}

bool LoadPackSpriteController::InitFileTutorialConfig() {
    constexpr auto batch = engine::Files::Sync::FolderLater;
    bool ok = TransferText("configTutorial", batch);
    ok = TransferArchive("tutorialPack", batch) && ok;
    engine::Files::SyncFolder(_data);
    return ok;
}

bool LoadPackSpriteController::TransferenceConfigTutorial() { return TransferText("configTutorial"); }

bool LoadPackSpriteController::IsConfigFileExists() const {
    return engine::Files::Exists(engine::Files::JoinPath(_data, "config.json"));
}

bool LoadPackSpriteController::IsConfigTutorialFileExists() const {
    return engine::Files::Exists(engine::Files::JoinPath(_data, "configTutorial.json"));
}
