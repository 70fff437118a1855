/*
 * Fills a result's identity from its job and keeps one atomic counter per target. A job carries
 * the counter value it was made under, and comparing that with IsCurrent tells whether Advance has
 * run since.
 */
#include "model/thumbnail_regrade.h"

namespace {

bool IsKnownTarget(int32_t target) { return target >= kRegradeCurrentRow && target <= kRegradeAllCards; }

}  // namespace

ThumbnailRegradeResult ThumbnailRegradeResultFor(const ThumbnailRegradeJob& job) {
    ThumbnailRegradeResult result;
    result.texture = job.texture;
    result.generation = job.generation;
    result.row_index = job.row_index;
    result.path = job.path;
    result.key_first = job.key_first;
    result.key_second = job.key_second;
    result.target = job.target;
    return result;
}

uint64_t ThumbnailGenerations::Value(int32_t target) const {
    if (!IsKnownTarget(target)) return 0;
    return counters_[static_cast<size_t>(target)].load(std::memory_order_acquire);
}

uint64_t ThumbnailGenerations::Advance(int32_t target) {
    if (!IsKnownTarget(target)) return 0;
    return counters_[static_cast<size_t>(target)].fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool ThumbnailGenerations::IsCurrent(int32_t target, uint64_t generation) const {
    // The target is tested first because Value answers 0 for an unknown one, which would match
    // generation 0.
    return IsKnownTarget(target) && Value(target) == generation;
}
