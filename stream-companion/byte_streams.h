#pragma once
// The two ends of the encoder's pipes as the stream code sees them: a source
// that is read exactly and a sink that takes whole buffers.
#include <cstddef>
#include <string>
#include <vector>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`: the count, 0 at the end, -1 with `error` set.
    virtual long Read(void* buffer, size_t size, std::string& error) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // All `size` bytes or false with `error` set.
    virtual bool Write(const void* data, size_t size, std::string& error) = 0;
};

enum class ReadExact { ok, end_at_start, end_inside, failed };

// Reads exactly `size` bytes; tells an end before the first byte from one inside.
ReadExact ReadFully(ByteSource& source, void* buffer, size_t size, std::string& error);

// Whole writes to a descriptor, retried on EINTR.
class FdSink : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    bool Write(const void* data, size_t size, std::string& error) override;

private:
    int fd_;
};

// Reads through a 64 KiB buffer so the small header reads do not each reach the pipe.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd), buffer_(65536) {}
    long Read(void* out, size_t size, std::string& error) override;

private:
    int fd_;
    std::vector<unsigned char> buffer_;
    size_t pos_ = 0, end_ = 0;
};
