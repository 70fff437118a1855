/*
 * Keeps returned pixel buffers in a list ordered by age and hands out the closest fit, falling
 * back to a new allocation. GiveBack appends at the end and trimming removes from the front, so
 * the buffers idle longest go first. The byte count changes together with the list under the one
 * mutex, and it must match the sum of the listed capacities for the limit to hold. Where buffers
 * are dropped in bulk, they are collected first and freed after the mutex is released, so other
 * threads do not wait on the frees.
 */
#include "media/cache/memory_pool.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "foundation/frame_memory_state.h"
#include "platform/test_hooks.h"

namespace {

uint64_t SubtractSaturating(uint64_t from, uint64_t amount) { return amount > from ? 0 : from - amount; }

// The allocation-refusal test hook: on a thread marked for frame memory, every
// period-th new buffer is refused as out of memory.
bool RefuseFrameAllocationForTest() {
    if (!CurrentThreadFrameMemory().isFrameMemoryThread) return false;
    const int32_t period = ActiveTestHooks().allocation_refusal_period;
    if (period <= 1) return false;
    static std::atomic<uint64_t> calls{0};
    // The counter is shared by all marked threads, so with a period of 3 the 3rd, 6th and 9th
    // calls overall are refused, whichever threads make them.
    return (calls.fetch_add(1, std::memory_order_relaxed) + 1) % static_cast<uint64_t>(period) == 0;
}

}  // namespace

MemoryPool::MemoryPool(uint64_t keepLimitBytes) : keep_limit_(keepLimitBytes) {}

PixelBuffer MemoryPool::AcquireBuffer(uint64_t size) {
    PixelBuffer chosen;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A buffer that someone took a reference to after giving it back is no
        // longer ours to hand out.
        auto kept = std::stable_partition(idle_.begin(), idle_.end(),
                                          [](const PixelBuffer& buffer) { return buffer && buffer.use_count() == 1; });
        // Entries from `kept` on are to be dropped, and their capacities leave the count first.
        // The stable partition left the others oldest first, the order TrimLocked relies on.
        for (auto it = kept; it != idle_.end(); ++it) {
            if (*it) held_bytes_ = SubtractSaturating(held_bytes_, (*it)->capacity());
        }
        idle_.erase(kept, idle_.end());

        auto best = idle_.end();
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            const uint64_t capacity = (*it)->capacity();
            // For a size of 1000, capacities 1000 to 1500 pass. The first test must come first, as
            // the unsigned subtraction would wrap for a smaller capacity.
            if (capacity < size || capacity - size > size / 2) continue;
            // The strict comparison keeps the older of two buffers with equal capacity.
            if (best == idle_.end() || capacity < (*best)->capacity()) best = it;
        }
        if (best == idle_.end()) return nullptr;
        chosen = std::move(*best);
        idle_.erase(best);
        held_bytes_ = SubtractSaturating(held_bytes_, chosen->capacity());
    }
    // The capacity was checked above, so this never reallocates. Only the added bytes are zeroed;
    // the rest still hold the previous picture, so callers must overwrite them.
    if (chosen->size() < size) chosen->resize(size);
    return chosen;
}

PixelBuffer MemoryPool::Allocate(uint64_t size) { return AcquireOrMake(size, true); }

PixelBuffer MemoryPool::AcquireOrNew(uint64_t size) { return AcquireOrMake(size, false); }

PixelBuffer MemoryPool::AcquireOrMake(uint64_t size, bool consult_refusal_hook) {
    if (PixelBuffer buffer = AcquireBuffer(size)) return buffer;
    // Reached only when no idle buffer fits, so reuse from the pool is never refused and does not
    // advance the hook's counter.
    if (consult_refusal_hook && RefuseFrameAllocationForTest()) throw std::bad_alloc();
    return std::make_shared<std::vector<uint8_t>>(size);
}

PixelBuffer MemoryPool::TakeBuffer(std::vector<uint8_t>& working, bool reuse) {
    PixelBuffer taken = reuse ? AcquireBuffer(working.size()) : nullptr;
    if (!taken) taken = std::make_shared<std::vector<uint8_t>>();
    // `working` receives the idle buffer's storage, old bytes and size included, or an empty
    // vector when none was taken. The caller must therefore set its size again before the next
    // picture.
    taken->swap(working);
    return taken;
}

void MemoryPool::GiveBack(PixelBuffer buffer) {
    // The parameter itself counts as one holder, so a caller must move its reference in; if it
    // keeps a copy, the count is 2 and the buffer is not pooled.
    if (!buffer || buffer.use_count() > 1) return;
    std::vector<PixelBuffer> trimmed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(idle_.begin(), idle_.end(), buffer) != idle_.end()) return;
        // A buffer larger than the whole limit would make the trim drop every older buffer and
        // then this one too.
        if (buffer->capacity() > keep_limit_) return;
        held_bytes_ += buffer->capacity();
        idle_.push_back(std::move(buffer));
        TrimLocked(trimmed);
    }
    // `trimmed` frees the oldest buffers here, outside the lock.
}

void MemoryPool::Clear() {
    std::vector<PixelBuffer> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(idle_);
        held_bytes_ = 0;
    }
}

void MemoryPool::DrainInto(std::vector<PixelBuffer>& into) {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        // Reserving first means the moves below cannot reallocate and fail halfway, which would
        // leave emptied entries in the list and a wrong byte count.
        into.reserve(into.size() + idle_.size());
    } catch (const std::bad_alloc&) {
        return;  // nothing moves; the buffers stay pooled
    }
    for (PixelBuffer& buffer : idle_) into.push_back(std::move(buffer));
    idle_.clear();
    held_bytes_ = 0;
}

uint64_t MemoryPool::KeepLimit() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keep_limit_;
}

void MemoryPool::SetKeepLimit(uint64_t bytes) {
    // Declared before the lock so that it is destroyed after it: the trimmed buffers are freed
    // with the mutex already released.
    std::vector<PixelBuffer> trimmed;
    std::lock_guard<std::mutex> lock(mutex_);
    keep_limit_ = bytes;
    TrimLocked(trimmed);
}

void MemoryPool::TrimLocked(std::vector<PixelBuffer>& trimmed) {
    while (held_bytes_ > keep_limit_ && !idle_.empty()) {
        held_bytes_ = SubtractSaturating(held_bytes_, idle_.front()->capacity());
        trimmed.push_back(std::move(idle_.front()));
        idle_.erase(idle_.begin());
    }
}

uint64_t MemoryPool::HeldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_bytes_;
}
