/*
 * Holds one regular file open for reads at chosen offsets. Opening closes any earlier file first
 * and stores the descriptor only after its type is confirmed, so a failed open leaves the reader
 * closed; the size is the one seen at opening.
 */
#include "platform/regular_file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileReader::~RegularFileReader() { Close(); }

bool RegularFileReader::Open(const std::string& path) {
    Close();
    // O_NONBLOCK keeps a FIFO from blocking the open; the descriptor's own type
    // is what decides.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

void RegularFileReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool RegularFileReader::ReadExactAt(uint64_t offset, void* buffer, std::size_t count) const {
    if (fd_ < 0) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // pread takes its offset as an argument and leaves the file position alone. After 20 of 50
        // bytes at offset 100, the next call asks for 30 at 120.
        const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The file ended before `count` bytes; the buffer may already be partly filled.
        if (got == 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// A null times argument sets both access and modification time to now.
bool RegularFileReader::TouchModifiedTime() const { return fd_ >= 0 && ::futimens(fd_, nullptr) == 0; }
