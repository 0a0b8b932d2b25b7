#pragma once
// The packs the player can open now, read straight from the catalogue files in the data
// folder, for the shell's stand-in screens: each pack listed in configTutorial.json
// (while the tutorial pack is still active) and config.json that the player owns and whose
// folder is present, with its title in the content language and its icon name.
#include <string>
#include <vector>

class SaveManager;

class OwnedPacks {
public:
    struct Entry {
        std::string Id;
        std::string Title;
        std::string Icon;
    };

    static std::vector<Entry> Read(const std::string& dataDir, SaveManager& saveManager);
    // The title and icon of one pack from the catalogues (the id itself when it is not listed).
    static Entry Find(const std::string& dataDir, const std::string& packId, const std::string& language);
};
