/*
 * Works out the frame counts, seek targets and yes-or-no answers that a film thread steers by,
 * from values passed in. Nothing is remembered here between calls: the ring of recent decodes
 * belongs to the caller and has no lock. For a requested seek the target is clamped first and then
 * tested for bypass, while the reverse-chunk test and the recent-decode memo hold back catch-up
 * seeks for frames already on their way.
 */
#include "media/decode/film_threads/film_thread_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/fnv1a.h"
#include "media/cache/ram_cache_access.h"
#include "model/frame_id.h"

namespace {

constexpr double kWindowShare = 0.95;
constexpr int32_t kLeastWindow = 60;
constexpr uint64_t kFramesWithoutSize = 30;
constexpr int32_t kBypassFrames = 5;
constexpr int32_t kLongestReverseWalk = 2000;
constexpr int32_t kMostLatencyFrames = 24;

}  // namespace

DecodeAheadWindow ComputeDecodeAheadWindow(int32_t width, int32_t height, bool alpha, uint64_t cache_bytes,
                                           int64_t frame_count) {
    DecodeAheadWindow result;
    result.frame_bytes = static_cast<uint64_t>(alpha ? 4 : 3) * static_cast<uint64_t>(std::max(width, 0)) *
                         static_cast<uint64_t>(std::max(height, 0));
    result.max_frames_in_ram = result.frame_bytes == 0 ? kFramesWithoutSize : cache_bytes / result.frame_bytes;
    const auto share = static_cast<uint64_t>(static_cast<double>(result.max_frames_in_ram) * kWindowShare);
    uint64_t window = share;
    // With room for 130 frames the share is 123; a 100-frame clip lowers that to 100. A negative
    // count sets no limit.
    if (frame_count >= 0 && share >= static_cast<uint64_t>(frame_count)) window = static_cast<uint64_t>(frame_count);
    // Capped before the cast, as a larger value could turn negative in 32 bits.
    window = std::min<uint64_t>(window, std::numeric_limits<int32_t>::max());
    // The floor comes last and wins over both limits: a 40-frame clip, or a cache with room for 10
    // frames, still gets 60.
    result.window = std::max(kLeastWindow, static_cast<int32_t>(window));
    return result;
}

int32_t ClampPlayheadToClip(int32_t playhead, int64_t frame_count) {
    if (frame_count <= 0) return playhead;
    // The early return keeps the upper bound at 0 or more, which std::clamp needs.
    return static_cast<int32_t>(std::clamp<int64_t>(playhead, 0, frame_count - 1));
}

int32_t ClampSeekTarget(int32_t target, int64_t frame_count) {
    int64_t frame = target;
    if (frame_count > 0) frame = std::min<int64_t>(frame, frame_count - 1);
    return static_cast<int32_t>(std::max<int64_t>(frame, 0));
}

bool SeekIsBypassed(bool reverse, int32_t frame, int32_t next_frame_to_read) {
    if (reverse) return false;
    // Widened so that the difference cannot overflow. With the decoder at 100, frame 105 is
    // reached by reading on, while 99 and 106 need a seek.
    const int64_t ahead = static_cast<int64_t>(frame) - next_frame_to_read;
    return ahead >= 0 && ahead <= kBypassFrames;
}

bool InsideReverseChunk(int32_t frame, int32_t next, int32_t chunkEnd) {
    return chunkEnd >= 0 && next <= frame && frame <= chunkEnd;
}

int32_t LatencyLeadFrames(double average_ms, double fps) {
    const double rate = fps > 0.0 ? fps : 24.0;
    // 50 ms at 24 fps is 1.2 frames, rounded up to 2, plus 1 gives 3. The cap is applied while
    // still a double, so a huge average never reaches the cast.
    const double frames = std::ceil(std::max(average_ms, 0.0) * rate / 1000.0) + 1.0;
    return static_cast<int32_t>(std::min<double>(frames, kMostLatencyFrames));
}

int32_t ReadAheadJumpTarget(bool intra, bool playing_forward, bool preload_all, bool audio_through_ring,
                            bool playhead_cached, int32_t next, int32_t playhead, int32_t latency,
                            int64_t frame_count) {
    if (!intra || !playing_forward || !preload_all || audio_through_ring || !playhead_cached || frame_count <= 0) {
        return -1;
    }
    const int64_t target = static_cast<int64_t>(playhead) + std::max(latency, 1);
    return next < target && target < frame_count ? static_cast<int32_t>(target) : -1;
}

int32_t CachedFrameSkip(bool intra, bool next_in_ram, bool audio_following, bool jumped) {
    // Tested before the jump, so a held frame is skipped even when the read jumped ahead.
    if (intra && next_in_ram && !audio_following) return kSkipCachedFrame;
    return jumped ? 1 : 0;
}

int32_t FirstHoleBehind(const RamCacheAccess* cache, const std::string& key_path, float scale, int32_t playhead,
                        int32_t in_point, int32_t count) {
    if (playhead < 0) return -1;
    const int32_t walk = std::min(std::max(count, 1), kLongestReverseWalk);
    const int32_t lowest = std::max(in_point, 0);
    FrameID key(key_path);
    for (int32_t step = 1; step <= walk; ++step) {
        const int32_t frame = playhead - step;
        if (frame < lowest) return -1;
        key.frame = frame;
        if (cache == nullptr || !cache->HasFrameAtScale(key, scale)) return frame;
    }
    return -1;
}

uint64_t UsedBytesLessSlack(uint64_t used, uint64_t limit, uint64_t slack) {
    const auto tenth = static_cast<uint64_t>(0.1 * static_cast<double>(limit));
    // Taking no more than used keeps the unsigned result from wrapping: used 50, limit 1000 and
    // slack 200 give 0, not a huge number.
    return used - std::min(used, std::min(tenth, slack));
}

void RecentFrameRing::Push(int32_t frame, double seconds) {
    entries[static_cast<size_t>(next_index)] = Entry{frame, seconds};
    next_index = (next_index + 1) % static_cast<int32_t>(entries.size());
}

bool WasRecentlyEnqueued(const RecentFrameRing& recent, int32_t frame, double now, double limit) {
    for (const RecentFrameRing::Entry& entry : recent.entries) {
        // Unfilled slots carry a time of -1 and are passed over. The scan goes on after a stale
        // match, because the same frame may sit in a newer slot.
        if (entry.frame != frame || entry.seconds < 0.0) continue;
        const double age = now - entry.seconds;
        if (age >= 0.0 && age < limit) return true;
    }
    return false;
}

uint64_t ClipKeyHash(const std::string& path) { return Fnv1a64(FrameID(path).path); }
