#pragma once
// The small decisions of the film threads, apart from any thread, decoder or
// clock so that each can be checked on its own: how far ahead to decode, when
// a requested seek is not worth making, where a reverse chunk starts, how far
// a decode lags, and the memo of recent decodes.
#include <array>
#include <cstdint>
#include <string>

class RamCacheAccess;

// The decode-ahead window: 0.95 of the frames that fit the cache's byte
// limit (or its shortage cap, when lower), at most the clip, at least 60.
struct DecodeAheadWindow {
    int32_t window = 0;
    uint64_t frame_bytes = 0;        // (4 with alpha, else 3) x width x height
    uint64_t max_frames_in_ram = 0;  // 30 when a frame has no bytes
};
DecodeAheadWindow ComputeDecodeAheadWindow(int32_t width, int32_t height, bool alpha, uint64_t cache_bytes,
                                           int64_t frame_count);

// The playhead as the film thread uses it: inside the clip (0 .. frame count
// - 1) when the clip has frames, so that a playhead parked beyond either end
// never asks for a frame that cannot come. Unchanged for a clip of unknown length.
int32_t ClampPlayheadToClip(int32_t playhead, int64_t frame_count);

// A requested seek target clamped to the clip: at most the last frame, at least 0.
int32_t ClampSeekTarget(int32_t target, int64_t frame_count);

// True when a forward seek to `frame` is not worth making: the decoder reaches
// it by reading on, 0 to 5 frames ahead. A frame behind the decoder, and any
// seek in reverse, is made.
bool SeekIsBypassed(bool reverse, int32_t frame, int32_t next_frame_to_read);

// True when chunkEnd >= 0 and next <= frame <= chunkEnd.
bool InsideReverseChunk(int32_t frame, int32_t next, int32_t chunkEnd);

// The decode latency in frames: ceil(max(ms, 0) x fps / 1000) + 1, at most
// 24 (fps 24 when not above 0).
int32_t LatencyLeadFrames(double average_ms, double fps);

// The jump-ahead target of an intra-only clip playing forward with its
// playhead in RAM: playhead + max(latency, 1) when that lies after `next` and
// inside the clip; -1 when the jump does not apply.
int32_t ReadAheadJumpTarget(bool intra, bool playing_forward, bool preload_all, bool audio_through_ring,
                            bool playhead_cached, int32_t next, int32_t playhead, int32_t latency, int64_t frame_count);

// What an intra-only clip's read does with its next frame: kSkipCachedFrame
// when RAM already holds it and no audio has to be decoded along (the frame
// counts as delivered without a decode); otherwise whether the read jumped
// ahead (1) or not (0).
inline constexpr int32_t kSkipCachedFrame = 2;
int32_t CachedFrameSkip(bool intra, bool next_in_ram, bool audio_following, bool jumped);

// Where the next reverse chunk starts: walking back from playhead - 1, not
// below `in_point` and over at most min(max(count, 1), 2000) frames, the first
// frame the cache does not hold at `scale`. -1 when the playhead is negative,
// every frame looked at is held, or the walk runs out first. With no cache
// every frame counts as missing.
int32_t FirstHoleBehind(const RamCacheAccess* cache, const std::string& key_path, float scale, int32_t playhead,
                        int32_t in_point, int32_t count);

// The cache's used bytes less the slack the main loop publishes: used -
// min(used, min(0.1 x limit, slack)).
uint64_t UsedBytesLessSlack(uint64_t used, uint64_t limit, uint64_t slack);

// The last 8 frames decoded, with when (seconds); the oldest is overwritten.
struct RecentFrameRing {
    struct Entry {
        int32_t frame = -1;
        double seconds = -1.0;
    };
    std::array<Entry, 8> entries{};
    int32_t next_index = 0;

    void Push(int32_t frame, double seconds);
    void Clear() { *this = RecentFrameRing(); }
};

// True when the memo holds the frame with a time that is not negative and an
// age from 0 up to (not including) `limit` seconds.
bool WasRecentlyEnqueued(const RecentFrameRing& recent, int32_t frame, double now, double limit);

// FNV-1a 64 of the clip's frame key path (separators normalised, case kept).
uint64_t ClipKeyHash(const std::string& path);
