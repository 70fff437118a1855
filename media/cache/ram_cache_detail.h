#pragma once
// Small helpers shared by the RAM cache's source files (not part of its API).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/frame_data.h"
#include "model/frame_id.h"

namespace ramcache_detail {

// Proxy scales closer than this are the same tier.
inline constexpr float kScaleTolerance = 0.01f;

inline bool SameScale(float a, float b) { return std::fabs(a - b) <= kScaleTolerance; }

// A frame's byte count as the cache counts it (a negative count is 0).
inline uint64_t BytesOf(const FrameData* frame) {
    return frame != nullptr && frame->byte_size > 0 ? static_cast<uint64_t>(frame->byte_size) : 0;
}
inline uint64_t BytesOf(const FrameDataPtr& frame) { return BytesOf(frame.get()); }

// A real picture: present and no placeholder.
inline bool IsReal(const FrameDataPtr& frame) { return frame != nullptr && !frame->placeholder; }

// A key from a path that is already normalised (no second normalisation).
inline FrameID KeyOf(const std::string& normalised_path, int32_t frame, int32_t layer) {
    FrameID key;
    key.path = normalised_path;
    key.frame = frame;
    key.layer = layer;
    return key;
}

// The pool keeps idle buffers up to a sixteenth of the cache's limit, within
// 128 MiB .. 1 GiB.
inline uint64_t PoolKeepLimitFor(uint64_t cache_limit) {
    return std::clamp<uint64_t>(cache_limit / 16, 134217728ull, 1073741824ull);
}

inline uint64_t SubtractSaturating(uint64_t from, uint64_t amount) { return amount > from ? 0 : from - amount; }

}  // namespace ramcache_detail
