#pragma once
// Puts the built-in content into the data folder: the catalogue files and the built-in pack
// and icon-cache archives. A built-in archive named N is written to {data}/temp.zip, unpacked
// into {data}/N and the temporary file deleted; a built-in text named N is written to
// {data}/N.json, replacing what was there. Every write goes through a temporary file, so a
// crash leaves either the old or the new file. A batch of transfers syncs the data folder
// once at its end, after every file and folder of the batch is in place.
#include <string>

#include "engine/Files.h"

class LoadPackSpriteController {
public:
    // dataDir: the data folder; resourcesDir: where the built-in content is.
    LoadPackSpriteController(std::string dataDir, std::string resourcesDir);

    // The icon cache "LocalCache", the catalogue "config", the packs "animals" and "food", in
    // that order. True when the catalogue was written and every archive that ships was
    // unpacked; a missing built-in archive is skipped (logged) and does not count as a failure.
    bool InitFilesTransfer();
    // The tutorial catalogue "configTutorial" and the tutorial pack "tutorialPack".
    bool InitFileTutorialConfig();
    // The tutorial catalogue only.
    bool TransferenceConfigTutorial();

    bool IsConfigFileExists() const;
    bool IsConfigTutorialFileExists() const;

    // One built-in archive into {data}/name; false when it ships but could not be unpacked.
    // With Sync::FolderLater a first copy leaves the data folder's sync to the caller.
    bool TransferArchive(const std::string& name, engine::Files::Sync sync = engine::Files::Sync::Now);
    // One built-in text into {data}/name.json; false when it is missing or could not be written.
    bool TransferText(const std::string& name, engine::Files::Sync sync = engine::Files::Sync::Now);

    const std::string& DataDir() const { return _data; }

private:
    std::string _data;
    std::string _resources;
};
