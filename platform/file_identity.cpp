/*
 * Turns one stat call into a FileIdentity; an empty path or a failed call returns the untouched
 * defaults, so Missing comes with zero figures.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

FileIdentity ReadFileIdentity(const std::string& path) {
    FileIdentity identity;
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return identity;
    if (S_ISREG(status.st_mode)) identity.type = FileEntryType::RegularFile;
    else if (S_ISDIR(status.st_mode))
        identity.type = FileEntryType::Folder;
    else
        identity.type = FileEntryType::Other;
    identity.size = static_cast<uint64_t>(status.st_size);
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
    identity.modified_ns = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.inode = static_cast<uint64_t>(status.st_ino);
    return identity;
}
