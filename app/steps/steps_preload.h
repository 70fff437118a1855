#pragma once
// While the Steps view shows one step against the playlist on screen, the
// frames track B will need on the next line are asked of the decode workers
// ahead of time, at the lowest priority and within a tenth of the RAM
// budget, so that going on to the next shot does not wait for track B. The
// frames are keyed as track B keys an image sequence ("seq_b_" and its first
// file), so they are B's frames once the next line puts that sequence on B.
// Main thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/preload/neighbour_preloads.h"
#include "app/preload/steps_preload_state.h"
#include "model/frame_id.h"
#include "versions/steps_stack.h"

class FrameRequestQueues;
class RAMCache;

inline constexpr double kStepsPreloadEveryMs = 250.0;
inline constexpr int32_t kStepsPreloadFrames = 24;

// What one run needs of the player beside the cache and the queues.
struct StepsPreloadTick {
    double now_ms = 0.0;
    std::string path;  // NextLineTrackBPath, empty in the layout display
    bool b_holds_movie = false;
    bool path_on_track_b = false;
    float proxy_scale = 1.0f;
    uint64_t side_bytes = 0;  // cached frames kept for side use (track A's other layers)
};

// The media the next line puts on track B in the stack display, when it
// differs from this line's; empty on the last line, for fewer than two steps
// or when the next line shows the same path.
std::string NextLineTrackBPath(const StepsStack& stack, int32_t line, int32_t rows, int32_t look);

// One run on explicit peers: at most every 250 ms, withdraws a preload whose
// path changed or that track B now shows, and posts the next line's first
// frames not yet cached or reserved. Gives the requests posted.
int32_t PreloadNextStepsLineWith(StepsPreloadState& preload, RAMCache& cache, FrameRequestQueues& queues,
                                 const StepsPreloadTick& tick);
void CancelStepsPreloadWith(StepsPreloadState& preload, FrameRequestQueues& queues);

// The player's run, from the Steps view each frame while its track-B plan is
// active, and the withdrawal when the plan goes inactive or the view closes.
// `track_a_key` is track A's cache key: its other layers count as side use.
void PreloadNextStepsLine(RAMCache& cache, int32_t line, int32_t rows, const std::string& track_a_key);
void CancelStepsPreload();
