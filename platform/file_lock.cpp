/*
 * Holds a blocking flock for an object's lifetime, and numbers temporary suffixes from an atomic
 * count that threads can share.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

ExclusiveFileLock::ExclusiveFileLock(const std::string& lock_path) {
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int result = 0;
    // A signal can interrupt the wait; only then is the lock asked for again.
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return;
    }
    // Set only once locked, so held() and the destructor rely on it alone.
    fd_ = fd;
}

ExclusiveFileLock::~ExclusiveFileLock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

std::string UniqueTemporarySuffix() {
    static std::atomic<unsigned long> count{0};
    return ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++count);
}
