#include "app/loop/wiring/playback_wiring.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/compare/compare_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/playback/clip_sound.h"
#include "app/playback/displayed_frames.h"
#include "app/playback/playback_clock_step.h"
#include "app/preload/neighbour_preloads.h"
#include "app/playback/playback_start_hold.h"
#include "app/clip_switch/media_switch.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/playback/row_write_back.h"
#include "app/playback/shown_row_write_back.h"
#include "app/playback/still_hold.h"
#include "app/shared_state/session/session_state.h"
#include "app/steps/steps_grid.h"
#include "app/thumbnails/thumbnail_pregeneration_start.h"
#include "app/shared_state/view_segments.h"
#include "app/shared_state/playlist_rows.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/fills/movie_start_fill.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/picture_attributes_aspect.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/transport/clock_helpers.h"
#include "playback/transport/loop_settings.h"
#include "playback/audio/playback_audio.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/playlist_manager.h"
#include "session/session_participants.h"
#include "settings/preference_store.h"
#include "viewer/viewer_draw_state.h"

namespace {

// Track A shows the incoming media: a movie goes to its film thread, an image
// sequence to the decode workers through its file list.
void PutMediaOnTrackA(const IncomingMedia& media) {
    FilmThreadShared& film = FilmThreads();
    film.Track(0).clip_ready.store(false);
    if (media.movie) {
        TrackClipFiles(0).Assign({});
        TrackMovies().SetMovie(0, true, media.movie_path);
        return;
    }
    TrackMovies().SetMovie(0, false, "");
    TrackClipFiles(0).Share(media.frame_files);
}

// The shown row's look goes to the viewer when its clip comes on screen.
void ShowRowLook(int32_t row) {
    if (!IsPlaylistRow(row)) return;
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    ViewerDrawState& viewer = MainViewerDrawState();
    // The switch chose the input space from the clip's kind and metadata; the
    // row's own choice wins only when the user made it.
    const int32_t chosen_space = viewer.grade_a.input_space;
    // The channel view belongs to the viewer, not to the clip: it stays.
    const int32_t channel_view = viewer.grade_a.mask;
    viewer.grade_a = item.grading;
    viewer.grade_a.mask = channel_view;
    if (!Playlist().IsColorSpaceUserSet(static_cast<uint64_t>(row))) viewer.grade_a.input_space = chosen_space;
    viewer.flip_horizontal = item.flip_h;
    viewer.flip_vertical = item.flip_v;
    viewer.rotation = (item.rotation % 4 + 4) % 4;
    SetCustomPixelAspect(item.custom_par);
    SetPixelAspectMode(item.par_idx);
}

// The clip that just came on screen gets one segment over all its frames,
// holding the look the switch gave it.
void StartSegmentsOfIncoming(PlayerLoop& loop, const IncomingMedia& media, int32_t row) {
    if (!IsPlaylistRow(row)) return;
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    const ViewerDrawState& viewer = MainViewerDrawState();
    LiveLook look;
    look.grade = viewer.grade_a;
    look.par_idx = item.par_idx;
    look.custom_par = item.custom_par;
    look.flip_h = viewer.flip_horizontal;
    look.flip_v = viewer.flip_vertical;
    look.target_fps_idx = loop.media.fps_preset_index;
    look.custom_fps = static_cast<float>(loop.media.custom_fps);
    constexpr int32_t kWholeMovie = 1000000;
    const int32_t frames =
        media.movie ? kWholeMovie : static_cast<int32_t>(media.frame_files ? media.frame_files->size() : 0);
    StartClipSegments(loop.view_segments, frames, SegmentOfLook(look, loop.state.view));
}

// A movie starts playing once the frames just ahead of the playhead are cached,
// so the first seconds do not stutter.
MovieStartInputs MovieStartInputsOf(const PlayerLoop& loop, bool playing, int32_t gate_result, int32_t frame) {
    MovieStartInputs inputs;
    inputs.playing = playing;
    inputs.gate_state = gate_result;
    inputs.movie_path_a = TrackMovies().movie_a.load() ? loop.facts.key_path_a : std::string();
    if (!inputs.movie_path_a.empty()) inputs.wanted_scale = ProxyScaleFor(loop.facts.key_path_a, true, false);
    inputs.preload_all_to_ram = FilmThreads().preferences.preload_all_to_ram.load();
    // The clock of now, not the interface frame's: the playback step runs
    // before this turn's frame begins, so the interface time is the last
    // turn's, older by that frame's drawing and the wait after it, and a
    // hold counted from it would end that much early.
    inputs.now = SecondsSinceStart();
    inputs.range.frame_count = loop.facts.frame_count_a;
    inputs.range.frame_on_screen = frame;
    inputs.range.in_point = loop.state.in_point;
    inputs.range.out_point = loop.state.out_point;
    inputs.range.reverse = loop.state.reverse;
    inputs.range.loop_mode = static_cast<int32_t>(PlaybackLoopSettings().loop_mode);
    inputs.range.loop_flag = PlaybackLoopSettings().loop_playback;
    inputs.movie = ReadTrackAMovieThread(FilmThreads());
    return inputs;
}

void LoadIncomingOnTrackA(PlayerLoop& loop, const IncomingMedia& media, int32_t row) {
    PutMediaOnTrackA(media);
    StartTrackAThumbnails(media, row);
    ShowRowLook(row);
    StartSegmentsOfIncoming(loop, media, row);
    LoadClipSound(row, media.movie, media.movie_path);
}

}  // namespace

void RunMediaSwitchStep(PlayerLoop& loop) {
    ApplyClipProbeResults(loop);
    if (MediaSwapDue(loop.state)) {
        const TrackBAtSwap track_b{TrackBHasSource(), TrackBSourcePath()};
        const MediaSwap swap =
            SwapMediaOnTrackA(loop.state, loop.media, loop.owner.outlets, track_b, SecondsSinceStart());
        if (swap.clear_track_b && loop.owner.ram_cache) ClearTrackB(loop.state, *loop.owner.ram_cache);
        if (swap.swapped) LoadIncomingOnTrackA(loop, loop.media.incoming, swap.row);
    }
    ShowTrackAAloneWithoutCompare(loop.state);
}

namespace {

bool StartOfPlayHolds(PlayerLoop& loop) {
    const bool playing = loop.state.playing;
    const int32_t frame = loop.state.current_frame;
    const bool buffer_hold =
        loop.owner.ram_cache &&
        HoldMovieStartForCache(SharedMovieStartContext(),
                               MovieStartInputsOf(loop, playing, loop.clock.gate_result, frame), *loop.owner.ram_cache);
    PublishPlaybackHeld(ClockWaits(loop.clock) || buffer_hold, FilmThreads(), PlaybackAudioShared());
    const bool steps_hold = StepsGridWaitGate(loop.state, playing, frame);
    return buffer_hold || steps_hold;
}

StillHoldInputs StillHoldInputsOf(const PlayerLoop& loop) {
    const TrackSource a = ReadTrackSource(0, &FilmThreads());
    StillHoldInputs inputs;
    inputs.row = CurrentRowIndex();
    inputs.still = !a.is_movie && a.sequence_count == 1 && !loop.state.ab_compare_on;
    const SessionState& session = loop.session;
    inputs.follower = session.session_active &&
                      !LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    inputs.continuous = loop.state.playlist_playback;
    inputs.still_seconds = Preferences().still_seconds.Load();
    return inputs;
}

}  // namespace

void RunPlaybackClock(PlayerLoop& loop, const ClockTickFacts& facts) {
    if (GatePlaybackTick(loop.state, loop.clock, facts, loop.owner.outlets))
        LogViewportShown(loop.media, SecondsSinceStart(), "3 s transition timeout");
    const bool hold = StartOfPlayHolds(loop);
    static StillHoldState still_hold;
    DOVRANE_MAIN_THREAD_STATIC(still_hold);
    RangeEndHolds end_holds{loop.session.follow_hold, SeatFollowsDriver(loop.session), still_hold,
                            StillHoldInputsOf(loop)};
    const int32_t row = StepPlaybackTick(loop.state, loop.clock, facts, loop.owner.outlets, hold, end_holds);
    if (row >= 0) LoadPlaylistItem(loop, row, false);
}

void PublishPlayhead(PlayerLoop& loop, const ClockTickFacts& facts) {
    PublishPlayheadAfterUpload(loop.state, loop.clock, facts, loop.owner.outlets, *loop.owner.ram_cache);
    // Track B's movie is no playlist row: its fill is asked for while it is compared.
    KeepTrackBMovieCached(loop.state.ab_compare_on, TrackMovies(),
                          [](int32_t, const std::string& path) { StartVideoCacheFill(path); });
}

PlaybackLoopState PlaybackLoopOf(const PlayerLoop& loop) {
    const LoopSettings& settings = PlaybackLoopSettings();
    const ShotWait& shot = loop.clock.shot_wait;
    PlaybackLoopState state;
    state.loop_mode = settings.loop_mode;
    state.loop_on = settings.loop_playback;
    state.continuous = loop.state.playlist_playback;
    state.reverse = loop.state.reverse;
    state.in_point = loop.state.in_point;
    state.out_point = loop.state.out_point;
    state.current_frame = loop.state.current_frame;
    state.current_row = CurrentRowIndex();
    state.row_count = static_cast<int32_t>(Playlist().size());
    state.playlist_revision = Playlist().generation.load();
    state.fps_preset_index = loop.media.fps_preset_index;
    state.custom_fps = loop.media.custom_fps;
    state.frame_bytes = static_cast<uint64_t>(std::max<int64_t>(loop.shown.shown_byte_size.load(), 0));
    state.dont_wait_incomplete_shots = Preferences().dont_wait_incomplete_shots;
    state.missed_this_pass = shot.missed_this_pass;
    state.missed_last_pass = shot.missed_last_pass;
    state.passes = shot.passes;
    state.neighbour = [](int32_t step, bool wrap) { return NeighbourPlaylistIndex(step, wrap); };
    return state;
}
