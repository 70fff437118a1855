#pragma once
// The paused fill: while the player is paused (or scrubbing) each tick asks
// the decode pool for a few more frames of the image sequences on tracks A
// and B, coarse to fine around an anchor frame, until the whole clip is in
// RAM and scrubbable. A pass posts at most 24 requests and visits at most 512
// positions a track, so a paused tick stays cheap however long the clip is.
// Budgets stop requests silently and show in TrackFillStatus. Movies are
// filled by their own threads, never here. Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "media/decode/fills/fill_walk.h"
#include "versions/track_b_request_order.h"

class RAMCache;
class FrameAsks;

inline constexpr int32_t kFillRequestsPerPass = 24;
inline constexpr int32_t kFillVisitsPerPass = 512;
// Track B off screen first takes the frames just after and just before its own.
inline constexpr int32_t kNearWindowAhead = 25;
inline constexpr int32_t kNearWindowBehind = 10;

// One track's walk and what it was reset from; lives for the whole process.
struct TrackFillWalkState {
    FillWalk walk;
    std::string path;            // clip at the last reset
    int32_t start_frame = 0;     // start frame at the last reset
    int32_t frame_count = 0;     // frame count at the last reset
    int32_t clip_anchor = 0;     // set only when the clip or its frame count changes
    int32_t cycle_requests = 0;  // requests attempted since the walk last wrapped
    bool budget_skip = false;    // a position was skipped this cycle over the RAM limit
    int32_t near_window = 0;     // track B only; -1 when the window is used up
};

struct PausedFillState {
    std::array<TrackFillWalkState, 2> tracks;
    // Set by each playing tick: the first paused pass drops the leftover
    // low-priority requests of the playing window before it fills.
    bool drop_low_priority_requests = false;
};

// This tick's facts, gathered by the main loop.
struct PausedFillTick {
    bool room = false;  // RAMCache::IsBelowShare(0.95)
    TrackBRequestOrder order;
    bool ab_on = false;
    bool a_is_movie = false;
    bool b_is_movie = false;
    int32_t frame_on_screen = 0;  // A's frame
    int32_t b_offset = 0;         // CurrentFrameCached()
    uint64_t frame_count_a = 0;
    uint64_t frame_count_b = 0;
    std::string path_a;  // the clips' keys
    std::string path_b;
    int32_t layer_a = 0;
    int32_t layer_b = 0;
    float proxy_scale = 1.0f;                  // the scale in force
    std::string first_path_b;                  // first frame file of B's sequence (its measured figure)
    uint64_t ram_fit_system_cap = UINT64_MAX;  // UINT64_MAX: none
    uint64_t computed_cache_limit = 0;         // CacheAllowance(); 0: not yet computed
    // The room test of the row on screen (kPregen... of pregen_room_test.h): track A
    // waits while the budget is used up and stops once its clip is whole in RAM.
    int32_t room_a = 0;
};

// One paused pass over both tracks.
// It asks the track's own clip and layer at priority 0, reads the in-flight
// sets and drains the lower queues through `asks`.
void FillClipsCoarseToFine(PausedFillState& state, const PausedFillTick& tick, RAMCache& cache, FrameAsks& asks);

// Each playing tick: both active tracks follow the playhead, and the next
// paused pass drops the playing window's low-priority leftovers first.
void NotePlayingTick(PausedFillState& state, const PausedFillTick& tick);

// The process's fill state (main thread).
PausedFillState& ThePausedFillState();
