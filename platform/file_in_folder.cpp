/*
 * Opens the folder, then the name relative to that descriptor, and checks and reads through the
 * file's own descriptor, so a rename in between cannot change which file is judged. An early
 * return carries the state of the step that stopped it; the default kUnreadable covers a failed
 * fstat or read. Bytes are handed back only with kRead.
 */
#include "platform/file_in_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Closes on every return path; a copy would close the same number twice, so copying is deleted.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

}  // namespace

FileInFolderRead ReadFileInFolder(const std::string& folder, const std::string& name, uint64_t limit) {
    FileInFolderRead result;
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        result.state = FileInFolderState::kNoFolder;
        return result;
    }
    const Descriptor file(::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) {
        struct stat entry {};
        // O_NOFOLLOW reports a link as ELOOP; the look at the entry itself finds a link when the
        // open failed with another error.
        const bool is_link = errno == ELOOP || (::fstatat(dir.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                                                S_ISLNK(entry.st_mode));
        result.state = is_link ? FileInFolderState::kLink : FileInFolderState::kUnreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return result;
    if (!S_ISREG(info.st_mode)) {
        result.state = FileInFolderState::kNotRegular;
        return result;
    }
    result.size = static_cast<uint64_t>(info.st_size);
    if (result.size > limit) {
        result.state = FileInFolderState::kTooLarge;
        return result;
    }
    // Read no more than the limit and one byte: a file that grew is refused too.
    result.bytes.resize(static_cast<size_t>(limit) + 1);
    // With a limit of 10 the buffer holds 11 bytes: filling the eleventh proves the file too
    // large.
    size_t filled = 0;
    while (filled < result.bytes.size()) {
        const ssize_t got = ::read(file.fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    result.bytes.resize(filled);
    if (filled > limit) {
        result.size = filled;
        result.bytes.clear();
        result.state = FileInFolderState::kTooLarge;
        return result;
    }
    // The count actually read replaces the earlier fstat size, since the file may have changed in
    // between.
    result.size = filled;
    result.state = FileInFolderState::kRead;
    return result;
}
