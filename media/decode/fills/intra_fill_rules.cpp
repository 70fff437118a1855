// The intra fill's rules, apart from its threads and decoders: which frame
// comes next and how far ahead, how many frames may wait, the claim table of
// the workers' decode runs, the retry of refused frames, and the log texts.
#include "media/decode/fills/intra_fill.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "media/decode/fills/fill_walk.h"
#include "media/decode/fills/intra_fill_shared.h"

using namespace intra_fill;

namespace {

constexpr int32_t kPlaybackLead = 2;  // frames past the playhead the film thread is reading

}  // namespace

// Returns 0 when `decode` reports success, 1 when it reports failure and 2 when memory was refused
// twice for this frame. Only std::bad_alloc is retried; any other exception leaves the function.
int32_t FillRefusalTally::DecodeFillFrameWithRetry(int32_t frame, const std::function<bool()>& decode,
                                                   const std::function<void()>& refused) {
    for (;;) {
        try {
            return decode() ? 0 : 1;
        } catch (const std::bad_alloc&) {
            // Runs before the next attempt, so the callback can make room for it; the refusal that
            // ends in a skip calls it too.
            if (refused) refused();
            ++refusals;
        }
        if (frame != last_refused) {
            last_refused = frame;
            repeats = 0;
        }
        if (++repeats < 2) continue;
        // No int32 frame equals INT64_MIN, so if the skipped frame is asked for again, its count
        // starts afresh with two tries.
        last_refused = INT64_MIN;
        repeats = 0;
        ++skipped;
        return 2;
    }
}

namespace {

bool HeldUnlocked(const FillRunTable& table, int32_t first, float scale, int64_t now_ms) {
    const auto it = table.runs.find(first);
    // A run at another scale does not hold the frame. An ended run still does until its retry
    // time.
    return it != table.runs.end() && it->second.scale == scale && (it->second.running || now_ms < it->second.retry_ms);
}

// Under the table's mutex: the idle runs whose retry time has come go, and the run at `first` is claimed.
void ClaimUnlocked(FillRunTable& table, int32_t first, float scale, int64_t now_ms) {
    for (auto it = table.runs.begin(); it != table.runs.end();)
        it = !it->second.running && now_ms >= it->second.retry_ms ? table.runs.erase(it) : std::next(it);
    // This may replace a run at another scale that is still going; the scale check in
    // FinishFillRun then keeps the older run's end from touching the new claim.
    table.runs[first] = FillRunTable::Run{scale, true, 0, now_ms};
}

}  // namespace

bool ClaimFillRun(FillRunTable& table, int32_t first, float scale, int64_t now_ms) {
    std::lock_guard lock(table.mutex);
    // Check and claim share one lock, otherwise two workers could both find the frame free and
    // decode it.
    if (HeldUnlocked(table, first, scale, now_ms)) return false;
    ClaimUnlocked(table, first, scale, now_ms);
    return true;
}

bool ClaimRunForFilm(FillRunTable& table, int32_t first, float scale, int64_t now_ms, int64_t& running_since_ms) {
    std::lock_guard lock(table.mutex);
    const auto it = table.runs.find(first);
    // Unlike a fill worker, the film yields only to a run still going at its scale: an ended run
    // in its retry wait does not stop it. `running_since_ms` is written only when the claim fails.
    if (it != table.runs.end() && it->second.scale == scale && it->second.running) {
        running_since_ms = it->second.claimed_ms;
        return false;
    }
    ClaimUnlocked(table, first, scale, now_ms);
    return true;
}

bool LeavesFrameToFill(const FilmFrameClaim& claim, int64_t now_ms, double own_decode_ms, int64_t needed_ms) {
    if (claim.fill_due_ms <= needed_ms) return true;
    const double decode_ms = own_decode_ms > 0.0 ? own_decode_ms : claim.fill_decode_ms;
    // Even a late fill is worth waiting for if it ends no later than an own decode begun now. With
    // 40 ms left, an own decode of 50 ms leaves the frame to the fill, one of 30 ms does not. With
    // no decode time known the answer is false.
    return decode_ms > 0.0 && static_cast<double>(claim.fill_due_ms - now_ms) <= decode_ms;
}

void FinishFillRun(FillRunTable& table, int32_t first, float scale, int64_t end_ms) {
    std::lock_guard lock(table.mutex);
    const auto it = table.runs.find(first);
    if (it == table.runs.end() || it->second.scale != scale) return;
    it->second.running = false;
    // The wait follows successful and failed decodes alike, since the outcome is not passed in.
    it->second.retry_ms = end_ms + FillRunTable::kRetryAfterMs;
}

bool FillRunHeld(const FillRunTable& table, int32_t first, float scale, int64_t now_ms) {
    std::lock_guard lock(table.mutex);
    return HeldUnlocked(table, first, scale, now_ms);
}

bool FillRunGoing(const FillRunTable& table, float scale) {
    std::lock_guard lock(table.mutex);
    for (const auto& [first, run] : table.runs)
        if (run.running && run.scale == scale) return true;
    return false;
}

int32_t NextFrameAlongPlayback(int32_t count, int32_t playhead, bool reverse, bool wrap, int32_t start_offset,
                               int32_t limit, int32_t in_point, int32_t out_point, const FrameSettled& settled) {
    if (count <= 0) return -1;
    int32_t last = out_point < 0 || out_point >= count ? count - 1 : out_point;
    int32_t first = std::max(in_point, 0);
    int32_t head = std::clamp(playhead, 0, count - 1);
    // A playhead outside the marked range, or a range whose ends are crossed, falls back to the
    // whole clip.
    if (last < first || head < first || last < head) {
        first = 0;
        last = count - 1;
    }
    const int32_t step = reverse ? -1 : 1;
    const int32_t range = last - first + 1;
    // `limit` counts from the playhead, not from `start_offset`. Capping it at the range keeps a
    // wrapping search from visiting a frame twice.
    if (limit <= 0 || limit >= range) limit = range;
    for (int32_t i = std::max(start_offset, 0); i < limit; ++i) {
        int32_t candidate = head + i * step;
        if (candidate < first || candidate > last) {
            if (!wrap) return -1;
            // The second modulo handles negative remainders in reverse. In the range 10 to 19,
            // candidate 21 becomes 11 and candidate 8 becomes 18.
            candidate = first + (((candidate - first) % range) + range) % range;
        }
        if (!settled(candidate)) return candidate;
    }
    return -1;
}

int32_t NextFrameCoarseToFine(int32_t count, int32_t start, const FrameSettled& settled) {
    FillWalk walk = NewFillWalk(count, start);
    for (int32_t frame = 0; TakeNextWalkFrame(walk, frame);)
        if (!settled(frame)) return frame;
    return -1;
}

int32_t DecodeTimeP90(std::vector<int32_t> samples_ms) {
    if (samples_ms.empty()) return -1;
    if (samples_ms.size() > kLatencySamples) samples_ms.resize(kLatencySamples);
    std::sort(samples_ms.begin(), samples_ms.end());
    // Sixteen samples give floor(17 * 0.9) = 15, the 15th smallest; a single sample gives rank 1.
    const size_t rank = static_cast<size_t>(std::floor((samples_ms.size() + 1) * 0.9));
    return samples_ms[std::clamp<size_t>(rank, 1, samples_ms.size()) - 1];
}

int32_t IntraFillLeadFrames(int32_t p90_ms, int32_t fallback_ms, double fps) {
    // Without samples (p90 of -1), twice the average decode time stands in.
    const double latency = p90_ms >= 0 ? p90_ms : 2.0 * std::max(fallback_ms, 0);
    if (!(fps > 0.0)) fps = 24.0;
    // At 100 ms and 24 fps, 2.4 frames round up to 3, and the lead becomes 5.
    const double lead = std::ceil(latency * fps / 1000.0) + kPlaybackLead;
    return static_cast<int32_t>(std::clamp(lead, 1.0, 48.0));
}

int32_t FramesInFlightCap(uint64_t frame_bytes, uint64_t effective_limit) {
    // The frame size is 0 until the fill's first decode stores it.
    if (frame_bytes == 0) return 16;
    // In-flight frames may take a twentieth of the limit: 4 GiB with 3840x2160 frames at 3 bytes a
    // pixel gives 8.
    return static_cast<int32_t>(std::clamp<uint64_t>(effective_limit / 20 / frame_bytes, 2, 16));
}

int32_t ReadAheadFrameTarget(int32_t frames_ahead, double fps) {
    double rate = fps > 0.0 ? std::ceil(fps) : 24.0;
    rate = std::clamp(rate, 1.0, 1000000.0);  // keeps the sum inside int32
    return static_cast<int32_t>(rate) + std::max(frames_ahead, 1);
}

int32_t FramesFittingCacheShare(int32_t limit, uint64_t budget_bytes, uint64_t frame_bytes) {
    if (frame_bytes == 0) return limit;
    const uint64_t share = static_cast<uint64_t>(0.15 * static_cast<double>(budget_bytes));
    const uint64_t fitting = share / frame_bytes;
    // A frame larger than the whole share still gets one place.
    if (fitting == 0) return 1;
    return static_cast<int32_t>(std::min<uint64_t>(fitting, static_cast<uint64_t>(std::max(limit, 1))));
}

int32_t FillWindowLength(double fps, int32_t lead, uint64_t limit, uint64_t frame_bytes) {
    const int32_t fitting = FramesFittingCacheShare(ReadAheadFrameTarget(lead, fps), limit, frame_bytes);
    // The worker's search usually starts at `lead`, so a length at or below it would leave nothing
    // to pick however small the cache share.
    return std::max(fitting, lead + 2);
}

int32_t FramesAhead(int32_t playhead, int32_t frame, bool reverse, int32_t count) {
    if (count <= 0) return 0;
    const int64_t ahead = reverse ? static_cast<int64_t>(playhead) - frame : static_cast<int64_t>(frame) - playhead;
    // Distance wraps at the clip's end: with 100 frames, playhead 98 and frame 3 are 5 apart.
    return static_cast<int32_t>(((ahead % count) + count) % count);
}

int32_t WindowAheadPause(int32_t distance, int32_t length, double fps) {
    if (!(fps > 0.0)) fps = 24.0;
    // The window's last frame lies at `length - 1`, hence the extra one. Distance 52, length 50
    // and 25 fps give 3 frames, or 120 ms.
    const double ms = std::floor(std::max(0, distance - length + 1) * 1000.0 / fps);
    return static_cast<int32_t>(std::clamp(ms, 10.0, 250.0));
}

ViewerTrackFlags FilmScreenState(const std::string& path_a, const std::string& path_b, const std::string& path,
                                 bool b_shown) {
    ViewerTrackFlags flags;
    flags.is_a = path_a == path;
    flags.is_b = path_b == path;
    flags.b_only = flags.is_b && !flags.is_a;
    flags.on_screen = flags.is_a || (flags.is_b && b_shown);
    return flags;
}

int32_t IntraFillWorkerBudget(int32_t hardware_threads) {
    // Leaves two hardware threads to the rest of the program; a count of 0 (unknown) gives one
    // worker.
    return hardware_threads < 3 ? 1 : std::min(8, hardware_threads - 2);
}

std::string IntraFillEventText(const std::string& file_name, int32_t worker, int32_t workers, bool started,
                               int32_t event) {
    // The order must match the worker's Exit values, 2 to 6; 0 and 1 are the start reasons of
    // leader and helpers.
    static const char* const kEvents[] = {"the fill started",
                                          "the film is on screen",
                                          "the film left the screen",
                                          "the fill ended",
                                          "the new tier could not be opened",
                                          "the film is in RAM",
                                          "the RAM soft limit is reached"};
    const char* text = event >= 0 && event < 7 ? kEvents[event] : "?";
    return "[IntraFill] decoder " + std::to_string(worker + 1) + "/" + std::to_string(workers) +
           (started ? " started for " : " stopped for ") + file_name + ": " + text;
}

std::string CloseFillWaitText(int32_t count, int64_t elapsed_ms) {
    return "[Close] " + std::to_string(count) + " fills still running after " + std::to_string(elapsed_ms) + " ms";
}

int32_t LimitToPreloadBudget(int32_t picked, int32_t budget, int32_t count, double fps, bool on_screen,
                             const FrameSettled& settled) {
    const auto first_open = [&](int32_t end) {
        for (int32_t frame = 0; frame < std::min(end, count); ++frame)
            if (!settled(frame)) return frame;
        return -1;
    };
    // With a budget, `picked` is ignored and -1 means the budgeted start is settled, even if later
    // frames are still open.
    if (budget > 0) return first_open(budget);
    if (on_screen) return picked;
    // Off screen without a budget, the first two seconds fill in order before the coarse-to-fine
    // pick counts.
    const int32_t start = first_open(static_cast<int32_t>(std::ceil(2.0 * (fps > 0.0 ? fps : 24.0))));
    return start >= 0 ? start : picked;
}

int32_t LongGopFrameTarget(int32_t planned_frames, int32_t frame_count, double fps) {
    const int32_t two_seconds = static_cast<int32_t>(std::ceil(2.0 * (fps > 0.0 ? fps : 24.0)));
    const int32_t target = std::max(planned_frames, two_seconds);
    // A planned 30 frames at 25 fps becomes 50, or 40 in a 40-frame clip; an unknown length does
    // not cap it.
    return frame_count > 0 && frame_count < target ? frame_count : target;
}
