/*
 * Picks track B's cache keys in the next and previous version of a shot and posts decode requests
 * for them, and passes a movie on track B to a fill callback. PreloadTrackBVersionNeighbours runs
 * the cheap gate first, then turns version paths into keys through TrackBFrameKey, drops frames
 * already held, and posts what still fits the shared budget. Nothing is remembered between calls
 * here: a sequence whose files are unknown simply yields no key until its background probe has
 * filled the sequence cache.
 */
#include "app/preload/neighbour_preloads.h"

#include <algorithm>
#include <cstdint>

#include "app/preload/decode_ahead.h"
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_probe.h"
#include "versions/step_playlist_file.h"
#include "playback/track_b/track_b_loading_state.h"

namespace {

constexpr double kNeighbourShare = 0.92;
constexpr int32_t kTrackBRow = -1;

// The comparison is strict, so a limit of 0 gives false and no preload runs. With a limit of 1000
// and a share of 0.92, 919 used bytes pass and 921 do not.
bool CacheBelow(const RAMCache& cache, double share) {
    return static_cast<double>(cache.UsedBytes()) < share * static_cast<double>(cache.EffectiveLimit());
}

// B's frame on screen, held inside B's own clip. With 50 frames, playhead 60 and offset 5, the sum
// 65 becomes 49. The sum is made in 64 bits so a large offset cannot overflow.
int32_t TrackBFrameOf(const NeighbourVersionTick& tick) {
    if (tick.frame_count_b == 0) return 0;
    const int64_t last = static_cast<int64_t>(std::min<uint64_t>(tick.frame_count_b, INT32_MAX)) - 1;
    return static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(tick.frame_on_screen) + tick.b_offset, 0, last));
}

uint64_t BytesOfFrame(const RAMCache& cache, const FrameID& key) {
    const FrameDataPtr frame = cache.Get(key);
    return frame ? static_cast<uint64_t>(std::max<int64_t>(frame->byte_size, 0)) : 0;
}

// B's frame under the playhead in the next and then the previous version;
// a version without a key is left out.
std::vector<FrameID> NeighbourVersionKeys(const ShotVersionList& list, const NeighbourVersionTick& tick) {
    // Only the lower end is clamped: a neighbour may be longer or shorter than B, and
    // TrackBFrameKey refuses a frame past that version's own end.
    const auto frame =
        static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(tick.frame_on_screen) + tick.b_offset, 0));
    std::vector<FrameID> keys;
    for (int32_t index : {list.next, list.previous}) {
        if (index < 0 || index >= static_cast<int32_t>(list.versions.size())) continue;
        FrameID key;
        if (TrackBFrameKey(list.versions[static_cast<size_t>(index)].item.path, frame, key))
            keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace

bool TrackBFrameKey(const std::string& path, int32_t frame, FrameID& key) {
    if (path.empty() || frame < 0 || IsMoviePath(path)) return false;
    std::vector<std::string> files;
    // Listing a folder never happens here: a sequence not yet listed is listed
    // in the background and asked again on a later frame.
    if (!SequenceFiles().Find(NormalizePathKey(path), files)) {
        StartSequenceProbe(path);
        return false;
    }
    if (files.empty() || static_cast<std::size_t>(frame) >= files.size()) return false;
    // The sequence's first file names the whole clip, so its frames share one path and differ by
    // frame number; BytesOfClip relies on that shared path.
    key = FrameID(std::string(kTrackBSequenceKeyPrefix) + files.front(), frame, 0);
    return true;
}

bool NeighbourVersionsWanted(const NeighbourVersionTick& tick, const RAMCache& cache) {
    if (!tick.ab_on || !tick.preload_b_versions || tick.b_is_movie || tick.frame_count_b == 0) return false;
    return CacheBelow(cache, kNeighbourShare);
}

int32_t PreloadTrackBVersionNeighbours(const NeighbourVersionTick& tick, const ShotVersionList& list, RAMCache& cache,
                                       FrameRequestQueues& queues) {
    if (!NeighbourVersionsWanted(tick, cache)) return 0;
    const std::vector<FrameID> keys = NeighbourVersionKeys(list, tick);
    const std::string own_path = FrameID(tick.path_b).path;
    const uint64_t picture_bytes = BytesOfFrame(cache, FrameID(tick.path_b, TrackBFrameOf(tick), tick.layer_b));

    std::vector<FrameID> wanted;
    uint64_t used = 0;
    for (const FrameID& key : keys) {
        if (key.path == own_path) continue;
        // Frames a neighbour already holds count against the shared tenth.
        used += cache.BytesOfClip(key.path);
        if (cache.HasFrameAtScale(key, tick.proxy_scale) || cache.ReservedOverBudget(key, tick.proxy_scale)) continue;
        wanted.push_back(key);
    }
    // The picture on screen serves as the size estimate for each neighbour frame. Without it in
    // RAM the cost is unknown, so nothing is posted this tick.
    if (wanted.empty() || picture_bytes == 0) return 0;

    used += cache.BytesOfClipOtherThan(tick.path_a, tick.layer_a);
    const uint64_t limit = cache.EffectiveLimit();
    int32_t posted = 0;
    for (const FrameID& key : wanted) {
        // A frame still being decoded holds no cache bytes yet, so its estimated size is charged
        // here.
        if (queues.IsInFlight(key, false)) {
            used += picture_bytes;
            continue;
        }
        // The estimate is the same for each key, so once one does not fit, later ones cannot
        // either. With a limit of 1000, 70 used and 20 a picture, the first brings the total to 90
        // and the second would reach 110.
        if (!FitsInTenthOfBudget(used, picture_bytes, limit)) break;
        if (cache.ClaimReservation(key, tick.proxy_scale)) continue;
        if (queues.InsertAndPost(key, false, true, 0)) {
            used += picture_bytes;
            ++posted;
        }
    }
    return posted;
}

void KeepTrackBMovieCached(bool ab_on, const TrackMovieState& movies,
                           const std::function<void(int32_t row, const std::string& path)>& start_video_cache_fill) {
    if (!ab_on || !movies.movie_b.load() || !start_video_cache_fill) return;
    const std::string path = movies.MoviePath(1);
    if (!path.empty()) start_video_cache_fill(kTrackBRow, path);
}
