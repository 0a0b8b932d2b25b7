#pragma once
// An exclusive hold on a folder for the life of this object: an OS lock (flock) on a small file
// inside it. The system drops the lock when the holder closes it or its process ends in any
// way, a kill -9 included, so a lock is never left behind. A second holder, in this process
// or another, is refused while the first one lives.
//
//   std::string error;
//   auto lock = engine::FolderLock::Acquire(dataDir, &error);
//   if (!lock) { report error; leave everything as it is; }
#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* FileName = ".lock";

    enum class Failure { None, Held, Unusable };

    // Null when the folder is held already (Held) or the lock file cannot be opened or locked
    // (Unusable); *error then says which. The folder must exist. Waits for nothing.
    static std::unique_ptr<FolderLock> Acquire(const std::string& folder, std::string* error = nullptr,
                                               Failure* failure = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::string& Folder() const { return _folder; }

private:
    FolderLock(std::string folder, int fd) : _folder(std::move(folder)), _fd(fd) {}
    std::string _folder;
    int _fd = -1;
};

} // namespace engine
