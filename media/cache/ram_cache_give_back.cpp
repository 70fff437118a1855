// Lowering the limit and answering the memory-refusal handler's requests:
// frames are evicted under the cache mutex, but their memory is freed by the
// give-back worker once the mutex is released.
#include <utility>

#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"

void RAMCache::SetLimit(uint64_t limit) {
    std::vector<PixelBuffer> to_free;
    bool served_request = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        limit_ = limit;
        const uint64_t request = give_back_request_.exchange(0, std::memory_order_acq_rel);
        defer_release_ = !(request == 0 && used_bytes_ <= EffectiveLimitLocked());
        if (request > 0) {
            const uint64_t used_before = used_bytes_;
            // The memory is wanted now; the disk queue would hold it a while longer.
            no_spill_ = true;
            while (!frames_.empty() && used_before - used_bytes_ < request && EvictOne(-1, false)) {}
            no_spill_ = false;
            for (ScreenClip& slot : slots_) {
                if (used_before - used_bytes_ < request && !slot.staging.empty()) DropStaging(slot);
            }
            if (pool_ != nullptr) pool_->DrainInto(deferred_release_);
            served_request = true;
        }
        EnforceLimit();
        defer_release_ = false;
        to_free.swap(deferred_release_);
    }
    if (served_request || !to_free.empty()) {
        give_back_.Enqueue(std::move(to_free), served_request ? &give_back_generation_ : nullptr);
    }
}
