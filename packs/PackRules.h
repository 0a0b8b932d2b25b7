#pragma once
// What makes a pack playable. One set of rules, used by the game when it unpacks a download,
// by the main screen before it plays an installed pack, and by `glimmo-dev pack validate`:
//
// - the archive: at most MaxEntries entries, no symbolic links, only safe entry names, and a
//   declared unpacked size of at most MaxUnpackedBytes;
// - "levels.json" at the pack's top, at most MaxLevelsFileBytes, reading as a levels file that
//   lists 1 to MaxLevels levels;
// - every level an object whose "name_card" is a plain name (DataFolder::IsValidNameCard) and
//   whose "word" holds a playable word in each of the seven content languages;
// - every level's picture ("{name_card}.jpg") present, at most MaxPictureBytes, no larger than
//   MaxPictureDimension a side, and decodable.
//
// The stages run cheapest first and each only when the one before passed: the entry list
// (nothing is read), the levels file (one bounded read; its level count is checked before any
// level is looked at), the pictures' presence and sizes, and only then their headers and their
// decoding. So an archive with 300,000 levels is refused after reading one small entry, and a
// damaged archive never costs a decoded picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ZipArchive.h"

class PackRules {
public:
    static constexpr size_t MaxEntries = 1000;
    static constexpr uint64_t MaxUnpackedBytes = 256ull << 20;
    static constexpr int MaxLevels = 101;
    static constexpr uint64_t MaxLevelsFileBytes = 256u << 10; // about 2.5 KB a level
    static constexpr uint64_t MaxPictureBytes = 16u << 20;
    static constexpr int MaxPictureDimension = 4096;
    // The content languages every level carries a word in.
    static const std::array<const char*, 7>& Languages();

    // The files at a pack's top level.
    class Source {
    public:
        virtual ~Source() = default;
        // The size of a regular file of that name; nullopt when there is none.
        virtual std::optional<uint64_t> Size(const std::string& name) const = 0;
        // Its bytes; nullopt and a reason when it cannot be read.
        virtual std::optional<std::string> Read(const std::string& name, std::string* error) const = 0;
    };
    // A pack folder (links are not followed: a link is no file of the pack).
    static std::unique_ptr<Source> FolderSource(std::string dir);
    // An open archive; both must outlive the source.
    static std::unique_ptr<Source> ArchiveSource(const engine::ZipArchive& archive,
                                                 const std::vector<engine::ZipArchive::EntryInfo>& entries);

    struct Report {
        std::vector<std::string> Problems; // one line each, for logs and the validator
        int LevelCount = 0;                // levels listed by a readable levels file
        std::vector<std::string> Pictures; // the picture file names, in level order, unique
        bool Ok() const { return Problems.empty(); }
        const std::string& First() const { return Problems.front(); }
    };

    // The archive stage, with the caps given (the icon cache uses its own).
    static void CheckEntries(const std::vector<engine::ZipArchive::EntryInfo>& entries, Report& report,
                             size_t maxEntries = MaxEntries, uint64_t maxUnpackedBytes = MaxUnpackedBytes);
    // The levels file and the pictures' presence and sizes; fills LevelCount and Pictures.
    static void CheckLevels(const Source& source, Report& report);
    // The pictures' headers and decoding (report.Pictures, from CheckLevels).
    static void CheckPictures(const Source& source, Report& report);

    // The stages for a folder or an archive (entries given), each after the one before passed.
    // decodePictures false stops before the pictures are decoded (the check before a Play).
    static Report Check(const Source& source, bool decodePictures,
                        const std::vector<engine::ZipArchive::EntryInfo>* entries = nullptr);
    // The installed pack {data}/{packId}, without decoding its pictures.
    static Report CheckInstalled(const std::string& packId);

    // A word the answer row can show: not empty, no control characters, and at least one
    // character that is neither a blank nor a hyphen.
    static bool IsPlayableWord(const std::string& word);
};
