#include "media/cache/memory_pool.h"

#include <algorithm>
#include <utility>

namespace {

uint64_t SubtractSaturating(uint64_t from, uint64_t amount) { return amount > from ? 0 : from - amount; }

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
        for (auto it = kept; it != idle_.end(); ++it) {
            if (*it) held_bytes_ = SubtractSaturating(held_bytes_, (*it)->capacity());
        }
        idle_.erase(kept, idle_.end());

        auto best = idle_.end();
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            const uint64_t capacity = (*it)->capacity();
            if (capacity < size || capacity - size > size / 2) continue;
            if (best == idle_.end() || capacity < (*best)->capacity()) best = it;
        }
        if (best == idle_.end()) return nullptr;
        chosen = std::move(*best);
        idle_.erase(best);
        held_bytes_ = SubtractSaturating(held_bytes_, chosen->capacity());
    }
    if (chosen->size() < size) chosen->resize(size);
    return chosen;
}

PixelBuffer MemoryPool::AcquireOrNew(uint64_t size) {
    if (PixelBuffer buffer = AcquireBuffer(size)) return buffer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++misses_;
    }
    return std::make_shared<std::vector<uint8_t>>(size);
}

PixelBuffer MemoryPool::TakeBuffer(std::vector<uint8_t>& working, bool reuse) {
    PixelBuffer taken = reuse ? AcquireBuffer(working.size()) : nullptr;
    if (!taken) taken = std::make_shared<std::vector<uint8_t>>();
    taken->swap(working);
    return taken;
}

void MemoryPool::GiveBackBuffer(PixelBuffer buffer) {
    if (!buffer || buffer.use_count() > 1) return;
    std::vector<PixelBuffer> trimmed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(idle_.begin(), idle_.end(), buffer) != idle_.end()) return;
        if (buffer->capacity() > keep_limit_) return;
        held_bytes_ += buffer->capacity();
        idle_.push_back(std::move(buffer));
        TrimLocked(trimmed);
    }
    // `trimmed` frees the oldest buffers here, outside the lock.
}

void MemoryPool::SetKeepLimit(uint64_t bytes) {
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

uint64_t MemoryPool::MissCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return misses_;
}
