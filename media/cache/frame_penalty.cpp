#include "media/cache/frame_penalty.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "media/cache/ram_cache.h"

namespace {

constexpr int64_t kBehindStep = 10000;  // frames playback reaches last
constexpr int64_t kOutsideRange = 19999;
constexpr int64_t kRangeScale = 9998;  // long ranges are scaled into 0..9998

// Penalties stay far below the int32 range so that the cache can add its steps.
int32_t Saturated(int64_t value) {
    constexpr int64_t kCeiling = std::numeric_limits<int32_t>::max() / 4;
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kCeiling, kCeiling));
}

}  // namespace

int32_t PlainPenalty(int32_t frame, int32_t playhead, int32_t frame_count, bool reverse, bool loop) {
    const int64_t f = frame;
    const int64_t p = playhead;
    const int64_t n = frame_count;
    if (n <= 0) {
        const int64_t distance = std::llabs(f - p);
        const bool ahead = reverse ? f <= p : f >= p;
        return Saturated(ahead ? distance : kBehindStep + distance);
    }
    const int64_t pn = ((p % n) + n) % n;
    const int64_t gap = std::llabs(f - pn);
    // A frame outside the clip (left over from a longer version of it) is as
    // far away as it looks; wrapping it around would rank it as the most useful.
    const int64_t distance = gap <= n ? std::min(gap, n - gap) : gap;
    const int64_t ahead = (n + (reverse ? pn - f : f - pn)) % n;
    if (ahead == 0 || ahead < n / 2) return Saturated(distance);
    return Saturated(loop ? kBehindStep + std::min<int64_t>(ahead, 9999) : kBehindStep + distance);
}

int32_t RangePenalty(int32_t frame, int32_t playhead, int32_t frame_count, const PlaybackHint& range) {
    if (!range.active || frame_count <= 0)
        return PlainPenalty(frame, playhead, frame_count, range.reverse, range.end_mode == 1);
    const int64_t n = frame_count;
    const int64_t f = frame;
    const int64_t p = playhead;
    int64_t in = std::max<int64_t>(range.in_point, 0);
    int64_t out = (range.out_point < 0 || range.out_point >= n) ? n - 1 : range.out_point;
    if (in > out || p < in || p > out) {
        in = 0;
        out = n - 1;
    }
    if (f < in || f > out) return static_cast<int32_t>(kOutsideRange);

    const int64_t pc = std::clamp(p, in, out);
    const int64_t span = out - in;
    const int64_t len = span + 1;
    const int64_t denominator = range.end_mode == 2 ? 2 * span : span;
    const int64_t window = std::min<int64_t>(range.prefetch_frames, span / 2);
    const int64_t delta = range.reverse ? pc - f : f - pc;
    const auto scaled = [denominator](int64_t x) {
        return denominator > kRangeScale ? x * kRangeScale / denominator : x;
    };

    int64_t back = 0;
    if (range.end_mode == 1) {
        const int64_t a = ((delta % len) + len) % len;
        if (a == 0) return 0;
        if (len - a > window) return Saturated(scaled(a));
        back = len - a;
    } else {
        if (delta >= 0) return Saturated(scaled(delta));
        back = -delta;
    }
    if (back <= window) return Saturated(scaled(back));
    if (range.end_mode == 2) {
        // Back and forth: the way through the end of the range and back again.
        return Saturated(scaled(range.reverse ? (f - in) + (pc - in) : (out - f) + (out - pc)));
    }
    return Saturated(kBehindStep + std::min<int64_t>(scaled(len - back), kRangeScale));
}
