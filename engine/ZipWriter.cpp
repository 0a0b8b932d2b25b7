/*
 * Collects entries in memory and turns them into the bytes of a ZIP archive on request. Adding
 * only stores the name and data; libzip first sees them when the archive is finished, so an entry
 * it will not take is reported then. Finishing leaves the stored entries as they are, so it can be
 * repeated, also after more were added.
 */
#include "engine/ZipWriter.h"

#include <zip.h>

namespace engine {

void ZipWriter::Add(const std::string& name, std::string bytes, bool compress) {
    _entries.push_back({name, std::move(bytes), compress, false});
}

void ZipWriter::AddDirectory(const std::string& name) {
    _entries.push_back({!name.empty() && name.back() == '/' ? name : name + "/", {}, false, true});
}

std::string ZipWriter::Finish(std::string* error) const {
    // An empty string is the sign of failure, and no finished archive can be mistaken for it: even
    // one without entries has 4 + 18 = 22 bytes.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    if (_entries.empty()) {
        // libzip writes nothing for an archive without entries; the empty archive is just the
        // end-of-central-directory record.
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return fail(why);
    }
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!za) {
        std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        zip_source_free(target);
        return fail(why);
    }
    zip_error_fini(&ze);
    // zip_close and zip_discard give up the archive's own hold on target. This extra reference
    // keeps it alive for reading back, and is why each path from here on frees target once.
    zip_source_keep(target); // read the bytes back after zip_close

    for (const Entry& entry : _entries) {
        zip_source_t* data = nullptr;
        zip_int64_t index = -1;
        if (entry.directory) {
            index = zip_dir_add(za, entry.name.c_str(), 0);
        } else if ((data = zip_source_buffer(za, entry.bytes.data(), entry.bytes.size(), 0))) {
            // The source only points at entry.bytes, which must stay in place until zip_close has
            // read them; _entries does not change in between.
            index = zip_file_add(za, entry.name.c_str(), data, ZIP_FL_OVERWRITE);
        }
        if (index < 0) {
            std::string why = "cannot add '" + entry.name + "': " + zip_strerror(za);
            if (data) zip_source_free(data);
            zip_discard(za);
            zip_source_free(target);
            return fail(why);
        }
        if (!entry.directory) {
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                     entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
    }
    // The compressing and writing happen here. After a failure the archive is still open, so it
    // has to be discarded.
    if (zip_close(za) != 0) {
        std::string why = std::string("cannot finish archive: ") + zip_strerror(za);
        zip_discard(za);
        zip_source_free(target);
        return fail(why);
    }

    std::string bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0) {
        bytes.resize(static_cast<size_t>(st.size));
        const zip_int64_t got = zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
        if (got != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
    }
    zip_source_free(target);
    if (bytes.empty()) return fail("cannot read the finished archive back");
    return bytes;
}

} // namespace engine
