#include "media/cache/nearest_showable_frame.h"

#include <algorithm>
#include <vector>

#include "media/cache/ram_cache.h"

namespace {

bool IsShowable(const RAMCache& cache, const std::string& path, int32_t layer, int32_t frame) {
    if (frame < 0) return false;
    const FrameDataPtr picture = cache.Get(FrameID(path, frame, layer));
    return picture && IsUsableFrame(*picture);
}

int32_t NearestWhilePlaying(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted,
                            int32_t on_screen, bool reverse, bool in_out_apply, int32_t in_point,
                            int32_t out_point) {
    // The sign is opposite to the play direction: with wanted 20, forward tries 19, 18, 17 and
    // reverse tries 21, 22, 23.
    const int32_t step = reverse ? 1 : -1;
    for (int32_t back = 1; back <= 3; ++back) {
        const int32_t frame = wanted + step * back;
        if (frame < 0) break;
        if (in_out_apply && (frame < in_point || (out_point >= 0 && frame > out_point))) break;
        // Frames beyond the one on screen would be a step further back, so the search ends and
        // that frame is kept if still showable.
        if (frame == on_screen) break;
        if (IsShowable(cache, path, layer, frame)) return frame;
    }
    return IsShowable(cache, path, layer, on_screen) ? on_screen : -1;
}

int32_t NearestWhilePaused(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted) {
    const std::vector<int32_t> cached = cache.CachedFrameList(path, layer);
    if (cached.empty()) return -1;
    int32_t best = -1;
    for (const int32_t frame : cached) {
        if (frame <= wanted && frame > best) best = frame;
    }
    // With 30 and 40 cached and 20 wanted, nothing lies at or below, so the first listed frame is
    // used.
    return best >= 0 ? best : cached.front();
}

}  // namespace

int32_t NearestShowableFrame(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted,
                             int32_t on_screen, bool playing, bool reverse, bool in_out_apply, int32_t in_point,
                             int32_t out_point) {
    if (playing) {
        return NearestWhilePlaying(cache, path, layer, wanted, on_screen, reverse, in_out_apply, in_point,
                                   out_point);
    }
    return NearestWhilePaused(cache, path, layer, wanted);
}
