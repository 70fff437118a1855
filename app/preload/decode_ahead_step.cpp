#include "app/preload/decode_ahead_step.h"

#include "app/loop/player_loop.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/preload/neighbour_preloads.h"
#include "app/preload/paused_fill.h"
#include "app/preload/paused_fill_inputs.h"
#include "app/steps/steps_preload.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_measure.h"
#include "media/decode/frame_requests.h"
#include "media/decode/frame_requests_guarded.h"
#include "media/decode/track_b_alignment.h"
#include "media/decode/track_decode_status.h"
#include "media/decode/track_movie_state.h"
#include "playback/playlist_access.h"
#include "settings/preference_store.h"
#include "versions/shot_versions.h"

namespace {

// The version keys on B show the neighbour at once when its frame under the
// playhead is already in RAM.
NeighbourVersionSources OnScreenNeighbourVersions() {
    NeighbourVersionSources sources;
    sources.versions = [] { return CollectOnScreenShotVersions(TrackBSourcePath()); };
    sources.frame_key = [](const MatchedShot& version, int32_t frame, FrameID& key) {
        return TrackBFrameKey(version.item.path, frame, key);
    };
    return sources;
}

}  // namespace

void RequestDecodeAhead(PlayerLoop& loop) {
    FrameRequestContext context;
    context.frame_count_a = &loop.facts.frame_count_a;
    context.frame_count_b = &loop.facts.frame_count_b;
    context.media_key_a = &loop.facts.key_path_a;
    context.media_key_b = &loop.facts.key_path_b;
    context.ram_cache = loop.owner.ram_cache.get();
    RAMCache& cache = *loop.owner.ram_cache;
    DecodeAheadInputs inputs;
    inputs.a_is_movie = TrackMovies().movie_a.load();
    inputs.b_is_movie = TrackMovies().movie_b.load();
    inputs.current_row = CurrentRowOnScreen();
    inputs.track_b_offset = CurrentFrameCached();
    inputs.proxy_scale = ProxyScaleFor(loop.facts.key_path_a, inputs.a_is_movie, false);
    if (!inputs.a_is_movie) {
        TrackLoadState& loads = TrackLoads();
        std::lock_guard<std::mutex> lock(loads.layer_list_mutex);
        inputs.layers_of_a = loads.layer_names_a;
    }
    inputs.settled_rows = &loop.settled_preload_rows;
    if (!inputs.a_is_movie) {
        if (const std::shared_ptr<ClipLatencyRing> ring = FindClipLatencyRing(loop.facts.key_path_a))
            inputs.lead_frames = ClipLatencyLeadFrames(ClipLatencySamples(*ring), loop.owner.outlets.fps.load());
    }
    const auto fill_tick = [&loop, &inputs, &cache] {
        PausedFillTick tick = PausedFillTickFor(loop.state, loop.facts, inputs, cache.IsBelowShare(0.95));
        tick.room_a = RowOnScreenRoom(cache, tick);
        return tick;
    };
    if (loop.state.playing) {
        NotePlayingTick(ThePausedFillState(), fill_tick());
        // The decode threads see that track A plays.
        SetTrackDecodeStatus(kDecodeStatusTrackA, kDecodeStatusPlaying, 0);
    }

    DecodeAheadHooks hooks = loop.ahead_hooks;
    hooks.schedule = ScheduleThrough(context);
    const PausedFillServices fill = PausedFillServicesThrough(context);
    // While paused, the clips on screen fill the cache coarse to fine.
    hooks.fill_idle_clips = [&](bool, AbRequestMode) {
        FillClipsCoarseToFine(ThePausedFillState(), fill_tick(), cache, fill);
    };
    hooks.preload_near_track_b = [&] {
        if (loop.state.playlist_transitioning) return;
        NeighbourVersionTick tick =
            NeighbourVersionTickFor(loop.state, loop.facts, inputs, Preferences().preload_b_versions);
        tick.b_offset = CurrentFrameCached();
        PreloadTrackBVersionNeighbours(tick, OnScreenNeighbourVersions(), cache, FrameRequests());
    };
    ScheduleFrameRequests(loop.state, loop.facts, inputs, cache, FrameRequests(), hooks);
}
