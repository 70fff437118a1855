#include "platform/regular_file_head.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_identity.h"

namespace {

// Reads until `capacity` bytes or the end of the file; false on a read error.
bool ReadUpTo(int fd, unsigned char* buffer, std::size_t capacity, std::size_t& count) {
    count = 0;
    while (count < capacity) {
        const ssize_t got = ::read(fd, buffer + count, capacity - count);
        if (got < 0) {
            if (errno == EINTR) continue;
            count = 0;
            return false;
        }
        if (got == 0) break;
        count += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

HeadReadResult ReadRegularFileHead(const std::string& path, unsigned char* buffer, std::size_t capacity,
                                   std::size_t& count) {
    count = 0;
    switch (ReadFileIdentity(path).type) {
        case FileEntryType::RegularFile: break;
        case FileEntryType::Other: return HeadReadResult::Special;
        case FileEntryType::Missing:
        case FileEntryType::Folder: return HeadReadResult::Failed;
    }
    // O_NONBLOCK keeps a FIFO swapped in after the check from blocking the
    // open; the descriptor's own type is what finally decides.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return HeadReadResult::Failed;
    struct stat info {};
    HeadReadResult result = HeadReadResult::Failed;
    if (::fstat(fd, &info) != 0) {
        result = HeadReadResult::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        result = S_ISDIR(info.st_mode) ? HeadReadResult::Failed : HeadReadResult::Special;
    } else if (ReadUpTo(fd, buffer, capacity, count)) {
        result = HeadReadResult::Read;
    }
    ::close(fd);
    return result;
}
