/*
 * Recycles large OpenEXR blocks and hands idle scratch memory back. Once the routines are
 * installed, the library's allocations go through ExrBlockAlloc and ExrBlockFree, which find a
 * block's size in a header in front of the caller's address. ReportDecodeIdle empties the OpenEXR
 * pool and the picture scratch pool when a worker goes idle, and logs their counters. Each pool is
 * guarded by its own lock, and blocks are freed outside it where a whole pool is emptied.
 */
#include "media/decode/decode_scratch.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <OpenEXR/openexr_base.h>

#include "foundation/debug_log.h"
#include "media/cache/memory_pool.h"

namespace {

// The size needs 8 bytes; using 16 keeps the caller's address as well aligned as malloc's own, up
// to 16 bytes.
constexpr uint64_t kHeaderBytes = 16;

// Valid only for addresses made by NewBlock, since it reads the bytes in front of them.
uint64_t BlockSizeOf(void* p) {
    uint64_t size = 0;
    std::memcpy(&size, static_cast<unsigned char*>(p) - kHeaderBytes, sizeof size);
    return size;
}

void FreeBlock(void* p) { std::free(static_cast<unsigned char*>(p) - kHeaderBytes); }

void* NewBlock(uint64_t n) {
    // Without this check, adding the header to a huge n would wrap round and allocate a tiny
    // block.
    if (n > std::numeric_limits<std::size_t>::max() - kHeaderBytes) return nullptr;
    auto* base = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n + kHeaderBytes)));
    if (base == nullptr) return nullptr;
    std::memcpy(base, &n, sizeof n);
    return base + kHeaderBytes;
}

// Serialises the idle reports of all workers.
std::mutex& IdleReportMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

// Takes the pool's lock, which is not recursive, so a caller must not hold it already.
uint64_t HeldExrBytes(LargeBufferPool& pool) {
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.held_bytes;
}

}  // namespace

LargeBufferPool::~LargeBufferPool() {
    for (void* block : blocks) FreeBlock(block);
}

LargeBufferPool& OpenLargeBufferPool() {
    static auto* const pool = new LargeBufferPool();
    return *pool;
}

void* ExrBlockAlloc(LargeBufferPool& pool, uint64_t n) {
    if (n >= LargeBufferPool::kMinPooledBytes) {
        std::lock_guard<std::mutex> guard(pool.lock);
        // Limits the waste of a reused block to half the request: for 1,000,000 bytes, blocks up
        // to 1,500,000 qualify.
        const uint64_t largest_fit = n + n / 2;
        auto best = pool.blocks.end();
        uint64_t best_size = 0;
        for (auto it = pool.blocks.begin(); it != pool.blocks.end(); ++it) {
            const uint64_t size = BlockSizeOf(*it);
            if (size < n || size > largest_fit) continue;
            // The strict comparison keeps the older block among equal sizes.
            if (best == pool.blocks.end() || size < best_size) {
                best = it;
                best_size = size;
            }
        }
        if (best != pool.blocks.end()) {
            void* block = *best;
            pool.blocks.erase(best);
            pool.held_bytes -= best_size;
            ++pool.reuse_count;
            return block;
        }
        // Counted under the lock and before the allocation itself, which then runs with the lock
        // released.
        ++pool.alloc_count;
    }
    return NewBlock(n);
}

void ExrBlockFree(LargeBufferPool& pool, void* p) {
    if (p == nullptr) return;
    // This is the size the block was made with, which can exceed the last request; the pool's sums
    // use it throughout, so held_bytes stays consistent.
    const uint64_t size = BlockSizeOf(p);
    if (size < LargeBufferPool::kMinPooledBytes || size > pool.limit_bytes) {
        FreeBlock(p);
        return;
    }
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.blocks.push_back(p);
    pool.held_bytes += size;
    // With a limit of 128 MiB and 120 held, a returned block of 20 makes 140, and the oldest go
    // until the sum fits. The block just added survives, because larger ones than the limit were
    // freed above.
    while (pool.held_bytes > pool.limit_bytes && !pool.blocks.empty()) {
        void* oldest = pool.blocks.front();
        pool.blocks.pop_front();
        // The size must be read before FreeBlock, as the header goes with the block.
        pool.held_bytes -= BlockSizeOf(oldest);
        FreeBlock(oldest);
    }
}

void EmptyLargeBufferPool(LargeBufferPool& pool) {
    std::deque<void*> taken;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        // The swap takes constant time, so other threads wait briefly while the slow freeing
        // happens afterwards.
        taken.swap(pool.blocks);
        pool.held_bytes = 0;
    }
    for (void* block : taken) FreeBlock(block);
}

void EmptyScratchPool(ScratchBufferPool& pool) {
    std::deque<ScratchBuffer> taken;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        taken.swap(pool.buffers);
        pool.held_bytes = 0;
    }
    // `taken` frees the buffers here, outside the lock.
}

void InstallLargeBufferPoolRoutines() {
    // Both routines have to be replaced together and before the library allocates: a block from
    // another allocator has no header, and ExrBlockFree would misread it.
    exr_set_default_memory_routines([](size_t bytes) { return ExrBlockAlloc(OpenLargeBufferPool(), bytes); },
                                    [](void* p) { ExrBlockFree(OpenLargeBufferPool(), p); });
}

bool ReportDecodeIdle(MemoryPool* pool, std::vector<uint8_t>& scratch) {
    if (scratch.capacity() >= ScratchBufferPool::kMinPooledBytes) {
        // Moving hands over the memory without a copy. With no pool, the shared buffer is simply
        // freed at the end of this scope.
        auto shared = std::make_shared<std::vector<uint8_t>>(std::move(scratch));
        if (pool != nullptr) pool->GiveBackBuffer(std::move(shared));
    }
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<uint8_t>().swap(scratch);

    // Held from the check to the log line, so a second idle worker waits, and returns false if the
    // pools are still empty by then.
    std::lock_guard<std::mutex> report(IdleReportMutex());
    ScratchBufferPool& pictures = PictureScratchPool();
    LargeBufferPool& exr = OpenLargeBufferPool();
    if (ReadScratchPoolFigures(pictures).held_bytes + HeldExrBytes(exr) == 0) return false;

    EmptyScratchPool(pictures);
    // Reading the counters after emptying is fine because emptying resets only the held bytes.
    const ScratchPoolFigures picture_figures = ReadScratchPoolFigures(pictures);
    EmptyLargeBufferPool(exr);
    uint64_t exr_reused = 0;
    uint64_t exr_allocated = 0;
    {
        std::lock_guard<std::mutex> guard(exr.lock);
        exr_reused = exr.reuse_count;
        exr_allocated = exr.alloc_count;
    }
    WriteInfoLog("[Decode] workers idle: scratch buffers reused " + std::to_string(picture_figures.reuse_count) +
                 " times, allocated " + std::to_string(picture_figures.alloc_count) + "; OpenEXR blocks reused " +
                 std::to_string(exr_reused) + ", allocated " + std::to_string(exr_allocated) + " (since start)");
    return true;
}
