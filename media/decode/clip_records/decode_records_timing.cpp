/*
 * Keeps a bounded, time-trimmed queue of decode timings and turns it into a speed for one clip.
 * Writers hash the clip path, append under the log's mutex and trim from the front. DecodeSpeedOf
 * takes no lock itself and walks the queue from the back, so its caller must hold that mutex for
 * the whole call. Both sides rely on entries being appended roughly in the order their decodes
 * ended.
 */
#include "media/decode/clip_records/decode_records_timing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/fnv1a.h"
#include "model/frame_data.h"

namespace {

constexpr float kScaleTolerance = 0.01f;

// The length of the union of the intervals.
double UnionLength(std::vector<std::pair<double, double>> intervals) {
    // Sorting by start lets one pass merge the intervals: 0-2, 1-3 and 5-6 form the runs 0-3 and
    // 5-6, length 4. The list must not be empty, because front() is read below.
    std::sort(intervals.begin(), intervals.end());
    double total = 0.0;
    double run_start = intervals.front().first;
    double run_end = intervals.front().second;
    for (const auto& [start, end] : intervals) {
        if (start > run_end) {
            total += run_end - run_start;
            run_start = start;
            run_end = end;
        } else {
            run_end = std::max(run_end, end);
        }
    }
    return total + (run_end - run_start);
}

}  // namespace

DecodeTimingLog& DecodeTimings() {
    static auto* const log = new DecodeTimingLog();
    return *log;
}

void RecordDecodeTiming(const FrameData& frame, float scale, int64_t startNs, int64_t endNs) {
    RecordDecodeTimingIn(DecodeTimings(), frame, scale, startNs, endNs);
}

void RecordDecodeTimingIn(DecodeTimingLog& log, const FrameData& frame, float scale, int64_t startNs, int64_t endNs) {
    const DecodeTiming timing{Fnv1a64(frame.id.path), scale, static_cast<double>(startNs) / 1e9,
                              static_cast<double>(endNs) / 1e9};
    std::lock_guard<std::mutex> lock(log.mutex);
    log.ring.push_back(timing);
    while (log.ring.size() > log.capacity) log.ring.pop_front();
    // The age limit is measured from the timing just added, not from a clock, so a log without new
    // decodes keeps its old entries and the reader has to check ages itself.
    const double oldest_kept = timing.end_seconds - log.window_seconds;
    while (!log.ring.empty() && log.ring.front().end_seconds < oldest_kept) log.ring.pop_front();
}

DecodeSpeed DecodeSpeedOf(const DecodeTimingLog& log, uint64_t clipHash, double nowSeconds, double windowSeconds,
                          int32_t minSamples) {
    DecodeSpeed out;
    const auto newest = std::find_if(log.ring.rbegin(), log.ring.rend(),
                                     [clipHash](const DecodeTiming& timing) { return timing.clip_hash == clipHash; });
    if (newest == log.ring.rend() || newest->end_seconds < nowSeconds - log.window_seconds) return out;
    out.scale = newest->scale;
    out.age_seconds = std::max(0.0, nowSeconds - newest->end_seconds);

    std::vector<std::pair<double, double>> intervals;
    for (auto it = log.ring.rbegin(); it != log.ring.rend(); ++it) {
        if (it->clip_hash != clipHash || std::fabs(it->scale - out.scale) > kScaleTolerance) continue;
        if (it->end_seconds < nowSeconds - log.window_seconds) break;
        // Entries older than windowSeconds still count until minSamples is reached: with a 2 s
        // window and 4 samples wanted, 3 recent decodes are topped up with one older decode.
        if (it->end_seconds < nowSeconds - windowSeconds && static_cast<int32_t>(intervals.size()) >= minSamples) break;
        // An end before its start becomes a zero-length interval, so it cannot subtract from
        // either sum.
        intervals.emplace_back(it->start_seconds, std::max(it->start_seconds, it->end_seconds));
    }
    out.samples = static_cast<int32_t>(intervals.size());
    if (intervals.empty()) return out;
    double busy = 0.0;
    // Must run before the intervals are moved into UnionLength. Decodes at 0-40 ms and 20-60 ms
    // give busy 80 / 2 = 40 and wall 60 / 2 = 30 ms per frame.
    for (const auto& [start, end] : intervals) busy += end - start;
    const double wall = UnionLength(std::move(intervals));
    out.wall_ms_per_frame = wall * 1000.0 / out.samples;
    out.busy_ms_per_frame = busy * 1000.0 / out.samples;
    out.enough_samples = out.samples >= minSamples && out.age_seconds <= windowSeconds;
    return out;
}
