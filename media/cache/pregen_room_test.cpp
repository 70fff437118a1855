/*
 * Decides whether a background fill may read another batch, by weighing the cache's use and the
 * clip's cached bytes against published limits. CurrentPregenRoomFigures collects those limits,
 * and PregenRoomTest works on that copy, so one decision uses the same figures throughout. Lack of
 * room is reported ahead of a complete clip.
 */
#include "media/cache/pregen_room_test.h"

#include <algorithm>

#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_track_b.h"

namespace {

// The cache's bytes counted again from its entries.
uint64_t RecountedBytes(const RAMCache& cache) {
    uint64_t total = 0;
    cache.Breakdown(total);
    return total;
}

}  // namespace

std::atomic<uint64_t>& PregenReserveCap() {
    static std::atomic<uint64_t> cap{0};
    return cap;
}

std::atomic<bool>& PregenCountWithoutReserve() {
    static std::atomic<bool> on{false};
    return on;
}

PregenRoomFigures CurrentPregenRoomFigures(const std::string& row_path, float scale) {
    PregenRoomFigures figures;
    figures.cache_limit = CacheAllowance();
    figures.machine_memory = MemoryCeiling();
    figures.reserve_cap = PregenReserveCap().load();
    figures.count_without_reserve = PregenCountWithoutReserve().load();
    figures.row_total = MeasuredFiguresOfRow(row_path, scale);
    return figures;
}

int32_t PregenRoomTest(const RAMCache& cache, const std::string& clip_key, int32_t frames,
                       const PregenRoomFigures& figures) {
    const uint64_t total = figures.row_total;
    uint64_t cached = 0, per_frame = 0;
    if (total > 0 && frames > 0) {
        cached = cache.BytesOfClip(clip_key);
        per_frame = total / static_cast<uint64_t>(frames);
    } else if (total > 0) {
        cached = cache.BytesOfClip(clip_key);
    }
    const uint64_t budget =
        std::min(figures.cache_limit, static_cast<uint64_t>(0.85 * static_cast<double>(figures.machine_memory)));
    uint64_t used = cache.UsedBytes();
    // Capped by `used`, so the subtractions below cannot wrap; a reserve cap of 0 means no
    // reserve.
    const uint64_t reserve = std::min({used, cache.EffectiveLimit() / 10, figures.reserve_cap});
    if (figures.count_without_reserve) {
        used -= reserve;
    } else {
        const uint64_t room = per_frame > budget ? 0 : budget - per_frame;
        // Entries are recounted only when the running figure leaves no room. With budget 1000, 10
        // per frame and no reserve, a figure of 995 triggers a recount; if that gives 980, the
        // fill goes on.
        used = used - reserve < room ? used - reserve : RecountedBytes(cache);
    }
    if (used >= budget || budget < per_frame + used) return kPregenNoRoom;
    // Complete once less than an average frame is missing: for 1000 bytes in 10 frames, 901 cached
    // bytes stop the fill and 900 do not.
    if (total > 0 && total < per_frame + cached) return kPregenClipInRam;
    return kPregenGoOn;
}
