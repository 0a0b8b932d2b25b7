// Feeds arbitrary bytes to the pack unpacking, as a downloaded archive, inside a data folder
// of its own. Nothing may crash; afterwards the archive file is gone, no temporary folder is
// left, nothing appears beside the pack folder, a refused archive leaves no pack folder, and
// an accepted one a pack folder with a levels.json and no links.
#include "FuzzSupport.h"
#include "engine/Files.h"
#include "packs/DataFolder.h"
#include "packs/PackManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* PackId = "fuzzpack";

const fs::path& DataRoot() {
    static fuzz::ScratchDir dir("PackArchiveFuzz");
    static const bool set = [] {
        engine::Files::SetDataDir((dir.Path() / "data").string());
        return true;
    }();
    (void)set;
    return dir.Path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const fs::path& root = DataRoot();
    const fs::path zip = root / "download.zip";
    {
        std::ofstream out(zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }

    PackUnpackOptions options;
    options.MaxEntries = 64;
    options.MaxUnpackedBytes = 4u << 20; // keeps a run fast; the checks are the same
    std::string error;
    const PackUnpackResult result = PackManager::UnzipAndCleanup(zip.string(), PackId, options, &error);

    std::error_code ec;
    if (fs::exists(fs::symlink_status(zip, ec))) std::abort();
    const fs::path dataDir = DataFolder::Root();
    const fs::path pack = dataDir / PackId;
    for (const auto& entry : fs::directory_iterator(dataDir, ec))
        if (entry.path().filename() != PackId) std::abort(); // no temporary or stray entry
    if (result != PackUnpackResult::Ok) {
        if (error.empty() || fs::exists(fs::symlink_status(pack, ec))) std::abort();
    } else {
        if (!fs::is_regular_file(fs::symlink_status(pack / DataFolder::LevelsFileName, ec))) std::abort();
        for (const auto& entry : fs::recursive_directory_iterator(pack, ec))
            if (entry.is_symlink()) std::abort();
    }
    fs::remove_all(pack, ec);
    return 0;
}
