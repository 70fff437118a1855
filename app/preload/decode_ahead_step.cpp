/*
 * Gathers one tick's inputs from the tracks, the playlist and the settings, then runs the
 * decode-ahead stages in their fixed order. Most of the work is done by a DecodeAheadTick, with
 * the coarse-to-fine fill and track B's neighbouring versions slotted between its paused stages.
 * The inputs are filled in before the tick object is built, because it reads them by reference.
 */
#include "app/preload/decode_ahead_step.h"

#include "app/clip_switch/row_switch_tracks.h"
#include "app/preload/decode_ahead.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/preload/neighbour_preloads.h"
#include "app/preload/paused_fill.h"
#include "app/preload/paused_fill_inputs.h"
#include "app/preload/preload_rows.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/ram_cache.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/decode/tracks/track_decode_status.h"
#include "media/decode/tracks/track_movie_state.h"
#include "settings/preference_store.h"
#include "versions/shot_versions.h"

void RequestDecodeAhead(const DecodeAheadStep& step) {
    // Holds pointers into step.facts and to the cache, so both must stay alive for as long as
    // `asks` is used.
    FrameRequestContext context;
    context.frame_count_a = &step.facts.frame_count_a;
    context.frame_count_b = &step.facts.frame_count_b;
    context.media_key_a = &step.facts.key_path_a;
    context.media_key_b = &step.facts.key_path_b;
    RAMCache& cache = step.cache;
    context.ram_cache = &cache;
    DecodeAheadInputs inputs;
    inputs.a_is_movie = TrackMovies().movie_a.load();
    inputs.b_is_movie = TrackMovies().movie_b.load();
    inputs.current_row = CurrentRowOnScreen();
    inputs.track_b_offset = CurrentFrameCached();
    inputs.proxy_scale = ProxyScaleFor(step.facts.key_path_a, inputs.a_is_movie, false);
    if (!inputs.a_is_movie) {
        TrackLoadState& loads = TrackLoads();
        // The names are copied under the lock, so the stages below can read them without holding
        // it.
        std::lock_guard<std::mutex> lock(loads.layer_list_mutex);
        inputs.layers_of_a = loads.layer_names_a;
    }
    inputs.settled_rows = &step.settled_rows;
    if (!inputs.a_is_movie) {
        // Without a latency ring lead_frames stays 0, and the window ahead keeps its default
        // width.
        if (const std::shared_ptr<ClipLatencyRing> ring = FindClipLatencyRing(step.facts.key_path_a))
            inputs.lead_frames = ClipLatencyLeadFrames(ClipLatencySamples(*ring), step.fps);
    }
    // Built anew at each call, so the paused fill sees the cache level as it is after the requests
    // around the playhead. The room is set last because RowOnScreenRoom reads the tick itself.
    const auto fill_tick = [&step, &inputs, &cache] {
        PausedFillTick tick = PausedFillTickFor(step.state, step.facts, inputs, cache.IsBelowShare(0.95));
        tick.room_a = RowOnScreenRoom(cache, tick);
        return tick;
    };
    if (step.state.playing) {
        NotePlayingTick(ThePausedFillState(), fill_tick());
        // The decode threads see that track A plays.
        SetTrackDecodeStatus(kDecodeStatusTrackA, kDecodeStatusPlaying, 0);
    }

    // Just the list that the playback state needs is looked up. The other stays empty, which the
    // stage reading it takes as nothing to do.
    if (!step.state.playing) inputs.rows = PlannedPreloadRows();
    if (step.state.playing && step.state.playlist_playback) inputs.next_shot = PlannedNextShot();

    GuardedFrameAsks asks(context);
    DecodeAheadTick tick(step.state, step.facts, inputs, cache, FrameRequests(), asks);
    tick.RequestAroundPlayhead();
    // Also false for a clip without playable frames, so this is narrower than not playing.
    if (tick.Paused()) {
        // The clips on screen fill the cache coarse to fine.
        FillClipsCoarseToFine(ThePausedFillState(), fill_tick(), cache, asks);
        tick.RequestOtherLayers();
        if (!step.state.playlist_transitioning) {
            NeighbourVersionTick near_b =
                NeighbourVersionTickFor(step.state, step.facts, inputs, Preferences().preload_b_versions);
            near_b.b_offset = CurrentFrameCached();
            if (NeighbourVersionsWanted(near_b, cache)) {
                // The versions are collected after the check, so a tick that wants none does not
                // gather them.
                const ShotVersionList versions = CollectOnScreenShotVersions(TrackBSourcePath());
                PreloadTrackBVersionNeighbours(near_b, versions, cache, FrameRequests());
            }
        }
        tick.RequestNextRows();
    }
    tick.RequestWarmAndNextShot();
    // RequestNextRows is what notes these rows, so the list is empty while playing. The fills
    // start once the tick's frame requests have been made.
    for (const MovieRowFill& fill : tick.MovieFills()) StartMovieRowFill(fill.path);
}
