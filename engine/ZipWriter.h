#pragma once
// Builds a ZIP archive in memory (content tools, tests). Names are written exactly as given,
// hostile ones included, so tests can build the archives a reader must refuse.
#include <string>
#include <vector>

namespace engine {

class ZipWriter {
public:
    // Adds a file entry; a later entry of the same name replaces the earlier one.
    void Add(const std::string& name, std::string bytes, bool compress = true);
    // Adds a folder entry (a trailing '/' is added when missing).
    void AddDirectory(const std::string& name);
    // The archive bytes; empty, with a reason in *error, when libzip refuses to build it.
    std::string Finish(std::string* error = nullptr) const;

private:
    struct Entry {
        std::string name;
        std::string bytes;
        bool compress = true;
        bool directory = false;
    };
    std::vector<Entry> _entries;
};

} // namespace engine
