/*
 * Turns partial reads and writes on descriptors into whole ones. ReadFully repeats Read until the
 * requested size is there, FdSink does the same for writes, and FdSource may return less than
 * asked, so exact reads go through ReadFully.
 */
#include "stream-companion/byte_streams.h"

#include "platform/sigpipe_guard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

ReadExact ReadFully(ByteSource& source, void* buffer, size_t size, std::string& error) {
    size_t done = 0;
    while (done < size) {
        const long n = source.Read(static_cast<char*>(buffer) + done, size - done, error);
        if (n < 0) return ReadExact::failed;
        if (n == 0) {
            // The text is set even for an end before the first byte, so callers have to tell the
            // cases apart by the result.
            error = "unexpected end of stream";
            return done == 0 ? ReadExact::end_at_start : ReadExact::end_inside;
        }
        done += static_cast<size_t>(n);
    }
    return ReadExact::ok;
}

bool FdSink::Write(const void* data, size_t size, std::string& error) {
    const SigpipeGuard guard;  // a reader that died is an error here, not the end of the program
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd_, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A count of 0 ends the loop as well, which could otherwise repeat forever without
        // progress.
        if (n <= 0) {
            error = std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

long FdSource::Read(void* out, size_t size, std::string& error) {
    // Refilled only once used up: with 10 bytes left, a request for 100 returns 10.
    if (pos_ == end_) {
        ssize_t n;
        do {
            n = read(fd_, buffer_.data(), buffer_.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            error = std::strerror(errno);
            return -1;
        }
        // Reached at the end of the stream too, leaving the buffer empty so that the next call
        // asks the descriptor again.
        pos_ = 0;
        end_ = static_cast<size_t>(n);
        if (n == 0) return 0;
    }
    const size_t take = std::min(size, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, take);
    pos_ += take;
    return static_cast<long>(take);
}
