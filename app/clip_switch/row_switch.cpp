/*
 * Prepares a playlist row until the media swap can put it on track A. LoadPlaylistItem saves the
 * row being left, clears what the old clip published, queues the new source and chooses the start
 * frame. If facts are lacking it asks for a probe, and switch_probe holds the swap back until
 * ApplyClipProbeResults lands the answer. RowSwitchState links the two halves: its generation
 * number tells the newest request's result from older ones. A landed probe can lead back into
 * LoadPlaylistItem when the clip proves to be of the other kind.
 */
#include "app/clip_switch/row_switch.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <imgui.h>

#include "app/clip_switch/row_switch_peers.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/loop_rules.h"
#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/media_switch.h"
#include "platform/main_thread.h"
#include "playback/transport/shot_wait.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/clip_switch/track_versions.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/picture_attributes_aspect.h"
#include "media/readers/picture_attributes_probe.h"
#include "app/shared_state/pixel_aspect_preset.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"
#include "playback/track_frames/clip_file_list.h"
#include "foundation/paths.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/clip_probe_results.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "playlist/row_load_probe.h"
#include "playlist/row_load_track_b.h"
#include "settings/playback_history_store.h"
#include "session/session_participants.h"
#include "session/sync_client.h"
#include "settings/preference_store.h"
#include "viewer/frame_textures.h"

namespace {

constexpr int32_t kReplaceShownClip = 2;
constexpr double kProbeWaitSeconds = 0.02;

double Now(const RowLoadContext& context) { return context.peers.SecondsSinceStart(); }

// Whether this seat may switch rows: only the host, the driver or a forced
// load changes the row while connected to a session.
SessionSwitchFacts SessionSwitchFactsOf(const SessionState& session) {
    SessionSwitchFacts facts;
    const SyncClient* client = CurrentSessionClient();
    facts.has_client = client != nullptr;
    // The test for a client comes first, so a seat without one counts as not connected and nothing
    // is called on a null pointer.
    facts.connected = client != nullptr && client->IsConnected();
    facts.hosting = session.runs_session_server;
    facts.has_host_token = !session.local.host_token.empty();
    facts.local_seat_drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    return facts;
}

// The cast cuts the fraction off: 0.0129 seconds becomes 12 ms.
int64_t WholeMilliseconds(double seconds) { return static_cast<int64_t>(seconds * 1000.0); }

// The previous picture stays up while the new clip loads. A hold still
// showing from an earlier switch (nothing uploaded since) keeps its copy.
// The held copy keeps track B when B survives and the viewer draws it now;
// nothing is held once A's texture is gone.
void HoldPreviousPicture(const RowLoadContext& context, bool keep_b, double now) {
    PictureSwitchHold& hold = RowSwitch().hold;
    // A negative shown_frame_a means no picture has replaced the held one since the last switch.
    // With two quick switches the viewer state of the first therefore stays, as it belongs to the
    // picture still on screen.
    if (!(hold.held && context.state.shown_frame_a < 0)) {
        hold.held_viewer = MainViewerDrawState();
        hold.held_track_b_drawn = keep_b && context.state.ab_compare_on && context.shown.has_picture_b;
    }
    hold.held = ShownTextureA(context.shown) != 0;
    hold.counting = true;
    // The start and the counters begin again even when the held copy is reused.
    // WaitBrieflyForProbe measures its time limit from this start.
    hold.start = now;
    hold.presents = 0;
    hold.background_presents = 0;
}

void DeleteTrackBPictureTexture(RowLoadContext& context) {
    TrackTexture& track_b = context.shown.track_b;
    // The texture has to be deleted before the struct is reset, because the reset loses its id. An
    // id of 0 means there is nothing to delete.
    if (track_b.texture != 0) context.textures.Delete(track_b.texture);
    track_b = TrackTexture{};
    context.shown.has_picture_b = false;
}

void DropClipTextures(RowLoadContext& context, bool keep_b) {
    if (!keep_b) DeleteTrackBPictureTexture(context);
    context.state.shown_frame_a = -1;
    context.state.shown_frame_b = -1;
    if (!keep_b) ForgetTrackBFrames(true);
}

// The row being left keeps its position and its A/B setup for a later visit.
void LeaveRow(const RowLoadContext& context) {
    const int32_t left = CurrentRowIndex();
    // There may be no current row yet, or the list may have become shorter than its index; in both
    // cases there is nothing to remember.
    if (left < 0 || static_cast<uint64_t>(left) >= Playlist().size()) return;
    const std::string path = Playlist().PathAt(static_cast<uint64_t>(left));
    RememberClipPosition(path, context.state.current_frame, TrackFrameCount(ReadTrackSource(0, &FilmThreads())));
    TrackBSetupsByClip().RememberOnLeaving(path, CaptureLiveTrackB(context.state));
}

void EnterRowTrackB(const std::string& path, bool keep_b) {
    RowSwitchState& switched = RowSwitch();
    const std::optional<TrackBState> setup = TrackBSetupsByClip().Find(path);
    // A kept B wins over the setup stored for this row. The stored setup is copied only when it
    // will be used, so own_ab means something only while restore_own_ab is true.
    switched.restore_own_ab = setup.has_value() && !keep_b;
    if (switched.restore_own_ab) switched.own_ab = *setup;
}

// A clip seen before is guessed from its record at once; a new one from its
// kind here and from its pictures once they are read (FollowShownPictureSpace).
void ChooseInputSpace(int32_t row, const std::string& path) {
    // A colour space the user chose for the row is left alone; the guess only fills in where there
    // is no such choice.
    if (Playlist().IsColorSpaceUserSet(static_cast<uint64_t>(row))) return;
    ApplyShownInputSpace(GuessShownInputSpace("", path));
}

// Track A's source, the probe decision and the probe request.
void HandTrackASource(RowLoadContext& context, int32_t row, const PlaylistItem& item) {
    MediaSwitchState& media = context.media;
    IncomingMedia incoming;
    incoming.movie = item.is_video;
    if (item.is_video) incoming.movie_path = item.path;
    // The list starts with the row's own path alone. A cached list replaces it below, and without
    // one a sequence gets its full list when the probe lands.
    std::vector<std::string> frames{item.path};

    ProbeDecisionInputs inputs;
    inputs.is_movie = item.is_video;
    inputs.single_frame = item.single_frame;
    inputs.has_saved_settings = item.has_saved_settings;
    inputs.pending = PendingClipProbes().Contains(item.path);
    std::optional<std::vector<std::string>> cached;
    // A movie or a single picture has no file list to look up, so the cache is asked for sequences
    // only.
    if (!item.is_video && !item.single_frame) cached = CachedSequenceLists().Find(item.path);
    inputs.list_cached = cached.has_value();
    const ProbeDecision decision = DecideClipProbe(inputs);
    if (decision.use_cached_list && cached) frames = std::move(*cached);
    if (!item.is_video) incoming.frame_files = std::make_shared<const std::vector<std::string>>(std::move(frames));
    media.incoming = std::move(incoming);

    RowSwitchState& switched = RowSwitch();
    // The number rises for every load, even one that needs no probe, so a late answer to an
    // earlier load cannot match it.
    ++switched.generation;
    switched.shown_row_is_sequence = decision.is_sequence;
    switched.probe_measured = false;
    // While this is true the swap waits; a row whose facts are all known can be swapped without a
    // probe.
    context.state.switch_probe = decision.NeedsProbe();
    if (!decision.NeedsProbe()) return;
    if (decision.pending) PendingClipProbes().MarkInFlight(item.path);
    ClipProbeJob job;
    job.request_id = switched.generation;
    // The row and the pending bit travel inside the tag, and LandProbe unpacks them from the
    // result to find the row to update.
    job.request_tag = PackProbeTag(row, decision.pending);
    job.path = item.path;
    job.is_movie = item.is_video;
    job.list_files = decision.scan;
    job.read_attributes = decision.measure;
    job.count_frames = decision.pending;
    // The files of a picture sequence are measured by the first one, while a movie or single
    // picture is read by its own path.
    job.attributes_from_first_file = decision.is_sequence && !item.is_video;
    context.peers.StartClipProbe(job);
}

void ResetClipCounters(RowLoadContext& context) {
    MainLoopState& state = context.state;
    state.switch_state = kReplaceShownClip;
    // This tells the later swap to keep the start frame that LoadPlaylistItem puts in
    // current_frame instead of going to frame 0.
    state.playlist_transitioning = true;
    state.awaiting_first_picture = true;
    context.shown.dropped_frames.store(0);
    context.shot_wait.StartShot();
}

// The incoming clip's first decode publishes its own facts (input space,
// metadata, layers), not those of the clip it replaces.
void LowerTrackFacts(bool keep_b) {
    // Runs before TakeClipRecord, which raises these facts again from a stored record; in the
    // other order it would wipe them.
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
        // An unknown clip gets an empty list, so the previous clip's layer names do not stay
        // behind.
        loads.layer_names_a = found ? record.layer_names : std::vector<std::string>{};
    }
    ReplaceCurrentFrameMetadata(found ? record.metadata : std::map<std::string, std::string>{});
    if (!found) return;
    loads.flags_a.TakeFrom(record);
    loads.metadata_loaded_a.store(true);
}

int32_t StartFrameOf(const RowLoadContext& context, const PlaylistItem& item, bool force) {
    StartFrameInputs inputs;
    inputs.force = force;
    // The playhead still belongs to the clip being left, so this has to be read before the caller
    // overwrites current_frame with the result.
    inputs.playhead = context.state.current_frame;
    inputs.row_frame_count = item.duration;
    inputs.in_frame = item.in_frame;
    inputs.reverse = context.state.reverse;
    inputs.resume_by_default = Preferences().resume_playback_by_default;
    inputs.path = item.path;
    PlaybackHistoryEntry entry;
    // The remembered position is looked up only when the load is not forced and the row has no in
    // point. An in point of 0 is a real one, as only negative values mean none.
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
    // It starts as true, so a peek that leaves it untouched counts as no picture. A placeholder in
    // the cache does not end the wait either, since the real frame has yet to be decoded.
    bool placeholder = true;
    float scale = 1.0f;
    if (context.ram_cache.PeekFrame(key, placeholder, scale) && !placeholder) {
        loads.metadata_loaded_a.store(true);
        loads.SetAwaitedFirstFramePath("");
        return;
    }
    // This also lowers the flag that TakeClipRecord may just have raised: a movie known from its
    // record still waits for its first picture.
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
        // The target is stored before the flag, so a film thread that sees the request finds the
        // new frame and not the last one.
        film.Track(track).seek_target.store(start);
        film.Track(track).seek_requested.store(true);
    };
    seek(0);
    // Track B is asked to seek only when it shows a movie.
    if (TrackMovies().movie_b.load()) seek(1);
}

ClipProbeFacts FactsOfProbe(const SequenceLogic::ClipProbeResult& result) {
    ClipProbeFacts facts;
    facts.is_video = result.is_movie;
    // A movie needs a valid frame count. Pictures pass with a file list or with attributes alone,
    // so a measured single picture that was not listed is ok with a frame count of 0.
    facts.ok = result.is_movie ? result.count_valid : !result.files.empty() || result.attributes_read;
    facts.frame_count = result.is_movie ? result.frame_count : static_cast<int32_t>(result.files.size());
    facts.frame_rate = result.fps;
    if (!result.files.empty()) facts.first_file = result.files.front();
    facts.quarter_turns = result.orientation;
    return facts;
}

// A typed key is answered in this tick rather than after the probe.
bool InterfaceInputQueued() {
    return ImGui::GetCurrentContext() != nullptr && !ImGui::GetIO().InputQueueCharacters.empty();
}

void WaitBrieflyForProbe(RowLoadContext& context) {
    const MainLoopState& state = context.state;
    // There is no wait while playing, as it would hold up the running picture.
    if (!state.switch_probe || state.playing || InterfaceInputQueued()) return;
    const double hold_start = RowSwitch().hold.start;
    const double since = Now(context) - hold_start;
    if (since < 0.0 || since >= kProbeWaitSeconds) return;
    // The limit is a fixed moment, not a fresh span for each tick. With a hold begun at 5.000 and
    // the time now 5.008, the wait ends by 5.020, after 12 ms at most; from 5.020 on there is
    // none.
    context.peers.WaitForProbeUntil(hold_start + kProbeWaitSeconds);
}

// Track A's clip as it was opened: a movie and its path, or pictures and the first file.
std::pair<bool, std::string> ShownClipOfTrackA() {
    const bool movie = TrackMovies().movie_a.load();
    if (movie) return {true, NormalizePathKey(TrackMovies().MoviePath(0))};
    return {false, NormalizePathKey(TrackClipFiles(0).FirstPath())};
}

// The probe of the row on screen found it to be the other kind (a picture
// named like a movie, or the reverse): track A opens it again as that kind.
void ReopenWhenKindFlipped(RowLoadContext& context, int32_t row) {
    // Rows off screen need no reopening; they are loaded by their corrected kind when their turn
    // comes.
    if (row < 0 || row != CurrentRowIndex()) return;
    bool is_video = false;
    std::string path;
    {
        PlaylistManager& playlist = Playlist();
        // Path and kind are copied under the lock, which ends with this block, before
        // LoadPlaylistItem goes to the playlist itself.
        std::lock_guard lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) >= playlist.size()) return;
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        is_video = item.is_video;
        path = item.path;
    }
    const auto [shown_movie, shown_path] = ShownClipOfTrackA();
    if (!SameClipKindFlipped(true, shown_movie, shown_path, is_video, path)) return;
    WriteInfoLog(std::string("[Switch] the shown clip is ") + (is_video ? "a movie" : "pictures") +
                 " after all; opening it again: " + path);
    // The load is forced, so the session rule for seats that do not drive does not refuse it, and
    // the remembered position is not looked up.
    LoadPlaylistItem(context, row, true);
}

void LandProbe(RowLoadContext& context, const SequenceLogic::ClipProbeResult& result) {
    const int32_t row = ProbeTagRow(result.request_tag);
    // Erase succeeds for the first result of a path only, so a second one for the same pending
    // clip does not apply its facts again.
    if (ProbeTagPending(result.request_tag) && PendingClipProbes().Erase(result.path)) {
        const int32_t target = row <= 0 ? 0 : row;
        const ClipProbeFacts facts = FactsOfProbe(result);
        context.peers.ApplyProbeFacts(target, result.path, facts);
        // Runs after the facts are applied, since they may have changed the row's kind. If it
        // reopens the clip, the generation has moved on, and the rest of this function treats the
        // result as an old one.
        ReopenWhenKindFlipped(context, target);
        if (facts.frame_count > 0) ProbeNextUnprobedRowOf(result.path, target);
    }
    if (!result.files.empty()) CachedSequenceLists().Store(result.path, result.files);

    MainLoopState& state = context.state;
    RowSwitchState& switched = RowSwitch();
    // A result of an earlier switch only fills the caches and the rows.
    if (!state.switch_probe || result.request_id == 0 || result.request_id != switched.generation) return;
    if (!result.is_movie && !result.files.empty() && switched.shown_row_is_sequence) {
        // A new list replaces the one-file list from HandTrackASource. The shared list is never
        // edited in place, so a holder of the old one keeps it unchanged.
        context.media.incoming.frame_files = std::make_shared<const std::vector<std::string>>(result.files);
    }
    switched.probe_measured = result.attributes_read;
    if (switched.probe_measured) {
        // The value is written only for a measured probe, so it must be read only while
        // probe_measured is true.
        switched.probe_pixel_aspect = ProbePixelAspect(result.pixel_aspect, result.x_resolution, result.y_resolution);
        // The clip's own pixel aspect, while the viewer's control is on auto.
        const PixelAspectPreset preset = PixelAspectPresetOf(switched.probe_pixel_aspect);
        if (preset.set && PixelAspectMode() == 0) {
            SetPixelAspectMode(preset.preset);
            SetCustomPixelAspect(preset.value);
        }
    }
    // This releases the waiting swap. It happens whatever the probe found, so a clip that could
    // not be read does not leave the switch pending.
    state.switch_probe = false;
    if (context.media.switch_start_time > 0.0) {
        WriteInfoLog("[Switch] probe landed after " +
                     std::to_string(WholeMilliseconds(Now(context) - context.media.switch_start_time)) + " ms");
    }
}

}  // namespace

RowSwitchState& RowSwitch() {
    static RowSwitchState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

uint64_t PackProbeTag(int32_t row, bool pending) {
    // Row 5 of a pending clip gives 5 * 2 + 1 = 11. The row passes through 32 unsigned bits first,
    // so that -1 does not fill the upper half of the tag with ones.
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 1) | (pending ? 1u : 0u);
}

// Shifting drops the pending bit: 11 gives row 5 again, and a packed -1 comes back as -1.
int32_t ProbeTagRow(uint64_t tag) { return static_cast<int32_t>(static_cast<uint32_t>(tag >> 1)); }

bool ProbeTagPending(uint64_t tag) { return (tag & 1u) != 0; }

void LoadPlaylistItem(RowLoadContext& context, int32_t row, bool force) {
    InvalidateClipColorCache();
    ForgetCurrentRowFrameNumbering();
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
    // A copy is used throughout, so changes to the playlist during the load cannot alter the item
    // halfway.
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    if (item.path.empty()) return;
    if (!SessionAllowsRowSwitch(SessionSwitchFactsOf(context.session), force)) {
        WriteWarningLog("[LoadPlaylistItem] Rejected local playlist change because we are not host or driver.");
        return;
    }

    MediaSwitchState& media = context.media;
    // A pin without a source keeps nothing, so B is then cleared like an unpinned one.
    const bool keep_b = context.state.track_b_pinned && TrackBHasSource();
    media.keep_track_b = keep_b;
    media.track_b_source_at_ask = TrackBSourcePath();
    RememberRowLayerOnSwitch(row);
    TrackLoads().active_layer_a.store(0);
    if (!keep_b) TrackLoads().active_layer_b.store(0);
    // The hold has to come before DropClipTextures, which sets shown_frame_a to -1 and deletes B's
    // texture; afterwards it could not tell a shown picture from a missing one.
    HoldPreviousPicture(context, keep_b, Now(context));
    DropClipTextures(context, keep_b);
    ClearTimelineThumbsA();
    // The old row is saved while the current index and the playhead still describe it. It also
    // comes before the new row's A/B setup is looked up, so loading the same row again finds what
    // was just stored.
    LeaveRow(context);
    EnterRowTrackB(item.path, keep_b);

    SetCurrentRowIndex(row);
    media.switch_start_time = Now(context);
    WriteInfoLog("[LoadPlaylistItem] idx=" + std::to_string(row) + ", path=" + item.path +
                 ", is_video=" + (item.is_video ? "true" : "false"));
    ChooseInputSpace(row, item.path);
    ForgetClipTrackData();
    HandTrackASource(context, row, item);
    ResetClipCounters(context);
    WriteInfoLog("[Switch] LoadPlaylistItem body " +
                 std::to_string(WholeMilliseconds(Now(context) - media.switch_start_time)) + " ms");

    LowerTrackFacts(keep_b);
    TakeClipRecord(item.path);
    // Chosen before current_frame changes, then given to the playhead, both film threads and the
    // seek, so that all of them start on the same frame.
    const int32_t start = StartFrameOf(context, item, force);
    context.state.current_frame = start;
    PublishFilmTargets(start);
    AwaitFirstFrame(context, item, start);
    RaiseSeekRequests(item, start);

    if (keep_b) {
        const TrackBState pinned = CaptureLiveTrackB(context.state);
        if (!pinned.path.empty()) context.peers.StartPinCheck(pinned.path);
    }
}

void ApplyClipProbeResults(RowLoadContext& context) {
    // Waiting first lets a quick probe land in this tick, so the swap need not wait for the next
    // one. The loop then lands every result in the queue, including those of older requests, which
    // still fill the caches and rows.
    WaitBrieflyForProbe(context);
    SequenceLogic::ClipProbeResult result;
    while (ClipProbeResultQueue().try_dequeue(result)) LandProbe(context, result);
}
