// `glimmo-dev pack validate [--answers] DIR|ZIP...`: holds a pack to the rules the game unpacks
// and plays it by (PackRules), so a pack passes here exactly when the game accepts it. With
// --answers, a pack that passes is also held to the answer rules of the letter grid
// (PackAnswerRules), as the content tools do before they publish it. Prints one line per
// problem and exits 1 when there is any (0 when the pack is sound, 2 on bad usage).
#include "engine/Files.h"
#include "engine/ZipArchive.h"
#include "model/LetterSet.h"
#include "gameplay/PackAnswerRules.h"
#include "model/LoadLevelsJson.h"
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

constexpr const char* Usage = "usage: glimmo-dev pack validate [--answers] DIR|ZIP [DIR|ZIP ...]\n";

// The answer rules over a pack's levels file (read again: the pack rules passed, so it reads).
void CheckAnswers(const PackRules::Source& source, PackRules::Report& report) {
    std::string error;
    const auto text = source.Read(DataFolder::LevelsFileName, &error);
    LoadLevelsJson::PackData data;
    if (!text || !LoadLevelsJson::ParsePackData(*text, &data, &error)) {
        report.Problems.push_back(std::string(DataFolder::LevelsFileName) + " cannot be read again: " + error);
        return;
    }
    for (auto& p : PackAnswerRules::CheckLevels(data, LetterSet())) report.Problems.push_back(std::move(p));
}

int Validate(const std::string& target, bool answers) {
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
    if (answers && report.Ok()) CheckAnswers(*source, report);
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
    if (args.empty() || args[0] != "validate") {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    bool answers = false;
    std::vector<std::string> targets;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--answers") answers = true;
        else targets.push_back(args[i]);
    }
    if (targets.empty()) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    int result = 0;
    for (const auto& target : targets) result = Validate(target, answers) != 0 ? 1 : result;
    return result;
}

static dev::DevCommandRegistration registration({
    "pack",
    "pack validate [--answers] DIR|ZIP...   check pack folders or archives the way the game reads them"
    " (--answers: and the answer rules of the letter grid)",
    Run,
});

} // namespace
