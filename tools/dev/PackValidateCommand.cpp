// `glimmo-dev pack validate DIR|ZIP`: checks a pack the way the game reads it. The levels file
// goes through the game's own reader, pictures through the engine's decoder, and an archive
// through the same ZIP reader and entry-name rules the game unpacks it with. Prints one line
// per problem and exits 1 when there is any (0 when the pack is sound, 2 on bad usage).
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/ZipArchive.h"
#include "model/LoadLevelsJson.h"
#include "tools/dev/DevCommand.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int MaxLevels = 101;
const char* const Languages[] = {"ru", "en", "pt", "de", "es", "fr", "it"};

// Reads the files of a pack at its top level, from a folder or an archive.
class PackSource {
public:
    virtual ~PackSource() = default;
    virtual bool Has(const std::string& name) const = 0;
    virtual std::optional<std::string> Read(const std::string& name, std::string* error) const = 0;
};

class FolderSource : public PackSource {
public:
    explicit FolderSource(std::string dir) : _dir(std::move(dir)) {}
    bool Has(const std::string& name) const override {
        const std::string path = engine::Files::JoinPath(_dir, name);
        return engine::Files::Exists(path) && !engine::Files::IsDirectory(path);
    }
    std::optional<std::string> Read(const std::string& name, std::string* error) const override {
        auto bytes = engine::Files::ReadFile(engine::Files::JoinPath(_dir, name));
        if (!bytes && error) *error = "unreadable";
        return bytes;
    }

private:
    std::string _dir;
};

class ZipSource : public PackSource {
public:
    explicit ZipSource(std::unique_ptr<engine::ZipArchive> zip) : _zip(std::move(zip)) {
        for (const auto& n : _zip->EntryNames()) _names[n] = true;
    }
    bool Has(const std::string& name) const override { return _names.count(name) != 0; }
    std::optional<std::string> Read(const std::string& name, std::string* error) const override {
        return _zip->ReadEntry(name, error);
    }
    std::vector<std::string> Names() const { return _zip->EntryNames(); }

private:
    std::unique_ptr<engine::ZipArchive> _zip;
    std::map<std::string, bool> _names;
};

bool IsPlainId(const std::string& id) {
    if (id.empty()) return false;
    for (unsigned char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// A word the answer row can show: not empty, no control characters, and at least one
// character that is neither a blank nor a hyphen.
bool IsPlayableWord(const std::string& word) {
    bool hasLetter = false;
    for (unsigned char c : word) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c != ' ' && c != '-') hasLetter = true;
    }
    return hasLetter;
}

std::string BaseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Validate(const std::string& target) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(text); };

    std::string id = BaseName(target);
    std::unique_ptr<PackSource> source;
    if (engine::Files::IsDirectory(target)) {
        source = std::make_unique<FolderSource>(target);
    } else {
        if (id.size() > 4 && id.compare(id.size() - 4, 4, ".zip") == 0) id.resize(id.size() - 4);
        std::string error;
        auto zip = engine::ZipArchive::OpenFile(target, &error);
        if (!zip) {
            std::printf("%s: not a readable pack folder or ZIP archive (%s)\n", target.c_str(), error.c_str());
            return 1;
        }
        auto zipSource = std::make_unique<ZipSource>(std::move(zip));
        for (const auto& name : zipSource->Names()) {
            if (!engine::ZipArchive::IsSafeEntryName(name))
                problem("entry name '" + name + "' is unsafe; the game refuses to unpack the archive");
        }
        source = std::move(zipSource);
    }
    if (!IsPlainId(id)) problem("pack id '" + id + "' is not a plain name (letters, digits, '_' and '-')");

    const std::string levelsName = std::string(LoadLevelsJson::Levels) + ".json";
    int levelCount = 0;
    if (!source->Has(levelsName)) {
        problem("no " + levelsName + " at the top of the pack");
    } else {
        std::string error;
        auto text = source->Read(levelsName, &error);
        LoadLevelsJson::PackData data;
        if (!text) {
            problem(levelsName + " cannot be read: " + error);
        } else if (!LoadLevelsJson::ParsePackData(*text, &data, &error)) {
            problem(levelsName + " is malformed: " + error);
        } else {
            levelCount = static_cast<int>(data.levels.size());
            if (levelCount == 0) problem(levelsName + " has no levels");
            if (levelCount > MaxLevels)
                problem(levelsName + " has " + std::to_string(levelCount) + " levels; at most " +
                        std::to_string(MaxLevels) + " are played");
            for (int i = 0; i < levelCount; ++i) {
                const auto& level = data.levels[static_cast<size_t>(i)];
                const std::string where = "level " + std::to_string(i);
                if (!level.IsObject) {
                    problem(where + ": not an object");
                    continue;
                }
                if (!level.name_card) {
                    problem(where + ": no string \"name_card\"");
                } else if (!engine::Files::IsPlainFileName(*level.name_card)) {
                    problem(where + ": name_card '" + *level.name_card + "' is not a plain file name");
                } else {
                    const std::string picture = *level.name_card + ".jpg";
                    if (!source->Has(picture)) {
                        problem(where + ": picture " + picture + " is missing");
                    } else {
                        auto bytes = source->Read(picture, &error);
                        std::string decodeError;
                        if (!bytes) problem(where + ": picture " + picture + " cannot be read: " + error);
                        else if (!engine::DecodeImage(*bytes, &decodeError))
                            problem(where + ": picture " + picture + " does not decode: " + decodeError);
                    }
                }
                if (!level.HasWordObject) {
                    problem(where + ": no \"word\" object");
                    continue;
                }
                for (const char* lang : Languages) {
                    const std::string* word = nullptr;
                    for (const auto& [key, value] : level.word)
                        if (key == lang) { word = &value; break; }
                    if (!word) problem(where + ": no '" + lang + "' word");
                    else if (!IsPlayableWord(*word)) problem(where + ": '" + lang + "' word \"" + *word + "\" has no letters or has control characters");
                }
            }
        }
    }
    for (const auto& p : problems) std::printf("%s: %s\n", target.c_str(), p.c_str());
    if (!problems.empty()) {
        std::printf("%s: %zu problem(s)\n", target.c_str(), problems.size());
        return 1;
    }
    std::printf("%s: ok, %d levels\n", target.c_str(), levelCount);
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
