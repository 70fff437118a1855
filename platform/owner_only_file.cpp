/*
 * Writes a secret or cache file in one go and reads such a file back under strict ownership
 * checks. The write path creates the file, hands both pieces to one gather-write loop, closes it,
 * and unlinks it if a step after creation failed. The read path opens first and then judges the
 * open descriptor, so the checks and the later reads concern the same file even if the path is
 * renamed meanwhile.
 */
#include "platform/owner_only_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace {

// writev until both pieces are out; a short write goes on where it stopped.
bool WriteBoth(int fd, std::string_view head, std::string_view body, int& error_number) {
    while (!head.empty() || !body.empty()) {
        // iovec has no const pointer type, hence the casts; writev only reads from these buffers.
        iovec pieces[2] = {{const_cast<char*>(head.data()), head.size()},
                           {const_cast<char*>(body.data()), body.size()}};
        const ssize_t written = ::writev(fd, pieces, 2);
        if (written < 0) {
            if (errno == EINTR) continue;
            error_number = errno;
            return false;
        }
        std::size_t done = static_cast<std::size_t>(written);
        // With a 10-byte head, a 100-byte body and 30 bytes written, 10 come off the head and 20
        // off the body, so the next round starts at body byte 20.
        const std::size_t from_head = done < head.size() ? done : head.size();
        head.remove_prefix(from_head);
        body.remove_prefix(done - from_head);
    }
    return true;
}

}  // namespace

bool WriteNewOwnerOnlyFile(const std::string& path, std::string_view head, std::string_view body, std::string& error) {
    // O_EXCL makes success mean that this call created the file, which is what entitles the
    // failure path below to unlink it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::system_category().message(errno);
        return false;  // not ours: nothing to remove
    }
    int error_number = 0;
    const bool written = WriteBoth(fd, head, body, error_number);
    // close can report a write error that came late, so it counts as a failure, but an earlier
    // error from the write keeps precedence in the message.
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (!written || error_number != 0) {
        ::unlink(path.c_str());
        error = std::system_category().message(error_number);
        return false;
    }
    return true;
}

bool ReadOwnerOnlyFile(const std::string& path, size_t max_bytes, std::string& content, std::string& error) {
    content.clear();
    // O_NONBLOCK lets the open of a FIFO return at once, so that the type check can refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = path + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
    } else if (st.st_uid != geteuid()) {
        error = path + " belongs to another user";
    } else if ((st.st_mode & 077) != 0) {
        error = path + " may be read or changed by other users (mode " + std::to_string(st.st_mode & 0777) + ")";
    } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        error = path + " is larger than " + std::to_string(max_bytes) + " bytes";
    }
    if (!error.empty()) {
        close(fd);
        return false;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && content.size() <= max_bytes)
        content.append(buffer, static_cast<size_t>(n));
    if (n < 0) error = path + ": " + std::strerror(errno);
    close(fd);
    return n >= 0;
}
