#include "media/cache/nearest_ready_frame.h"

#include <vector>

#include "media/cache/ram_cache.h"
#include "model/frame_id.h"

namespace {

bool IsReadyFrame(const RAMCache& cache, const std::string& path, int32_t layer, int32_t frame) {
    if (frame < 0) return false;
    const FrameDataPtr picture = cache.Get(FrameID(path, frame, layer));
    return picture && IsUsableFrame(*picture);
}

int32_t NearestWhilePlaying(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted,
                            int32_t on_screen, bool reverse, bool bound_by_in_out, int32_t in_point,
                            int32_t out_point) {
    if (on_screen >= 0 && wanted == on_screen) return -1;
    // An in point of 0 or less leaves the floor at 0, so a negative frame number never gets past
    // the range test below.
    const int32_t lower = bound_by_in_out && in_point > 0 ? in_point : 0;
    const bool has_upper = bound_by_in_out && out_point >= 0;
    const int32_t step = reverse ? -1 : 1;
    for (int32_t ahead = 1; ahead <= 3; ++ahead) {
        const int32_t frame = wanted + step * ahead;
        // Ends the search rather than skipping a frame: forward with wanted 10 and 12 on screen,
        // only 11 is tried, then 12 is kept if it is still ready.
        if (frame < lower || (has_upper && frame > out_point) || frame == on_screen) break;
        if (IsReadyFrame(cache, path, layer, frame)) return frame;
    }
    return on_screen >= 0 && IsReadyFrame(cache, path, layer, on_screen) ? on_screen : -1;
}

int32_t NearestWhilePaused(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted) {
    const std::vector<int32_t> cached = cache.CachedFrameList(path, layer);
    if (cached.empty()) return -1;
    int32_t best = -1;
    for (const int32_t frame : cached) {
        if (frame <= wanted && frame > best) best = frame;
    }
    return best >= 0 ? best : cached.front();
}

}  // namespace

int32_t NearestReadyFrame(const RAMCache& cache, const std::string& path, int32_t layer, int32_t wanted,
                          int32_t on_screen, bool playing, bool reverse, bool bound_by_in_out, int32_t in_point,
                          int32_t out_point) {
    if (playing) {
        return NearestWhilePlaying(cache, path, layer, wanted, on_screen, reverse, bound_by_in_out, in_point,
                                   out_point);
    }
    return NearestWhilePaused(cache, path, layer, wanted);
}

std::optional<int32_t> LockedFrameFor(const RAMCache& cache, ScreenSlot slot, const std::string& path) {
    const LockedFrame lock = cache.LockedFrameOf(slot);
    if (!lock.set) return std::nullopt;
    // Compared with the path as FrameID stores it, not with the raw argument, so both sides have
    // the same form.
    if (!lock.path.empty() && lock.path != FrameID(path).path) return std::nullopt;
    return lock.frame;
}
