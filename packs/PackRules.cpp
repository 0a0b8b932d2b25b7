/*
 * Judges whether a pack is usable and collects the problems as text in a Report instead of
 * stopping at the first bad level or picture. The checks build on each other: the entry list, then
 * the levels file, which also gathers the picture names, then the decoding of those pictures. A
 * Source hides whether the files lie in a folder or still in an archive, so the same rules serve a
 * new download and an installed pack.
 */
#include "packs/PackRules.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "model/LoadLevelsJson.h"
#include "packs/DataFolder.h"

namespace fs = std::filesystem;

namespace {

// Longest part of an entry's path that common file systems store (bytes).
constexpr size_t MaxNamePartBytes = 255;

class Folder : public PackRules::Source {
public:
    explicit Folder(std::string dir) : _dir(std::move(dir)) {}
    std::optional<uint64_t> Size(const std::string& name) const override {
        if (!engine::Files::IsPlainFileName(name)) return std::nullopt;
        std::error_code ec;
        const fs::path path = fs::path(_dir) / name;
        // symlink_status does not follow links, so a link in place of a file counts as missing,
        // just as it does in an archive.
        if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
        const auto size = fs::file_size(path, ec);
        if (ec) return std::nullopt;
        return static_cast<uint64_t>(size);
    }
    std::optional<std::string> Read(const std::string& name, std::string* error) const override {
        auto bytes = engine::Files::ReadFile(engine::Files::JoinPath(_dir, name));
        if (!bytes && error) *error = "cannot be read";
        return bytes;
    }

private:
    std::string _dir;
};

// Keeps references only, so the archive and its entry list must outlive this source.
class Archive : public PackRules::Source {
public:
    Archive(const engine::ZipArchive& archive, const std::vector<engine::ZipArchive::EntryInfo>& entries)
        : _archive(archive), _entries(entries) {}
    // The name must match exactly, and only a plain file counts: a folder or link of the same name
    // is passed over. An entry inside a subfolder does not match a bare file name.
    std::optional<uint64_t> Size(const std::string& name) const override {
        for (const auto& entry : _entries)
            if (entry.Name == name && entry.Kind == engine::ZipArchive::EntryKind::File) return entry.Size;
        return std::nullopt;
    }
    std::optional<std::string> Read(const std::string& name, std::string* error) const override {
        return _archive.ReadEntry(name, error);
    }

private:
    const engine::ZipArchive& _archive;
    const std::vector<engine::ZipArchive::EntryInfo>& _entries;
};

// Measures each piece between slashes rather than the whole path, so a deep path of short names
// passes. For "ab/cde" the pieces are 2 and 3 bytes long. The lengths are bytes, so a name in a
// multi-byte encoding reaches the limit with fewer characters.
bool HasLongPart(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start > MaxNamePartBytes) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

// CheckLevels wants a word for each of these in every level, so adding a code here makes packs
// without that language fail, installed ones included.
const std::array<const char*, 7>& PackRules::Languages() {
    static const std::array<const char*, 7> languages = {"ru", "en", "pt", "de", "es", "fr", "it"};
    return languages;
}

std::unique_ptr<PackRules::Source> PackRules::FolderSource(std::string dir) {
    return std::make_unique<Folder>(std::move(dir));
}

std::unique_ptr<PackRules::Source> PackRules::ArchiveSource(const engine::ZipArchive& archive,
                                                            const std::vector<engine::ZipArchive::EntryInfo>& entries) {
    return std::make_unique<Archive>(archive, entries);
}

// Works on bytes: anything but a space or hyphen counts as a letter, including digits and each
// byte of a multi-byte character. "ice-cream" passes, while "- -" and the empty string do not.
bool PackRules::IsPlayableWord(const std::string& word) {
    bool hasLetter = false;
    // Read as unsigned, bytes from 0x80 up stay above 0x20; as signed values they would be
    // negative and be refused as control characters.
    for (unsigned char c : word) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c != ' ' && c != '-') hasLetter = true;
    }
    return hasLetter;
}

void PackRules::CheckEntries(const std::vector<engine::ZipArchive::EntryInfo>& entries, Report& report,
                             size_t maxEntries, uint64_t maxUnpackedBytes) {
    if (entries.size() > maxEntries) {
        // Nothing else is looked at: the list itself may be the attack.
        report.Problems.push_back("the archive holds " + std::to_string(entries.size()) + " entries, more than " +
                                  std::to_string(maxEntries));
        return;
    }
    uint64_t declared = 0;
    // Each entry yields at most one problem of its own, but its size is added to the total even
    // when it is refused.
    for (const auto& entry : entries) {
        if (entry.Kind == engine::ZipArchive::EntryKind::Link)
            report.Problems.push_back("entry \"" + entry.Name + "\" is a symbolic link");
        else if (!engine::ZipArchive::IsSafeEntryName(entry.Name))
            report.Problems.push_back("entry name \"" + entry.Name + "\" is unsafe");
        else if (HasLongPart(entry.Name))
            report.Problems.push_back("entry name \"" + entry.Name.substr(0, 80) + "...\" is too long (over " +
                                      std::to_string(MaxNamePartBytes) + " bytes a part)");
        // Saturates: hostile sizes must not wrap the sum back under the cap.
        declared = entry.Size > UINT64_MAX - declared ? UINT64_MAX : declared + entry.Size;
    }
    if (declared > maxUnpackedBytes)
        report.Problems.push_back("the archive unpacks to " + std::to_string(declared) + " bytes, more than " +
                                  std::to_string(maxUnpackedBytes));
}

// Fills LevelCount and Pictures besides the problems. Faults in the file as a whole end the check
// at once, while faults within a level are collected, so one run reports all the bad levels.
void PackRules::CheckLevels(const Source& source, Report& report) {
    const std::string levelsName = DataFolder::LevelsFileName;
    auto problem = [&](const std::string& text) { report.Problems.push_back(text); };
    // The size is asked before the content is read, so an oversized file is refused without being
    // loaded into memory.
    const std::optional<uint64_t> size = source.Size(levelsName);
    if (!size) return problem("no " + levelsName + " at the top of the pack");
    if (*size > MaxLevelsFileBytes)
        return problem(levelsName + " is " + std::to_string(*size) + " bytes, more than " +
                       std::to_string(MaxLevelsFileBytes));
    std::string error;
    const std::optional<std::string> text = source.Read(levelsName, &error);
    if (!text) return problem(levelsName + " cannot be read: " + error);
    // The first test trusted the stated size; this one measures the bytes really received, before
    // the parser sees them.
    if (text->size() > MaxLevelsFileBytes) return problem(levelsName + " is larger than its declared size");
    LoadLevelsJson::PackData data;
    if (!LoadLevelsJson::ParsePackData(*text, &data, &error))
        return problem(levelsName + " does not read as a levels file: " + error);
    const int count = static_cast<int>(data.levels.size());
    // Stored before the count is judged, so the report carries the number even when the pack is
    // refused for it.
    report.LevelCount = count;
    if (count == 0) return problem(levelsName + " lists no levels");
    if (count > MaxLevels)
        return problem(levelsName + " lists " + std::to_string(count) + " levels; a pack holds at most " +
                       std::to_string(MaxLevels));

    // Levels may share a picture. Each use is checked, but the set lets the name into
    // report.Pictures only once, so it is decoded once.
    std::set<std::string> pictures;
    for (int i = 0; i < count; ++i) {
        const LoadLevelsJson::LevelData& level = data.levels[static_cast<size_t>(i)];
        // Counted from zero, so "level 0" in a message is the first in the file.
        const std::string where = "level " + std::to_string(i);
        if (!level.IsObject) {
            problem(where + ": not an object");
            continue;
        }
        // A bad name does not end the level's check: its words are still examined below. The name
        // is used to look up a picture only after it has passed as plain.
        if (!level.name_card) {
            problem(where + ": no string \"name_card\"");
        } else if (!DataFolder::IsValidNameCard(*level.name_card)) {
            problem(where + ": name_card \"" + level.name_card->substr(0, 80) +
                    "\" is not a plain name (1 to " + std::to_string(DataFolder::MaxNameLength) +
                    " ASCII letters, digits, '_' or '-')");
        } else {
            const std::string picture = *level.name_card + DataFolder::PictureExtension;
            const std::optional<uint64_t> pictureSize = source.Size(picture);
            if (!pictureSize) problem(where + ": picture " + picture + " is missing");
            else if (*pictureSize == 0) problem(where + ": picture " + picture + " is empty");
            else if (*pictureSize > MaxPictureBytes)
                problem(where + ": picture " + picture + " is " + std::to_string(*pictureSize) + " bytes, more than " +
                        std::to_string(MaxPictureBytes));
            else if (pictures.insert(picture).second) report.Pictures.push_back(picture);
        }
        if (!level.HasWordObject) {
            problem(where + ": no \"word\" object");
            continue;
        }
        // Extra languages in the file are ignored, and each missing one is reported separately. If
        // a key occurs twice, the first value found is used.
        for (const char* language : Languages()) {
            const std::string* word = nullptr;
            for (const auto& [key, value] : level.word)
                if (key == language) {
                    word = &value;
                    break;
                }
            if (!word) problem(where + ": no '" + language + "' word");
            else if (!IsPlayableWord(*word))
                problem(where + ": '" + language + "' word \"" + *word + "\" has no letters or has control characters");
        }
    }
}

// Relies on CheckLevels having filled report.Pictures; with an empty list it reads nothing and
// adds no problem.
void PackRules::CheckPictures(const Source& source, Report& report) {
    for (const std::string& picture : report.Pictures) {
        std::string error;
        const std::optional<std::string> bytes = source.Read(picture, &error);
        if (!bytes) {
            report.Problems.push_back("picture " + picture + " cannot be read: " + error);
            continue;
        }
        // The dimensions are read first, so that a small file claiming a huge picture is refused
        // before the full decode has to allocate its pixels.
        const auto size = engine::ReadImageSize(*bytes);
        if (!size) {
            report.Problems.push_back("picture " + picture + " is not a JPEG or PNG picture");
            continue;
        }
        if (size->first > MaxPictureDimension || size->second > MaxPictureDimension) {
            report.Problems.push_back("picture " + picture + " is " + std::to_string(size->first) + "x" +
                                      std::to_string(size->second) + ", larger than " +
                                      std::to_string(MaxPictureDimension) + " a side");
            continue;
        }
        // The decoded picture is thrown away; only whether decoding succeeds matters here.
        if (!engine::DecodeImage(*bytes, &error))
            report.Problems.push_back("picture " + picture + " does not decode: " + error);
    }
}

// Runs the stages in order and goes on only while the report is still without problems. Without an
// entry list the first stage is skipped, as for a folder, which has none.
PackRules::Report PackRules::Check(const Source& source, bool decodePictures,
                                   const std::vector<engine::ZipArchive::EntryInfo>* entries) {
    Report report;
    if (entries) {
        CheckEntries(*entries, report);
        if (!report.Ok()) return report;
    }
    CheckLevels(source, report);
    if (report.Ok() && decodePictures) CheckPictures(source, report);
    return report;
}

PackRules::Report PackRules::CheckInstalled(const std::string& packId) {
    const std::string folder = DataFolder::PackPath(packId);
    if (folder.empty()) {
        Report report;
        report.Problems.push_back("\"" + packId + "\" is not a valid pack id");
        return report;
    }
    // Pictures are not decoded here, so this confirms that they are present and within the size
    // limits, not that their contents are intact.
    return Check(*FolderSource(folder), false);
}
