#pragma once
// Puts the built-in content into the data folder: the catalogue files and the built-in pack
// and icon-cache archives. A built-in archive named N is written to {data}/temp.zip, unpacked
// into {data}/N and the temporary file deleted; a built-in text named N is written to
// {data}/N.json, replacing what was there. Every write goes through a temporary file, so a
// crash leaves either the old or the new file.
#include <string>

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
    bool TransferArchive(const std::string& name);
    // One built-in text into {data}/name.json; false when it is missing or could not be written.
    bool TransferText(const std::string& name);

    const std::string& DataDir() const { return _data; }

private:
    std::string _data;
    std::string _resources;
};
