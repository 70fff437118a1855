/*
 * Copies the main loop's state into the plain tick structs that the paused fill and the neighbour
 * preload work from, so those passes read one fixed set of facts. RowOnScreenRoom works on a tick
 * already filled in, because it takes track A's path, frame count and proxy scale from it.
 */
#include "app/preload/paused_fill_inputs.h"

#include "app/shared_state/clip_facts.h"
#include "app/preload/decode_ahead.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/memory_budget.h"
#include "media/cache/pregen_room_test.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playback/track_frames/clip_file_list.h"

namespace {

// A negative count becomes 0; cast directly, -1 would turn into a huge unsigned number and make an
// empty track look active.
uint64_t CountOf(int32_t count) { return count > 0 ? static_cast<uint64_t>(count) : 0; }

}  // namespace

PausedFillTick PausedFillTickFor(const MainLoopState& state, const ClipFacts& facts, const DecodeAheadInputs& inputs,
                                 bool room) {
    PausedFillTick tick;
    tick.room = room;
    tick.order = TrackBRequestOrderFor(state.ab_compare_on, state.ab_view, facts.frame_count_b);
    tick.ab_on = state.ab_compare_on;
    tick.a_is_movie = inputs.a_is_movie;
    tick.b_is_movie = inputs.b_is_movie;
    tick.frame_on_screen = state.current_frame;
    tick.b_offset = inputs.track_b_offset;
    tick.frame_count_a = CountOf(facts.frame_count_a);
    tick.frame_count_b = CountOf(facts.frame_count_b);
    tick.path_a = facts.key_path_a;
    tick.path_b = facts.key_path_b;
    tick.layer_a = facts.layer_a;
    tick.layer_b = facts.layer_b;
    tick.proxy_scale = inputs.proxy_scale;
    // Left empty in the other cases, which EstimateTrackBFillBytes takes as an unknown share.
    if (state.ab_compare_on && !inputs.b_is_movie) tick.first_path_b = TrackClipFiles(1).FirstPath();
    tick.computed_cache_limit = CacheAllowance();
    return tick;
}

NeighbourVersionTick NeighbourVersionTickFor(const MainLoopState& state, const ClipFacts& facts,
                                             const DecodeAheadInputs& inputs, bool preload_b_versions) {
    NeighbourVersionTick tick;
    tick.ab_on = state.ab_compare_on;
    tick.preload_b_versions = preload_b_versions;
    tick.b_is_movie = inputs.b_is_movie;
    tick.frame_count_b = CountOf(facts.frame_count_b);
    tick.frame_on_screen = state.current_frame;
    tick.b_offset = inputs.track_b_offset;
    tick.path_a = facts.key_path_a;
    tick.layer_a = facts.layer_a;
    tick.path_b = facts.key_path_b;
    tick.layer_b = facts.layer_b;
    tick.proxy_scale = inputs.proxy_scale;
    return tick;
}

int32_t RowOnScreenRoom(const RAMCache& cache, const PausedFillTick& tick) {
    std::string row_path;
    {
        PlaylistManager& playlist = Playlist();
        // Row number, bounds check and path are read under one lock, so the row cannot be removed
        // in between. The path is copied out and the lock released before the room test runs; with
        // no valid row the path stays empty.
        std::lock_guard lock(playlist.RowMutex);
        const int32_t row = CurrentRowOnScreen();
        if (row >= 0 && static_cast<uint64_t>(row) < playlist.size())
            row_path = playlist.at(static_cast<uint64_t>(row)).path;
    }
    const int32_t frames = static_cast<int32_t>(std::min<uint64_t>(tick.frame_count_a, INT32_MAX));
    return PregenRoomTest(cache, tick.path_a, frames, CurrentPregenRoomFigures(row_path, tick.proxy_scale));
}
