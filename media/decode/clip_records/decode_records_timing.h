#pragma once
// The decode timing log: a window of the last decode timings of every clip
// (at most 2048 entries and 30 s), written after every decoded frame by the
// film threads and the decode workers and read by the slow-decode rules as
// milliseconds per frame per clip.
#include <cstdint>
#include <deque>
#include <mutex>

struct FrameData;

struct DecodeTiming {
    uint64_t clip_hash = 0;  // FNV-1a of the clip path as the frame carries it
    float scale = 1.0f;      // proxy scale of the decode
    double start_seconds = 0.0;
    double end_seconds = 0.0;
};

struct DecodeTimingLog {
    double window_seconds = 30.0;
    uint64_t capacity = 2048;
    std::deque<DecodeTiming> ring;  // oldest first
    // Held by writers for one append and by a reader for its whole walk.
    mutable std::mutex mutex;
};

// The process's one log.
DecodeTimingLog& DecodeTimings();

// What the log says about one clip.
struct DecodeSpeed {
    bool enough_samples = false;
    float scale = 0.0f;
    int32_t samples = 0;
    double wall_ms_per_frame = 0.0;  // overlapping decodes count once
    double busy_ms_per_frame = 0.0;  // each decode counts in full
    double age_seconds = 0.0;        // since the clip's newest decode ended
};

// Appends the timing of one decoded frame (steady-clock nanoseconds) to the
// process's log, then drops entries beyond the capacity and those that ended
// more than the window before this one.
void RecordDecodeTiming(const FrameData& frame, float scale, int64_t startNs, int64_t endNs);
void RecordDecodeTimingIn(DecodeTimingLog& log, const FrameData& frame, float scale, int64_t startNs, int64_t endNs);

// The decode speed of a clip at the scale of its newest decode, from the
// decodes that ended within `windowSeconds` of `nowSeconds` (or more, back to
// the log's window, while fewer than `minSamples` were found). Nothing when
// the clip's newest decode is older than the log's window. The caller holds
// the log's mutex.
DecodeSpeed DecodeSpeedOf(const DecodeTimingLog& log, uint64_t clipHash, double nowSeconds, double windowSeconds,
                          int32_t minSamples);
