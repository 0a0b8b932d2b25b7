#pragma once
// Clears what an interrupted run left in the data and cache folders, at start-up, before
// anything reads them (the caller holds the data folder's lock, so no other run is mid-write):
//   - temporary files of atomic writes ("name.tmp-N-N"), anywhere below either folder;
//   - staging folders of unpacks: {data}/.unpack-{packId} and {data}/{name}.unpacking;
//   - half-downloaded archives, {cache}/{packId}.zip.part;
//   - a folder that was stepped aside to be replaced ({data}/.old-{packId}, {data}/{name}.old):
//     put back when the run ended before its replacement moved in, else removed.
// Nothing else is touched, and nothing outside the two folders (links are not followed).
#include <string>

class DataFolderCleanup {
public:
    struct Report {
        int FilesRemoved = 0;
        int FoldersRemoved = 0;
        int FoldersRestored = 0;
    };
    static Report Run();
    // The same for given folders (tests).
    static Report Run(const std::string& dataFolder, const std::string& cacheFolder);
};
