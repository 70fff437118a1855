#pragma once
// Recycles the byte buffers that hold decoded pictures. A frame's pixels live
// in a shared byte buffer; when nobody holds it any more it can be offered
// back here, and the next decode of a picture of about the same size takes it
// instead of asking the system for fresh, zeroed memory. One pool serves the
// process (made by main); every operation takes the pool's mutex.
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "model/frame_data.h"

class MemoryPool {
public:
    static constexpr uint64_t kDefaultKeepLimit = 2147483648ull;  // 2 GiB

    explicit MemoryPool(uint64_t keepLimitBytes = kDefaultKeepLimit);
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // The idle buffer of smallest capacity c with size <= c <= size + size / 2
    // (the first of equals), grown to `size` when shorter (a longer one keeps
    // its size); null when none fits. Buffers someone else still holds are
    // dropped from the idle list first.
    PixelBuffer AcquireBuffer(uint64_t size);

    // AcquireBuffer, or a new zero-filled buffer of exactly `size` bytes when
    // none fits. Before making a new buffer on a thread
    // marked for frame memory, the allocation-refusal test hook may refuse it.
    // May throw std::bad_alloc.
    PixelBuffer Allocate(uint64_t size);

    // As Allocate, without consulting the refusal hook (callers that run their
    // own guard).
    PixelBuffer AcquireOrNew(uint64_t size);

    // Wraps the caller's bytes into a shared buffer without copying them. With
    // `reuse` an idle buffer of about the same size is taken and its storage
    // handed back in `working`, so the caller's next picture reuses memory.
    PixelBuffer TakeBuffer(std::vector<uint8_t>& working, bool reuse);

    // Offers a buffer back. Kept only when nobody else holds it, it is not
    // already idle here and its capacity is within the keep limit; then the
    // oldest idle buffers are dropped while the pool holds more than the limit.
    void GiveBack(PixelBuffer buffer);
    void GiveBackBuffer(PixelBuffer buffer) { GiveBack(std::move(buffer)); }

    // Drops every idle buffer (freed outside the pool's mutex).
    void Clear();

    // Moves every idle buffer to the end of `into` (which is grown first; when
    // that fails nothing moves) so that the caller frees them elsewhere.
    void DrainInto(std::vector<PixelBuffer>& into);

    // Sets the keep limit and trims the oldest idle buffers down to it.
    void SetKeepLimit(uint64_t bytes);
    uint64_t KeepLimit() const;
    uint64_t HeldBytes() const;

private:
    PixelBuffer AcquireOrMake(uint64_t size, bool consult_refusal_hook);
    // Moves the oldest idle buffers into `trimmed` while over the limit.
    void TrimLocked(std::vector<PixelBuffer>& trimmed);

    mutable std::mutex mutex_;
    std::vector<PixelBuffer> idle_;  // oldest first
    uint64_t keep_limit_ = 0;
    uint64_t held_bytes_ = 0;  // sum of the idle buffers' capacities
};
