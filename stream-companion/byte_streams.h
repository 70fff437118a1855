#pragma once
// The two ends of the encoder's pipes as the stream code sees them: a source
// that is read exactly and a sink that takes whole buffers.
#include <cstddef>
#include <string>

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
