/*
 * Takes an exclusive flock without waiting and returns an object that owns the descriptor, which
 * its destructor closes. Refusals share one helper that fills whichever outputs the caller passed;
 * success leaves the error text untouched.
 */
#include "engine/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/Files.h"

namespace engine {

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string& folder, std::string* error, Failure* failure) {
    auto refuse = [&](Failure kind, const std::string& why) -> std::unique_ptr<FolderLock> {
        if (error) *error = why;
        if (failure) *failure = kind;
        return nullptr;
    };
    const std::string path = Files::JoinPath(folder, FileName);
    // Opened without truncation: the file holds nothing, only its lock counts. Not inherited
    // by programs this process starts.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return refuse(Failure::Unusable, "cannot open " + path + ": " + std::strerror(errno));
    int rc;
    // A signal can interrupt flock, which says nothing about the lock, so only that case is tried
    // again.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may change errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return refuse(Failure::Held, "the folder " + folder + " is in use by another run");
        return refuse(Failure::Unusable, "cannot lock " + path + ": " + std::strerror(code));
    }
    if (failure) *failure = Failure::None;
    // make_unique can't reach the private constructor.
    return std::unique_ptr<FolderLock>(new FolderLock(folder, fd));
}

FolderLock::~FolderLock() {
    if (_fd >= 0) ::close(_fd);
}

} // namespace engine
