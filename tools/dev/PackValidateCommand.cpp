// `glimmo-dev pack validate DIR|ZIP`: holds a pack to the rules the game unpacks and plays it
// by (PackRules), so a pack passes here exactly when the game accepts it. Prints one line per
// problem and exits 1 when there is any (0 when the pack is sound, 2 on bad usage).
#include "engine/Files.h"
#include "engine/ZipArchive.h"
#include "packs/DataFolder.h"
#include "packs/PackRules.h"
#include "tools/dev/DevCommand.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string BaseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Validate(const std::string& target) {
    std::string id = BaseName(target);
    std::unique_ptr<engine::ZipArchive> zip;
    std::optional<std::vector<engine::ZipArchive::EntryInfo>> entries;
    std::unique_ptr<PackRules::Source> source;
    if (engine::Files::IsDirectory(target)) {
        source = PackRules::FolderSource(target);
    } else {
        if (id.size() > 4 && id.compare(id.size() - 4, 4, ".zip") == 0) id.resize(id.size() - 4);
        std::string error;
        zip = engine::ZipArchive::OpenFile(target, &error);
        if (zip) entries = zip->Entries(&error);
        if (!zip || !entries) {
            std::printf("%s: not a readable pack folder or ZIP archive (%s)\n", target.c_str(), error.c_str());
            return 1;
        }
        source = PackRules::ArchiveSource(*zip, *entries);
    }
    PackRules::Report report = PackRules::Check(*source, true, entries ? &*entries : nullptr);
    if (!DataFolder::IsValidPackId(id))
        report.Problems.insert(report.Problems.begin(), "pack id '" + id + "' is not a plain name (1 to " +
                                                            std::to_string(DataFolder::MaxNameLength) +
                                                            " ASCII letters, digits, '_' or '-', not a name the data folder uses)");
    for (const auto& p : report.Problems) std::printf("%s: %s\n", target.c_str(), p.c_str());
    if (!report.Ok()) {
        std::printf("%s: %zu problem(s)\n", target.c_str(), report.Problems.size());
        return 1;
    }
    std::printf("%s: ok, %d levels\n", target.c_str(), report.LevelCount);
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[0] != "validate") {
        std::fprintf(stderr, "usage: glimmo-dev pack validate DIR|ZIP [DIR|ZIP ...]\n");
        return 2;
    }
    int result = 0;
    for (size_t i = 1; i < args.size(); ++i) result = Validate(args[i]) != 0 ? 1 : result;
    return result;
}

static dev::DevCommandRegistration registration({
    "pack",
    "pack validate DIR|ZIP...   check pack folders or archives the way the game reads them",
    Run,
});

} // namespace
