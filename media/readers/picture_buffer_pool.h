#pragma once
// Frame-sized byte buffers kept for reuse. Reading a picture needs several
// buffers as large as a frame many times a second on several threads; making
// them afresh each time costs page faults and zeroing, so idle ones wait here
// (up to 512 MiB) and are handed out again by best fit.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

using ScratchBuffer = std::vector<uint8_t>;

class ScratchBufferPool {
public:
    // Only buffers of at least this capacity are kept; smaller ones bypass the pool.
    static constexpr uint64_t kMinPooledBytes = 262144;
    static constexpr uint64_t kDefaultLimitBytes = 536870912;

    explicit ScratchBufferPool(uint64_t limitBytes = kDefaultLimitBytes) : limit_bytes(limitBytes) {}

    std::mutex lock;
    std::deque<ScratchBuffer> buffers;  // idle buffers, oldest at the front
    uint64_t held_bytes = 0;            // sum of the idle buffers' capacities
    const uint64_t limit_bytes;
    uint64_t reuse_count = 0;  // acquisitions served from the pool
    uint64_t alloc_count = 0;  // large acquisitions that found nothing suitable
};

// The counters of a pool, read together under its lock.
struct ScratchPoolFigures {
    uint64_t held_bytes = 0;
    uint64_t idle_buffers = 0;
    uint64_t reuse_count = 0;
    uint64_t alloc_count = 0;
};

// The one pool of the process, made on first use and never destroyed.
ScratchBufferPool& PictureScratchPool();

// A buffer of exactly byteCount bytes. Below kMinPooledBytes a fresh zeroed
// one. Otherwise the idle buffer of smallest capacity c with
// byteCount <= c <= byteCount + byteCount / 2 (so a proxy-sized request never
// takes a full-resolution buffer), or a fresh one when none fits. A reused
// buffer keeps its old bytes: callers that need zeros clear it themselves.
ScratchBuffer AcquireScratchBuffer(ScratchBufferPool& pool, uint64_t byteCount);

// Takes the buffer back when its capacity lies in kMinPooledBytes..limit, then
// frees the oldest idle buffers while the pool holds more than its limit.
// Outside those bounds the buffer is left with the caller.
void GiveBackScratchBuffer(ScratchBufferPool& pool, ScratchBuffer&& buffer);

ScratchPoolFigures ReadScratchPoolFigures(ScratchBufferPool& pool);

// A buffer lent by a pool for the life of the holder; it goes back on destruction.
class PooledBuffer {
public:
    PooledBuffer() = default;
    PooledBuffer(ScratchBufferPool& pool, uint64_t byteCount)
        : pool_(&pool), buffer_(AcquireScratchBuffer(pool, byteCount)) {}
    ~PooledBuffer() { Release(); }
    PooledBuffer(PooledBuffer&& other) noexcept : pool_(other.pool_), buffer_(std::move(other.buffer_)) {
        other.pool_ = nullptr;
    }
    PooledBuffer& operator=(PooledBuffer&& other) noexcept;
    PooledBuffer(const PooledBuffer&) = delete;
    PooledBuffer& operator=(const PooledBuffer&) = delete;

    ScratchBuffer& Bytes() { return buffer_; }
    uint8_t* Data() { return buffer_.data(); }
    uint64_t Size() const { return buffer_.size(); }

    // Gives the buffer back now (also done by the destructor).
    void Release();

private:
    ScratchBufferPool* pool_ = nullptr;
    ScratchBuffer buffer_;
};
