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

bool LoadPackSpriteController::TransferArchive(const std::string& name) {
    std::string source = engine::Files::JoinPath(_resources, name);
    if (!engine::Files::Exists(source) || engine::Files::IsDirectory(source)) {
        engine::Log::Write(Tag, "no built-in archive " + name + "; skipped");
        return true;
    }
    auto bytes = engine::Files::ReadFile(source);
    if (!bytes) {
        engine::Log::Error(Tag, "cannot read the built-in archive " + name);
        return false;
    }
    if (!engine::Files::MakeDirs(_data)) return false;
    std::string temp = engine::Files::JoinPath(_data, "temp.zip");
    if (!engine::Files::WriteFileAtomic(temp, *bytes)) {
        engine::Log::Error(Tag, "cannot write " + temp);
        return false;
    }
    std::string error;
    bool ok = false;
    if (auto zip = engine::ZipArchive::OpenFile(temp, &error)) ok = zip->ExtractAll(engine::Files::JoinPath(_data, name), &error);
    if (!ok) engine::Log::Error(Tag, "cannot unpack " + name + ": " + error);
    engine::Files::RemoveAll(temp);
    return ok;
}

bool LoadPackSpriteController::TransferText(const std::string& name) {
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
    if (!engine::Files::WriteFileAtomic(target, *text)) {
        engine::Log::Error(Tag, "cannot write " + target);
        return false;
    }
    return true;
}

bool LoadPackSpriteController::InitFilesTransfer() {
    bool ok = TransferArchive("LocalCache");
    ok = TransferText("config") && ok;
    ok = TransferArchive("animals") && ok;
    ok = TransferArchive("food") && ok;
    return ok;
}

bool LoadPackSpriteController::InitFileTutorialConfig() {
    bool ok = TransferText("configTutorial");
    return TransferArchive("tutorialPack") && ok;
}

bool LoadPackSpriteController::TransferenceConfigTutorial() { return TransferText("configTutorial"); }

bool LoadPackSpriteController::IsConfigFileExists() const {
    return engine::Files::Exists(engine::Files::JoinPath(_data, "config.json"));
}

bool LoadPackSpriteController::IsConfigTutorialFileExists() const {
    return engine::Files::Exists(engine::Files::JoinPath(_data, "configTutorial.json"));
}
