/*
 * Finds a texture by exact or nearest frame, with a fallback.
 */
#include "model/frame_value_map.h"

#include <iterator>

uint32_t FrameValueMap::AtFrame(int32_t frame, uint32_t fallback) const {
    if (frame != kNoFrame) {
        // A stored 0 is returned as it is; the fallback covers only a missing key.
        const auto found = find(frame);
        return found != end() ? found->second : fallback;
    }
    if (fallback != 0) return fallback;
    for (const auto& [key, value] : *this) {
        if (value != 0) return value;
    }
    return 0;
}

uint32_t FrameValueMap::Nearest(int32_t frame, uint32_t fallback) const {
    if (empty()) return fallback;
    // The first key at or after the frame: with keys 10 and 20, frame 15 finds 20, steps back to
    // 10, and the tie goes to 10.
    const auto later = lower_bound(frame);
    if (later == end()) return rbegin()->second;
    if (later->first == frame || later == begin()) return later->second;
    const auto earlier = std::prev(later);
    // 64-bit distances: the keys may span the whole int32 range.
    const int64_t to_later = int64_t{later->first} - frame;
    const int64_t to_earlier = int64_t{frame} - earlier->first;
    return to_later >= to_earlier ? earlier->second : later->second;
}
