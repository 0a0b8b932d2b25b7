/*
 * Opens ZIP archives through libzip, lists their entries, reads one into memory or unpacks them
 * all into a folder. Both ways of opening end in an Impl that owns the libzip handle, and the
 * public methods work through it. Reading one entry and unpacking share the same read step, which
 * holds the data against the size declared for it. Unpacking goes over the entries twice, first to
 * check and plan, then to write. Failures come back as null, nullopt or false, with the reason in
 * the caller's error string when it gave one.
 */
#include "engine/ZipArchive.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* Tag = "Zip";

std::string ErrorText(int code) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    // The text belongs to ze, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return text;
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The file type bits of a Unix st_mode as archives record them. These are the ZIP format's
// values, not the host's, so they hold on systems without S_IFLNK too.
constexpr uint32_t UnixTypeMask = 0170000;
constexpr uint32_t UnixLinkType = 0120000;

// The link test comes before the name test. For example, Unix attributes 0xA1FF0000 shift down to
// 0120777 and the mask leaves 0120000, a link; 0x81A40000 gives 0100644, which the mask turns into
// 0100000, so the name decides.
ZipArchive::EntryKind KindOf(std::string_view name, zip_uint8_t opsys, zip_uint32_t attributes) {
    const bool unixMode = opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_OS_X;
    if (unixMode && ((attributes >> 16) & UnixTypeMask) == UnixLinkType) return ZipArchive::EntryKind::Link;
    return !name.empty() && name.back() == '/' ? ZipArchive::EntryKind::Folder : ZipArchive::EntryKind::File;
}

// True when path lies strictly inside base; both are absolute and normal.
bool IsInside(const fs::path& path, const fs::path& base) {
    // With base /t, the path /t/a/b gives a/b and is inside; /tx gives ../tx and is not, though it
    // begins with the same characters. The base itself gives a single dot, and paths with no
    // relative form give an empty one; both count as outside.
    const fs::path rel = path.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

} // namespace

struct ZipArchive::Impl {
    zip_t* za = nullptr;
    std::string memory; // the archive bytes of OpenMemory; libzip reads them in place
    uint64_t maxEntrySize = DefaultMaxEntrySize;
    uint64_t maxTotalSize = DefaultMaxTotalSize;

    // The body runs before the members are destroyed, so libzip lets go of the archive while the
    // bytes it reads in place still exist. zip_discard closes without writing anything.
    ~Impl() {
        if (za) zip_discard(za);
    }

    // The uncompressed size the central directory declares, whatever the caps.
    std::optional<uint64_t> StatSize(zip_uint64_t index, const char* name, std::string* error) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            SetError(error, std::string("entry '") + name + "': no size: " + zip_strerror(za));
            return std::nullopt;
        }
        return st.size;
    }

    bool WithinEntryCap(const char* name, uint64_t size, std::string* error) const {
        if (size <= maxEntrySize) return true;
        SetError(error, std::string("entry '") + name + "' declares " + std::to_string(size) +
                            " bytes, over the limit of " + std::to_string(maxEntrySize));
        return false;
    }

    std::optional<uint64_t> DeclaredSize(zip_uint64_t index, const char* name, std::string* error) const {
        const auto size = StatSize(index, name, error);
        if (!size || !WithinEntryCap(name, *size, error)) return std::nullopt;
        return size;
    }

    std::optional<EntryInfo> Info(zip_uint64_t index, std::string* error) const {
        const char* name = zip_get_name(za, index, 0);
        if (!name) {
            SetError(error, "entry " + std::to_string(index) + " has no name");
            return std::nullopt;
        }
        const auto size = StatSize(index, name, error);
        if (!size) return std::nullopt;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) {
            SetError(error, std::string("entry '") + name + "': no attributes: " + zip_strerror(za));
            return std::nullopt;
        }
        return EntryInfo{name, KindOf(name, opsys, attributes), *size};
    }

    std::optional<std::string> Read(zip_uint64_t index, const char* name, std::string* error) const {
        const auto declared = DeclaredSize(index, name, error);
        if (!declared) return std::nullopt;
        zip_file_t* file = zip_fopen_index(za, index, 0);
        if (!file) {
            SetError(error, std::string("entry '") + name + "': " + zip_strerror(za));
            return std::nullopt;
        }
        // Grow with the data actually read, not with the declared size, and stop as soon as
        // the data runs past what the header declared.
        std::string bytes;
        bytes.reserve(static_cast<size_t>(std::min<uint64_t>(*declared, 1u << 20)));
        char buffer[64 * 1024];
        zip_int64_t got = 0;
        // The test is <= so that one more read follows once the declared size is reached: it
        // either returns 0 at the end of the data, where libzip checks the CRC, or brings the
        // surplus. If 10 bytes are declared and a read brings 12, the loop stops and the entry is
        // refused as holding more. The overshoot is at most one buffer.
        while (bytes.size() <= *declared && (got = zip_fread(file, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
        }
        std::string problem;
        if (got < 0) {
            // The message is taken now because it belongs to file, which zip_fclose frees.
            problem = zip_file_strerror(file);
        } else if (bytes.size() != *declared) {
            problem = "holds " + std::string(bytes.size() > *declared ? "more" : "fewer") +
                      " bytes than the " + std::to_string(*declared) + " it declares";
        }
        const int closed = zip_fclose(file);
        if (problem.empty() && closed != 0) problem = ErrorText(closed);
        if (!problem.empty()) {
            SetError(error, std::string("entry '") + name + "': " + problem);
            return std::nullopt;
        }
        return bytes;
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        SetError(error, "cannot open '" + path + "': " + ec.message());
        return nullptr;
    }
    if (size == 0) { // libzip would take an empty file for an empty archive
        SetError(error, "'" + path + "' is empty, not a ZIP archive");
        return nullptr;
    }
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        SetError(error, "cannot open '" + path + "': " + ErrorText(code));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->za = za;
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenMemory(std::string bytes, std::string* error) {
    if (bytes.empty()) {
        SetError(error, "no bytes: not a ZIP archive");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The bytes move into Impl before their address is taken, since libzip keeps that pointer.
    // Impl stays at one heap address while its unique_ptr is passed on, so the pointer holds for
    // as long as the archive does.
    impl->memory = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(impl->memory.data(), impl->memory.size(), 0, &ze);
    if (source) impl->za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!impl->za) {
        // zip_open_from_source takes the source over only on success, so here it is still ours to
        // free.
        if (source) zip_source_free(source);
        SetError(error, std::string("cannot open archive: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

std::vector<std::string> ZipArchive::EntryNames() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(_impl->za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry without a name is left out, so a position in this list need not be the entry's
        // index in the archive; Entries fails on such an entry instead.
        if (const char* name = zip_get_name(_impl->za, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(name);
    }
    return names;
}

std::optional<std::vector<ZipArchive::EntryInfo>> ZipArchive::Entries(std::string* error) const {
    std::vector<EntryInfo> entries;
    const zip_int64_t count = zip_get_num_entries(_impl->za, 0);
    entries.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        auto info = _impl->Info(static_cast<zip_uint64_t>(i), error);
        if (!info) return std::nullopt;
        entries.push_back(std::move(*info));
    }
    return entries;
}

std::optional<std::string> ZipArchive::ReadEntry(const std::string& name, std::string* error) const {
    // A name with a NUL inside is not looked up: c_str() would end at the NUL, so 'a', NUL, 'b'
    // would find the entry 'a'.
    const zip_int64_t index =
        name.find('\0') == std::string::npos ? zip_name_locate(_impl->za, name.c_str(), 0) : -1;
    if (index < 0) {
        SetError(error, "no entry '" + name + "'");
        return std::nullopt;
    }
    return _impl->Read(static_cast<zip_uint64_t>(index), name.c_str(), error);
}

bool ZipArchive::IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // The length 3 is given because the set itself holds a NUL, at which a plain literal would be
    // cut short.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    if (name.back() == '/') name.remove_suffix(1);
    if (name.empty()) return false;
    size_t start = 0;
    // The test is <= so that an empty last part is seen too. 'a//' has lost one slash and is now
    // 'a/': the first part is 'a', then start is 2, equal to the size, and the empty part there is
    // refused. 'a/b' ends with start at 4, past its size of 3.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ZipArchive::ExtractAll(const std::string& targetDir, std::string* error, std::function<void(float)> progress,
                            Files::Sync sync) const {
    // What the checking pass settles for one entry, so that the writing pass uses the very path
    // that was checked.
    struct Item {
        zip_uint64_t index;
        std::string name;
        fs::path path;
        uint64_t size;
        bool directory;
    };
    auto refuse = [&](const std::string& why) {
        Log::Error(Tag, "extract to '" + targetDir + "' failed: " + why);
        SetError(error, why);
        return false;
    };

    if (targetDir.empty()) return refuse("no target folder");
    std::error_code ec;
    // The base is made absolute and its links are resolved, as happens to each entry's path below;
    // IsInside compares the two as text and needs both in the same form.
    const fs::path base = fs::weakly_canonical(fs::absolute(targetDir, ec), ec);
    if (ec || base.empty()) return refuse("bad target folder '" + targetDir + "'");

    // Check everything first: a refused archive writes nothing.
    std::vector<Item> items;
    uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(_impl->za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        std::string why;
        auto info = _impl->Info(index, &why);
        if (!info) return refuse(why);
        std::string& name = info->Name;
        if (info->Kind == EntryKind::Link) return refuse("entry '" + name + "' is a symbolic link");
        if (!IsSafeEntryName(name)) return refuse("unsafe entry name '" + name + "'");
        if (!_impl->WithinEntryCap(name.c_str(), info->Size, &why)) return refuse(why);
        // total never passes the cap, so the subtraction cannot wrap where a sum could.
        if (info->Size > _impl->maxTotalSize - total) {
            // For example, with a cap of 100 and 60 counted so far only 40 are left, so an entry
            // of 50 ends here.
            return refuse("entries hold more than " + std::to_string(_impl->maxTotalSize) + " bytes");
        }
        total += info->Size;
        const bool directory = info->Kind == EntryKind::Folder;
        // Resolving catches symbolic links already in the target that lead elsewhere.
        fs::path path = fs::weakly_canonical(base / fs::path(directory ? name.substr(0, name.size() - 1) : name), ec);
        if (ec || !IsInside(path, base)) return refuse("entry '" + name + "' would land outside the target");
        items.push_back({index, std::move(name), std::move(path), info->Size, directory});
    }

    // Every entry weighs one unit more than its size, so empty entries move the bar too.
    const double units = static_cast<double>(total + items.size());
    double done = 0;
    if (progress) progress(0.0f);
    if (!Files::MakeDirs(base.string())) return refuse("cannot create '" + base.string() + "'");
    for (const Item& item : items) {
        if (item.directory) {
            if (!Files::MakeDirs(item.path.string())) return refuse("cannot create folder '" + item.name + "'");
        } else {
            // An archive may list a file without an entry for its folder, so the parent is made
            // here.
            if (!Files::MakeDirs(item.path.parent_path().string())) {
                return refuse("cannot create the folder of '" + item.name + "'");
            }
            std::string why;
            // Reading by index gives each entry its own data even when two share a name. Whether
            // the data fits its header shows only now, as the first pass reads no entry data.
            auto bytes = _impl->Read(item.index, item.name.c_str(), &why);
            if (!bytes) return refuse(why);
            if (!Files::WriteFileAtomic(item.path.string(), *bytes, sync)) return refuse("cannot write '" + item.name + "'");
        }
        // With entries of 0 and 8 bytes units is 10, so the bar goes to 0.1 and then to 1. An
        // archive without entries has units 0 but does not get to the division.
        done += static_cast<double>(item.size + 1);
        if (progress) progress(static_cast<float>(done / units));
    }
    if (progress) progress(1.0f);
    return true;
}

// A cap of 0 does not mean "no limit": only entries that declare 0 bytes pass it. A size equal to
// the cap is accepted.
void ZipArchive::SetMaxEntrySize(uint64_t bytes) { _impl->maxEntrySize = bytes; }
void ZipArchive::SetMaxTotalSize(uint64_t bytes) { _impl->maxTotalSize = bytes; }

} // namespace engine
