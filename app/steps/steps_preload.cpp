/*
 * Asks the decode workers for the first frames of the sequence the next line would put on track B.
 * PreloadNextStepsLine gathers the player's state into a StepsPreloadTick and passes it to
 * PreloadNextStepsLineWith, which decides whether to wait, withdraw or post. StepsPreloadState
 * carries the work from run to run: the path, the keys posted for it and their count. A path
 * usually takes more than one run, because only frame 0 is asked until its decoded size is known.
 */
#include "app/steps/steps_preload.h"

#include <algorithm>
#include <chrono>

#include "app/preload/decode_ahead.h"
#include "app/steps/steps_grid.h"
#include "app/steps/steps_view.h"
#include "foundation/paths.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "versions/step_playlist_file.h"

namespace {

constexpr int32_t kLowestPriority = 0;

double PreloadSteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives 0 for a frame that is not cached. A negative size also becomes 0, since the cast to
// unsigned would turn it into a huge number; AskSequenceFrames reads 0 as "size unknown".
uint64_t FrameBytesInCache(const RAMCache& cache, const FrameID& key) {
    const FrameDataPtr frame = cache.Get(key);
    return frame ? static_cast<uint64_t>(std::max<int64_t>(frame->byte_size, 0)) : 0;
}

// Posts frames 0.. of the sequence behind `first`'s key while they fit.
int32_t AskSequenceFrames(StepsPreloadState& preload, RAMCache& cache, FrameRequestQueues& queues,
                          const StepsPreloadTick& tick, const FrameID& first) {
    const uint64_t frame_bytes = FrameBytesInCache(cache, first);
    // Starts from the bytes already held and grows by one frame per post, so the loop counts its
    // own requests before their frames arrive.
    uint64_t used = tick.side_bytes + cache.BytesOfClip(first.path);
    const uint64_t limit = cache.EffectiveLimit();
    int32_t posted = 0;
    for (int32_t i = 0; i < kStepsPreloadFrames; ++i) {
        FrameID key;
        // A key that comes back with another frame number also ends the loop: if asking for 10
        // gave frame 9, going on would ask for frame 9 twice.
        if (!TrackBFrameKey(tick.path, i, key) || key.frame != i) break;
        if (cache.HasFrameAtScale(key, tick.proxy_scale) || cache.ReservedOverBudget(key, tick.proxy_scale)) continue;
        // Without the size of a frame only the first is asked: its decode tells it.
        if (i > 0 && frame_bytes == 0) break;
        if (queues.IsInFlight(key, true)) continue;
        if (i > 0 && !FitsInTenthOfBudget(used, frame_bytes, limit)) break;
        // The reservation is claimed only after the budget test, so stopping there leaves no claim
        // behind for a frame that was not asked.
        if (cache.ClaimReservation(key, tick.proxy_scale)) continue;
        if (!queues.InsertAndPost(key, true, true, kLowestPriority)) continue;
        // Only keys posted here are kept. Frames already in flight were skipped above, so a
        // withdrawal does not forget requests made elsewhere.
        preload.preload_keys.push_back(key);
        preload.preload_asked.fetch_add(1);
        used += frame_bytes;
        ++posted;
    }
    // Low-priority posts wake nobody by themselves.
    if (posted > 0) queues.WakeWorkers(1);
    return posted;
}

}  // namespace

std::string NextLineTrackBPath(const StepsStack& stack, int32_t line, int32_t rows, int32_t look) {
    if (stack.steps.size() < 2 || line < 0 || line + 1 >= rows) return {};
    const StepsTrackBPlan next = StepsBPlanStack(stack, line + 1, look);
    if (!next.active || next.path.empty()) return {};
    return next.path == StepsBPlanStack(stack, line, look).path ? std::string() : next.path;
}

void CancelStepsPreloadWith(StepsPreloadState& preload, FrameRequestQueues& queues) {
    // Requests already queued stay queued; a worker still decodes them, and
    // the intake keeps the frame only while it is wanted.
    for (const FrameID& key : preload.preload_keys) queues.Forget(key);
    preload.preload_keys.clear();
    preload.preload_path.clear();
    preload.preload_asked.store(0);
}

int32_t PreloadNextStepsLineWith(StepsPreloadState& preload, RAMCache& cache, FrameRequestQueues& queues,
                                 const StepsPreloadTick& tick) {
    // The throttle comes before the path is compared: after a run at 1000 ms, a path change at
    // 1100 ms is acted on from 1250 ms.
    if (tick.now_ms - preload.last_run_ms < kStepsPreloadEveryMs) return 0;
    preload.last_run_ms = tick.now_ms;
    if (tick.path == preload.preload_path) {
        if (tick.path.empty()) return 0;
        if (tick.path_on_track_b) {
            // Track B shows it now: the preload did its work.
            CancelStepsPreloadWith(preload, queues);
            // The withdrawal emptied the path. Setting it again keeps it in the report and brings
            // the next run back to this branch.
            preload.preload_path = tick.path;
            return 0;
        }
    } else {
        CancelStepsPreloadWith(preload, queues);
        preload.preload_path = tick.path;
    }
    // The path is already recorded here, so once track B lets go of its movie the next run finds
    // it unchanged and goes on to post.
    if (tick.path.empty() || tick.b_holds_movie || tick.path_on_track_b) return 0;
    FrameID first;
    if (!TrackBFrameKey(tick.path, 0, first)) return 0;
    return AskSequenceFrames(preload, cache, queues, tick, first);
}

void PreloadNextStepsLine(RAMCache& cache, int32_t line, int32_t rows, const std::string& track_a_key) {
    StepsPreloadTick tick;
    tick.now_ms = PreloadSteadyMs();
    const StepsViewState& view = TheStepsView();
    // In the other display the path stays empty, which makes the run withdraw a preload left from
    // before.
    if (view.display == 0) tick.path = NextLineTrackBPath(TheStepsStack(), line, rows, view.look);
    tick.b_holds_movie = TrackMovies().movie_b.load();
    tick.path_on_track_b = IsPathOnTrackB(tick.path);
    tick.proxy_scale = PlaybackProxyScale().load();
    const int32_t layer = DecodeTracks().a.current_layer.load();
    // Side use is the whole clip less the layer on show: 300 MB cached with 100 MB in the current
    // layer counts as 200 MB.
    if (!track_a_key.empty())
        tick.side_bytes = cache.BytesOfClip(track_a_key) - cache.BytesOfClipLayer(track_a_key, layer);
    PreloadNextStepsLineWith(TheStepsPreload(), cache, FrameRequests(), tick);
}

void CancelStepsPreload() { CancelStepsPreloadWith(TheStepsPreload(), FrameRequests()); }
