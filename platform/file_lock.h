#pragma once
// An advisory lock that two processes take around a read-modify-write of the
// same file: flock on a sibling lock file, released when the object dies (or
// the process does).
#include <string>

class ExclusiveFileLock {
public:
    // Waits for the lock on `lock_path` (created owner-only when missing; a
    // link there is refused). held() is false when it could not be taken.
    explicit ExclusiveFileLock(const std::string& lock_path);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A temporary suffix no other writer uses at the same moment: ".tmp.", this
// process's id and a count.
std::string UniqueTemporarySuffix();
