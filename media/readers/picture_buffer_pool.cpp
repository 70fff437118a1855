/*
 * Recycles large byte buffers between threads through a list of idle ones guarded by the pool's
 * mutex. A PooledBuffer acquires on construction and gives back through Release, on destruction or
 * when another is assigned to it. The held total counts capacities, not sizes, on the way in and
 * out, which keeps it equal to the sum over the idle list.
 */
#include "media/readers/picture_buffer_pool.h"

#include <utility>

ScratchBufferPool& PictureScratchPool() {
    // Never destroyed: decode threads may still give buffers back while the
    // program's statics are being torn down.
    static ScratchBufferPool* const pool = new ScratchBufferPool();
    return *pool;
}

ScratchBuffer AcquireScratchBuffer(ScratchBufferPool& pool, uint64_t byteCount) {
    if (byteCount < ScratchBufferPool::kMinPooledBytes) return ScratchBuffer(byteCount);
    ScratchBuffer buffer;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        // A request for 1,000,000 bytes accepts capacities from 1,000,000 to 1,500,000; an idle
        // buffer of 1,600,000 is passed over.
        const uint64_t largest_fit = byteCount + byteCount / 2;
        auto best = pool.buffers.end();
        for (auto it = pool.buffers.begin(); it != pool.buffers.end(); ++it) {
            const uint64_t capacity = it->capacity();
            if (capacity < byteCount || capacity > largest_fit) continue;
            if (best == pool.buffers.end() || capacity < best->capacity()) best = it;
        }
        if (best != pool.buffers.end()) {
            // Subtracted before the move, while the vector still reports its capacity.
            pool.held_bytes -= best->capacity();
            ++pool.reuse_count;
            buffer = std::move(*best);
            pool.buffers.erase(best);
        } else {
            ++pool.alloc_count;
        }
    }
    // Runs after the lock is released, so allocating and zeroing a fresh buffer holds up no other
    // thread.
    buffer.resize(byteCount);  // keeps the old bytes, zeroes only the new tail
    return buffer;
}

void GiveBackScratchBuffer(ScratchBufferPool& pool, ScratchBuffer&& buffer) {
    const uint64_t capacity = buffer.capacity();
    if (capacity < ScratchBufferPool::kMinPooledBytes || capacity > pool.limit_bytes) return;
    std::deque<ScratchBuffer> trimmed;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        pool.buffers.push_back(std::move(buffer));
        pool.held_bytes += capacity;
        // The newcomer sits at the back and fits the limit by itself, so trimming ends before it
        // is reached.
        while (pool.held_bytes > pool.limit_bytes && !pool.buffers.empty()) {
            pool.held_bytes -= pool.buffers.front().capacity();
            trimmed.push_back(std::move(pool.buffers.front()));
            pool.buffers.pop_front();
        }
    }
    // `trimmed` frees the oldest buffers here, outside the lock.
}

ScratchPoolFigures ReadScratchPoolFigures(ScratchBufferPool& pool) {
    std::lock_guard<std::mutex> guard(pool.lock);
    return ScratchPoolFigures{pool.held_bytes, pool.buffers.size(), pool.reuse_count, pool.alloc_count};
}

PooledBuffer& PooledBuffer::operator=(PooledBuffer&& other) noexcept {
    if (this != &other) {
        // Returns the buffer held so far to its own pool before pool_ is overwritten.
        Release();
        pool_ = std::exchange(other.pool_, nullptr);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

void PooledBuffer::Release() {
    if (pool_) GiveBackScratchBuffer(*pool_, std::move(buffer_));
    pool_ = nullptr;
    // A buffer the pool declined is still here and is freed now; with pool_ null, a second Release
    // gives nothing back.
    buffer_ = ScratchBuffer();
}
