// Track B's movie fill asks before each frame whether B may hold one more:
// it stays under the RAM soft limit and within the share Smart RAM-Fit plans
// for B, so track A's clips are not pushed out of RAM by the compare clip.
#include <algorithm>

#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"
#include "media/cache/ram_fit_state.h"
#include "media/cache/ram_fit_track_b.h"

using namespace ramcache_detail;

namespace {

constexpr double kTrackBSoftLimitShare = 0.85;

}  // namespace

int32_t RAMCache::TrackBFillBudget(const std::string& path, const std::string& normalised_path, int64_t frame_count,
                                   float scale) const {
    const uint64_t share = MeasuredFiguresOfRow(path, scale);
    const uint64_t system_cap = RamFitSystemCap().load();
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t held = 0;
    uint64_t held_frames = 0;
    for (const auto& [id, frame] : frames_) {
        if (id.path != normalised_path) continue;
        held += BytesOf(frame);
        ++held_frames;
    }
    // One more frame costs what the plan gives a frame, else what B's frames take now.
    const uint64_t frame_bytes = share != 0 && frame_count > 0 ? share / static_cast<uint64_t>(frame_count)
                                 : held_frames != 0            ? held / held_frames
                                                               : 0;
    const auto soft_limit = static_cast<uint64_t>(static_cast<double>(EffectiveLimitLocked()) * kTrackBSoftLimitShare);
    const uint64_t ceiling = std::min(system_cap, soft_limit);
    if (used_bytes_ >= ceiling || frame_bytes > ceiling - used_bytes_) return 1;
    if (share != 0 && held + frame_bytes > share) return 2;
    return 0;
}
