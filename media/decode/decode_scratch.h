#pragma once
// Decoding pictures at playback rate needs frame-sized buffers many times a
// second on many threads. Three pools keep them: the frame MemoryPool for
// finished frames, the picture scratch pool for buffers inside DecodeImage,
// and the OpenEXR block pool here, which serves every allocation of the
// OpenEXR library. Idle decode workers give everything back (the idle report),
// so the pools hold memory only while decoding goes on.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "media/readers/picture_buffer_pool.h"

class MemoryPool;

// Blocks for the OpenEXR library. A block is one allocation of its size plus
// 16 bytes: the first 8 hold the size, the caller gets the address 16 bytes
// in. A block keeps the size it was made with when it is handed out again.
struct LargeBufferPool {
    static constexpr uint64_t kMinPooledBytes = 262144;        // smaller blocks bypass the pool
    static constexpr uint64_t kDefaultLimitBytes = 134217728;  // 128 MiB of idle blocks

    explicit LargeBufferPool(uint64_t limitBytes = kDefaultLimitBytes) : limit_bytes(limitBytes) {}
    ~LargeBufferPool();  // frees the idle blocks
    LargeBufferPool(const LargeBufferPool&) = delete;
    LargeBufferPool& operator=(const LargeBufferPool&) = delete;

    std::mutex lock;           // guards every other field
    std::deque<void*> blocks;  // idle blocks (caller addresses), oldest at the front
    uint64_t held_bytes = 0;   // sum of the idle blocks' sizes
    const uint64_t limit_bytes;
    uint64_t reuse_count = 0;  // allocations served from the pool
    uint64_t alloc_count = 0;  // large allocations that found nothing suitable
};

// The process's pool, made on first use, never destroyed.
LargeBufferPool& OpenLargeBufferPool();

// For n >= 256 KiB the idle block of smallest size s with n <= s <= n + n / 2
// (the one nearest the front among equals); otherwise, and for smaller n, a
// new block of n bytes. Null when the system refuses the memory.
void* ExrBlockAlloc(LargeBufferPool& pool, uint64_t n);

// Keeps a block of 256 KiB up to the pool's limit at the back of the idle
// queue, freeing the oldest while the pool holds more than its limit; frees
// other blocks at once. Nothing for null.
void ExrBlockFree(LargeBufferPool& pool, void* p);

// Frees every idle block (outside the lock); the counters stay.
void EmptyLargeBufferPool(LargeBufferPool& pool);

// Frees every idle buffer of the picture scratch pool (outside its lock); the
// counters stay.
void EmptyScratchPool(ScratchBufferPool& pool);

// Makes the OpenEXR library allocate through the process's block pool. Once,
// at start-up, before any OpenEXR file is read.
void InstallLargeBufferPoolRoutines();

// What a decode worker does after 2 s without requests: its own scratch
// buffer (256 KiB or more) is offered to the frame pool, and in any case
// released; then, when the picture scratch pool or the OpenEXR block pool
// holds anything, both are emptied and "[Decode] workers idle: scratch
// buffers reused R1 times, allocated A1; OpenEXR blocks reused R2, allocated
// A2 (since start)" is logged. True when the line was written. Reports of
// several workers never interleave.
bool ReportDecodeIdle(MemoryPool* pool, std::vector<uint8_t>& scratch);
