#include "app/clip_switch/row_switch.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "app/shared/clip_facts.h"
#include "app/shared/loop_rules.h"
#include "app/shared/main_loop_state.h"
#include "app/clip_switch/media_switch.h"
#include "playback/shot_wait.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/clip_switch/track_versions.h"
#include "foundation/debug_log.h"
#include "foundation/installed_steps.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_records.h"
#include "media/decode/decode_workers_tracks.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/track_movie_state.h"
#include "media/readers/clip_probe.h"
#include "media/readers/picture_attributes_aspect.h"
#include "media/readers/picture_attributes_probe.h"
#include "app/shared/pixel_aspect_preset.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"
#include "playback/clip_file_list.h"
#include "foundation/paths.h"
#include "playback/playlist_access.h"
#include "playlist/clip_probe_results.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "playlist/row_load_track_b.h"
#include "settings/playback_history_store.h"
#include "settings/preference_store.h"

namespace {

constexpr int32_t kReplaceShownClip = 2;
constexpr double kProbeWaitSeconds = 0.02;

RowSwitchHooks& InstalledHooks() {
    static RowSwitchHooks hooks;
    return hooks;
}

bool Ask(const std::function<bool()>& hook) { return hook && hook(); }
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

double Now(const RowSwitchHooks& hooks) { return hooks.seconds_since_start ? hooks.seconds_since_start() : 0.0; }

int64_t WholeMilliseconds(double seconds) { return static_cast<int64_t>(seconds * 1000.0); }

// The previous picture stays up while the new clip loads. A hold still
// showing from an earlier switch (nothing uploaded since) keeps its copy.
void HoldPreviousPicture(const RowLoadContext& context, bool keep_b, double now, const RowSwitchHooks& hooks) {
    PictureSwitchHold& hold = RowSwitch().hold;
    if (!(hold.held && context.uploaded_frame_a < 0)) {
        hold.held_viewer = MainViewerDrawState();
        hold.held_track_b_drawn = keep_b && Ask(hooks.track_b_drawn);
    }
    hold.held = Ask(hooks.hold_texture_exists);
    hold.counting = true;
    hold.start = now;
    hold.presents = 0;
    hold.background_presents = 0;
}

void DropClipTextures(RowLoadContext& context, bool keep_b, const RowSwitchHooks& hooks) {
    if (!keep_b) Call(hooks.delete_track_b_picture_texture);
    context.uploaded_frame_a = -1;
    context.uploaded_frame_b = -1;
    if (!keep_b) ForgetTrackBFrames(true);
}

// The row being left keeps its position and its A/B setup for a later visit.
void LeaveRow(const RowLoadContext& context, const RowSwitchHooks& hooks) {
    const int32_t left = CurrentRowIndex();
    if (left < 0 || static_cast<uint64_t>(left) >= Playlist().size()) return;
    const std::string path = Playlist().PathAt(static_cast<uint64_t>(left));
    RememberClipPosition(path, context.playhead, TrackFrameCount(ReadTrackSource(0, &FilmThreads())));
    const TrackBState setup = hooks.capture_track_b_state ? hooks.capture_track_b_state() : TrackBState{};
    TrackBSetupsByClip().RememberOnLeaving(path, setup);
}

void EnterRowTrackB(const std::string& path, bool keep_b) {
    RowSwitchState& switched = RowSwitch();
    const std::optional<TrackBState> setup = TrackBSetupsByClip().Find(path);
    switched.restore_own_ab = setup.has_value() && !keep_b;
    if (switched.restore_own_ab) switched.own_ab = *setup;
}

// A clip seen before is guessed from its record at once; a new one from its
// kind here and from its pictures once they are read (FollowShownPictureSpace).
void ChooseInputSpace(int32_t row, const std::string& path) {
    if (Playlist().IsColorSpaceUserSet(static_cast<uint64_t>(row))) return;
    ApplyShownInputSpace(GuessShownInputSpace("", path));
}

// Track A's source, the probe decision and the probe request.
void HandTrackASource(int32_t row, const PlaylistItem& item, const RowSwitchHooks& hooks) {
    MediaSwitchState& media = *hooks.media;
    IncomingMedia incoming;
    incoming.movie = item.is_video;
    if (item.is_video) incoming.movie_path = item.path;
    std::vector<std::string> frames{item.path};

    ProbeDecisionInputs inputs;
    inputs.is_movie = item.is_video;
    inputs.single_frame = item.single_frame;
    inputs.has_saved_settings = item.has_saved_settings;
    inputs.pending = PendingClipProbes().Contains(item.path);
    std::optional<std::vector<std::string>> cached;
    if (!item.is_video && !item.single_frame) cached = CachedSequenceLists().Find(item.path);
    inputs.list_cached = cached.has_value();
    const ProbeDecision decision = DecideClipProbe(inputs);
    if (decision.use_cached_list && cached) frames = std::move(*cached);
    if (!item.is_video) incoming.frame_files = std::make_shared<const std::vector<std::string>>(std::move(frames));
    media.incoming = std::move(incoming);

    RowSwitchState& switched = RowSwitch();
    ++switched.generation;
    switched.shown_row_is_sequence = decision.is_sequence;
    switched.probe_measured = false;
    hooks.state->switch_probe = decision.NeedsProbe();
    if (!decision.NeedsProbe()) return;
    if (decision.pending) PendingClipProbes().MarkInFlight(item.path);
    ClipProbeJob job;
    job.request_id = switched.generation;
    job.request_tag = PackProbeTag(row, decision.pending);
    job.path = item.path;
    job.is_movie = item.is_video;
    job.list_files = decision.scan;
    job.read_attributes = decision.measure;
    job.count_frames = decision.pending;
    job.attributes_from_first_file = decision.is_sequence && !item.is_video;
    if (hooks.start_clip_probe) hooks.start_clip_probe(job);
}

void ResetClipCounters(const RowSwitchHooks& hooks) {
    MainLoopState& state = *hooks.state;
    state.switch_state = kReplaceShownClip;
    state.playlist_transitioning = true;
    state.awaiting_first_picture = true;
    if (hooks.shown_dropped_frames != nullptr) hooks.shown_dropped_frames->store(0);
    if (hooks.shot_wait != nullptr) hooks.shot_wait->StartShot();
}

// The incoming clip's first decode publishes its own facts (input space,
// metadata, layers), not those of the clip it replaces.
void LowerTrackFacts(bool keep_b) {
    TrackLoadState& loads = TrackLoads();
    loads.flags_a.Clear();
    loads.metadata_loaded_a.store(false);
    DecodeTracks().a.first_frame_decoded.store(0);
    if (keep_b) return;
    loads.flags_b.Clear();
    loads.metadata_loaded_b.store(false);
    DecodeTracks().b.first_frame_decoded.store(0);
}

// A clip seen before brings its layers, flags and metadata back at once (its
// frames may all be in memory, with no decode to tell them again); a new one
// shows none of the last clip's metadata while its first frame decodes.
void TakeClipRecord(const std::string& path) {
    TrackLoadState& loads = TrackLoads();
    DecodeOptions record;
    const bool found = ClipRecords().Get(path, record);
    {
        std::lock_guard<std::mutex> lock(loads.layer_list_mutex);
        loads.layer_names_a = found ? record.layer_names : std::vector<std::string>{};
    }
    ReplaceCurrentFrameMetadata(found ? record.metadata : std::map<std::string, std::string>{});
    if (!found) return;
    loads.flags_a.TakeFrom(record);
    loads.metadata_loaded_a.store(true);
}

int32_t StartFrameOf(const RowLoadContext& context, const PlaylistItem& item, bool force, const MainLoopState& state) {
    StartFrameInputs inputs;
    inputs.force = force;
    inputs.playhead = context.playhead;
    inputs.row_frame_count = item.duration;
    inputs.in_frame = item.in_frame;
    inputs.reverse = state.reverse;
    inputs.resume_by_default = Preferences().resume_playback_by_default;
    inputs.path = item.path;
    PlaybackHistoryEntry entry;
    if (!force && item.in_frame < 0 && SharedPlaybackHistory().Find(item.path, entry)) {
        inputs.remembered = RememberedPosition{true, entry.playhead, entry.total_frames};
    }
    return ChooseStartFrame(inputs);
}

// A movie whose first frame is cached whole needs no wait for the decoder.
void AwaitFirstFrame(const RowLoadContext& context, const PlaylistItem& item, int32_t start) {
    TrackLoadState& loads = TrackLoads();
    if (!item.is_video) {
        loads.SetAwaitedFirstFramePath("");
        return;
    }
    const FrameID key(item.path, start, 0);
    bool placeholder = true;
    float scale = 1.0f;
    if (context.ram_cache.PeekFrame(key, placeholder, scale) && !placeholder) {
        loads.metadata_loaded_a.store(true);
        loads.SetAwaitedFirstFramePath("");
        return;
    }
    loads.metadata_loaded_a.store(false);
    loads.SetAwaitedFirstFramePath(key.path);
}

void PublishFilmTargets(int32_t start) {
    for (const int track : {0, 1}) FilmThreads().Track(track).dynamic_target.store(start);
}

// Raised after the awaited path is set, so the first decoded frame finds it.
void RaiseSeekRequests(const PlaylistItem& item, int32_t start) {
    if (!item.is_video) return;
    FilmThreadShared& film = FilmThreads();
    const auto seek = [&film, start](int track) {
        film.Track(track).seek_target.store(start);
        film.Track(track).seek_requested.store(true);
    };
    seek(0);
    if (TrackMovies().movie_b.load()) seek(1);
}

ClipProbeFacts FactsOfProbe(const SequenceLogic::ClipProbeResult& result) {
    ClipProbeFacts facts;
    facts.is_video = result.is_movie;
    facts.ok = result.is_movie ? result.count_valid : !result.files.empty() || result.attributes_read;
    facts.frame_count = result.is_movie ? result.frame_count : static_cast<int32_t>(result.files.size());
    facts.frame_rate = result.fps;
    if (!result.files.empty()) facts.first_file = result.files.front();
    facts.quarter_turns = result.orientation;
    return facts;
}

void WaitBrieflyForProbe(const RowSwitchHooks& hooks) {
    const MainLoopState& state = *hooks.state;
    if (!state.switch_probe || state.playing || Ask(hooks.interface_input_queued)) return;
    const double hold_start = RowSwitch().hold.start;
    const double since = Now(hooks) - hold_start;
    if (since < 0.0 || since >= kProbeWaitSeconds) return;
    if (hooks.wait_for_probe_until) hooks.wait_for_probe_until(hold_start + kProbeWaitSeconds);
}

// Track A's clip as it was opened: a movie and its path, or pictures and the first file.
std::pair<bool, std::string> ShownClipOfTrackA() {
    const bool movie = TrackMovies().movie_a.load();
    if (movie) return {true, NormalizePathKey(TrackMovies().MoviePath(0))};
    return {false, NormalizePathKey(TrackClipFiles(0).FirstPath())};
}

// The probe of the row on screen found it to be the other kind (a picture
// named like a movie, or the reverse): track A opens it again as that kind.
void ReopenWhenKindFlipped(int32_t row, const RowSwitchHooks& hooks) {
    if (!hooks.reopen_row || row < 0 || row != CurrentRowIndex()) return;
    bool is_video = false;
    std::string path;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) >= playlist.size()) return;
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        is_video = item.is_video;
        path = item.path;
    }
    const auto [shown_movie, shown_path] = ShownClipOfTrackA();
    if (!SameClipKindFlipped(true, shown_movie, shown_path, is_video, path)) return;
    WriteDebugLog(std::string("[Switch] the shown clip is ") + (is_video ? "a movie" : "pictures") +
                  " after all; opening it again: " + path);
    hooks.reopen_row(row);
}

void LandProbe(const SequenceLogic::ClipProbeResult& result, const RowSwitchHooks& hooks) {
    const int32_t row = ProbeTagRow(result.request_tag);
    if (ProbeTagPending(result.request_tag) && PendingClipProbes().Erase(result.path)) {
        const int32_t target = row <= 0 ? 0 : row;
        if (hooks.apply_probe_facts) hooks.apply_probe_facts(target, result.path, FactsOfProbe(result));
        ReopenWhenKindFlipped(target, hooks);
    }
    if (!result.files.empty()) CachedSequenceLists().Store(result.path, result.files);

    MainLoopState& state = *hooks.state;
    RowSwitchState& switched = RowSwitch();
    // A result of an earlier switch only fills the caches and the rows.
    if (!state.switch_probe || result.request_id == 0 || result.request_id != switched.generation) return;
    if (!result.is_movie && !result.files.empty() && switched.shown_row_is_sequence) {
        hooks.media->incoming.frame_files = std::make_shared<const std::vector<std::string>>(result.files);
    }
    switched.probe_measured = result.attributes_read;
    if (switched.probe_measured) {
        switched.probe_pixel_aspect = ProbePixelAspect(result.pixel_aspect, result.x_resolution, result.y_resolution);
        // The clip's own pixel aspect, while the viewer's control is on auto.
        const PixelAspectPreset preset = PixelAspectPresetOf(switched.probe_pixel_aspect);
        if (preset.set && PixelAspectMode() == 0) {
            SetPixelAspectMode(preset.preset);
            SetCustomPixelAspect(preset.value);
        }
    }
    state.switch_probe = false;
    if (hooks.media->switch_start_time > 0.0) {
        WriteDebugLog("[Switch] probe landed after " +
                      std::to_string(WholeMilliseconds(Now(hooks) - hooks.media->switch_start_time)) + " ms");
    }
}

}  // namespace

RowSwitchState& RowSwitch() {
    static RowSwitchState state;
    return state;
}

void InstallRowSwitchHooks(RowSwitchHooks hooks) { InstalledHooks() = std::move(hooks); }

void CheckRowSwitchHooks(const RowSwitchHooks& hooks) {
    const auto filled = [](const auto& hook) { return static_cast<bool>(hook); };
    LogInstalledSteps("[Switch] Row switch",
                      MissingSteps({
                          {"state", hooks.state != nullptr},
                          {"media", hooks.media != nullptr},
                          {"shown", hooks.shown_dropped_frames != nullptr},
                          {"shot_wait", hooks.shot_wait != nullptr},
                          {"session_facts", filled(hooks.session_facts)},
                          {"track_b_pinned", filled(hooks.track_b_pinned)},
                          {"track_b_has_source", filled(hooks.track_b_has_source)},
                          {"capture_track_b_state", filled(hooks.capture_track_b_state)},
                          {"remember_row_layer", filled(hooks.remember_row_layer)},
                          {"track_b_drawn", filled(hooks.track_b_drawn)},
                          {"hold_texture_exists", filled(hooks.hold_texture_exists)},
                          {"delete_track_b_picture_texture", filled(hooks.delete_track_b_picture_texture)},
                          {"invalidate_row_frame_numbering", filled(hooks.invalidate_row_frame_numbering)},
                          {"start_clip_probe", filled(hooks.start_clip_probe)},
                          {"apply_probe_facts", filled(hooks.apply_probe_facts)},
                          {"reopen_row", filled(hooks.reopen_row)},
                          {"start_pin_check", filled(hooks.start_pin_check)},
                          {"interface_input_queued", filled(hooks.interface_input_queued)},
                          {"wait_for_probe_until", filled(hooks.wait_for_probe_until)},
                          {"seconds_since_start", filled(hooks.seconds_since_start)},
                      }),
                      "rows would switch with parts of the old clip left");
}

void WaitForClipProbeUntil(double until_seconds) {
    const double left = until_seconds - SecondsSinceStart();
    if (left <= 0.0) return;
    MainLoopPacingWaitState& wait = MainLoopPacingWait();
    std::unique_lock<std::mutex> lock(wait.mutex);
    wait.wake.wait_for(lock, std::chrono::duration<double>(left),
                       [] { return ClipProbeResultQueue().size_approx() > 0; });
}

uint64_t PackProbeTag(int32_t row, bool pending) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 1) | (pending ? 1u : 0u);
}

int32_t ProbeTagRow(uint64_t tag) { return static_cast<int32_t>(static_cast<uint32_t>(tag >> 1)); }

bool ProbeTagPending(uint64_t tag) { return (tag & 1u) != 0; }

void LoadPlaylistItem(RowLoadContext& context, int32_t row, bool force) {
    const RowSwitchHooks& hooks = InstalledHooks();
    if (hooks.state == nullptr || hooks.media == nullptr) return;
    Call(hooks.invalidate_row_frame_numbering);
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    if (item.path.empty()) return;
    const SessionSwitchFacts session = hooks.session_facts ? hooks.session_facts() : SessionSwitchFacts{};
    if (!SessionAllowsRowSwitch(session, force)) {
        WriteDebugLog("[LoadPlaylistItem] Rejected local playlist change because we are not host or driver.");
        return;
    }

    const bool keep_b = Ask(hooks.track_b_pinned) && Ask(hooks.track_b_has_source);
    hooks.media->keep_track_b = keep_b;
    hooks.media->track_b_source_at_ask = TrackBSourcePath();
    RowSwitch().viewport_hidden = true;
    if (hooks.remember_row_layer) hooks.remember_row_layer(row);
    TrackLoads().active_layer_a.store(0);
    if (!keep_b) TrackLoads().active_layer_b.store(0);
    HoldPreviousPicture(context, keep_b, Now(hooks), hooks);
    DropClipTextures(context, keep_b, hooks);
    ClearTimelineThumbsA();
    LeaveRow(context, hooks);
    EnterRowTrackB(item.path, keep_b);

    SetCurrentRowIndex(row);
    hooks.media->switch_start_time = Now(hooks);
    WriteDebugLog("[LoadPlaylistItem] idx=" + std::to_string(row) + ", path=" + item.path +
                  ", is_video=" + (item.is_video ? "true" : "false"));
    ChooseInputSpace(row, item.path);
    ForgetClipTrackData();
    HandTrackASource(row, item, hooks);
    ResetClipCounters(hooks);
    WriteDebugLog("[Switch] LoadPlaylistItem body " +
                  std::to_string(WholeMilliseconds(Now(hooks) - hooks.media->switch_start_time)) + " ms");

    LowerTrackFacts(keep_b);
    TakeClipRecord(item.path);
    const int32_t start = StartFrameOf(context, item, force, *hooks.state);
    context.playhead = start;
    PublishFilmTargets(start);
    AwaitFirstFrame(context, item, start);
    RaiseSeekRequests(item, start);

    if (keep_b) {
        const TrackBState pinned = hooks.capture_track_b_state ? hooks.capture_track_b_state() : TrackBState{};
        if (!pinned.path.empty() && hooks.start_pin_check) hooks.start_pin_check(pinned.path);
    }
}

void ApplyClipProbeResults() {
    const RowSwitchHooks& hooks = InstalledHooks();
    if (hooks.state == nullptr || hooks.media == nullptr) return;
    WaitBrieflyForProbe(hooks);
    SequenceLogic::ClipProbeResult result;
    while (ClipProbeResultQueue().try_dequeue(result)) LandProbe(result, hooks);
}
