/*
 * Wires the readers, decode workers, film threads, playlist and settings to the services they call
 * back into, by filling one struct of callbacks per subsystem and handing it over whole. Many
 * callbacks hold the playlist by reference or the RAM cache by raw pointer, so both must outlive
 * their hooks, and removal has to come before either is destroyed. Rows, track lists and
 * preferences are looked up when a callback runs, not when it is installed. Callbacks that read or
 * change a row take the playlist's row lock themselves where the helper or lambda here shows it.
 */
#include "app/startup/service_hooks.h"

#include <mutex>
#include <optional>
#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/track_load_state.h"
#include "model/framing_guides.h"
#include "app/compare/track_b_keeping.h"
#include "app/shared_state/cache_tables.h"
#include "app/camera_raw/camera_raw_backends.h"
#include "app/startup/flash_start_up.h"
#include "colour/grade_json.h"
#include "media/cache/memory_shortage.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/decode_workers/decode_workers_hooks.h"
#include "media/decode/fills/intra_fill.h"
#include "media/decode/kvbx_gpu/kvbx_cpu_twin.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/flash/flash_render_hooks.h"
#include "media/readers/picture_attributes_probe.h"
#include "media/readers/sequence_watcher.h"
#include "model/item_state_json.h"
#include "playback/playlist_rows/row_start_frame.h"
#include "foundation/main_loop_wake.h"
#include "playback/audio/audio_extract.h"
#include "playback/audio/audio_waveforms.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/track_frames/equivalent_layer.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/row_thumbnail_worker.h"
#include "media/readers/file_kind_notice.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/clip_probe_results.h"
#include "playlist/neighbour_prefetch.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "playlist/probe_delay.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/row_load_probe.h"
#include "playlist/sequence_files.h"
#include "playlist/tracker_items.h"
#include "settings/last_session_restore_hooks.h"
#include "settings/preference_store.h"
#include "versions/naming_rules.h"
#include "versions/row_filing.h"
#include "viewer/viewer_notice.h"

namespace {

// Takes no lock, so the caller holds RowMutex for as long as the answer must stay true. The sign
// is tested before the cast, because -1 as an unsigned 64-bit number would be
// 18446744073709551615.
bool RowInRange(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

// The row's path under the playlist's lock; empty out of range.
std::string RowPath(PlaylistManager& playlist, int32_t row) {
    std::lock_guard lock(playlist.RowMutex);
    // Returns a copy, made while the lock is held, so the caller can keep the path after the row
    // is changed or removed.
    return RowInRange(playlist, row) ? playlist.at(static_cast<uint64_t>(row)).path : std::string();
}

NotePassage RowNotePassage(PlaylistManager& playlist, int32_t row) {
    std::lock_guard lock(playlist.RowMutex);
    // A row that has gone gives a default-made passage, not an error.
    if (!RowInRange(playlist, row)) return {};
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    return NotePassage{item.note_in, item.note_out};
}

void InstallReaderHooks(PlaylistManager& playlist) {
    PlaylistClipListSources sources;
    sources.default_start_number = [] { return Preferences().default_start_number; };
    // The interface's frame count while it exists; before and after it, nothing.
    sources.interface_frame = []() -> std::optional<uint64_t> {
        // ImGui's frame count lives in its context, so asking for it without one would dereference
        // a null pointer. Callers get no value instead of a frame number then.
        if (ImGui::GetCurrentContext() == nullptr) return std::nullopt;
        return static_cast<uint64_t>(ImGui::GetFrameCount());
    };
    InstallPlaylistClipListHooks(playlist, std::move(sources));

    PlaylistAccessHooks access;
    access.row_note_passage = [&playlist](int32_t row) { return RowNotePassage(playlist, row); };
    SetPlaylistAccessHooks(std::move(access));
    // The row is asked for at each write, so the start frame goes to whichever row is on screen at
    // that moment, not to the one shown when the hook was installed.
    SetRowStartFrameWriter([&playlist](int32_t start) { StoreRowStartFrame(playlist, CurrentRowOnScreen(), start); });
}

void InstallPlaylistHooks(PlaylistManager& playlist) {
    SetPlaylistNoticeHook(ShowMediaNotice);
    SetViewerNoticeSink(ShowMediaNotice);
    SetPlaylistSwfRenderHook(
        [](const std::string& swf, std::string& first_frame, int32_t& frame_count, double& frame_rate,
           std::string& error) { return ProvideFlashFrames(swf, first_frame, frame_count, frame_rate, error); });
    AddedRowServices services;
    services.apply_naming_rules = [](PlaylistItem& row, const RowNameMatch* match) { ApplyNamingRules(row, match); };
    services.row_name_search = [] {
        // The rules are copied into the matcher when a search is made. All paths given to one
        // matcher are therefore judged by the same rules, and a rule changed later shows only in a
        // matcher made afterwards.
        return [rules = TheNamingRules()](const std::string& path) { return MatchRowName(rules, path); };
    };
    services.queue_row_path_request = QueueRowPathRequest;
    SetAddedRowServices(std::move(services));
}

void InstallGradeJsonHooks() {
    ItemStateJsonHooks writers;
    writers.grade_to_json = [](const GradingParams& grade) { return GradeToJson(grade, false); };
    SetItemStateJsonHooks(std::move(writers));
}

// Restoring the last session rebuilds the live playlist: rows are placed
// unprobed and their probes wait in the pending-probe map, as for any add.
void InstallLastSessionRestoreHooks(PlaylistManager& playlist) {
    // Starts from the hooks already in force and overwrites only the members set below. Starting
    // from an empty struct would drop whatever another part had put in the rest.
    LastSessionRestoreHooks restore = CurrentLastSessionRestoreHooks();
    restore.readers.grade_from_json = GradeFromJson;
    restore.row_count = [&playlist] { return static_cast<std::size_t>(playlist.size()); };
    restore.row_media_path = [&playlist](std::size_t row) { return RowPath(playlist, static_cast<int32_t>(row)); };
    restore.append_row = [&playlist](const std::string& path) { return AppendUnprobedRow(playlist, path); };
    restore.add_media = [](const std::string& path) { AddMediaToPlaylist(path); };
    restore.edit_row = [&playlist](std::size_t row, const std::function<void(PlaylistItem&)>& edit) {
        // The lock is held for the whole edit, so no other thread that takes it sees a
        // half-changed row. The mutex is recursive, which lets the edit call playlist functions
        // that lock it again on the same thread. A row past the end is skipped without a word to
        // the caller: with 3 rows, an edit of row 3 does nothing.
        std::lock_guard lock(playlist.RowMutex);
        if (row < playlist.size()) edit(playlist.at(row));
    };
    restore.merge_notes_json = [&playlist](const nlohmann::json& notes) { playlist.MergeNotesJson(notes); };
    restore.raise_change_count = [&playlist] { playlist.AutoSave(); };
    restore.reload_thumb_cache = [&playlist](const std::string& anchor) { playlist.ReloadThumbCache(anchor); };
    restore.set_add_context = [](const std::string& path, bool single_frame) {
        CurrentAddContext() = AddContext{path, single_frame ? 1 : 0};
    };
    restore.mark_journal_clean = MarkPlaylistSaved;
    restore.register_pending_probe = [](const std::string& path) { PendingClipProbes().Add(path); };
    restore.has_probe_entry = [](const std::string& path) { return PendingClipProbes().Contains(path); };
    restore.apply_pending_track_b = TakeLastSessionTrackB;
    // The reopened session brings its framing guides back with its rows.
    restore.framing_guides_from_json = FramingGuidesFromJson;
    restore.set_framing_guides_word = [&playlist](uint32_t word) {
        // The session save reads this word under the same mutex, so the write has to take it too.
        std::lock_guard lock(playlist.RowMutex);
        playlist.framing_guides_word = word;
    };
    SetLastSessionRestoreHooks(std::move(restore));
}

void InstallFilmThreadHooks() {
    FilmThreadHooks film;
    // The first decoded frame of the clip a row switch waits for raises its latch.
    film.awaited_clip_path = [] { return TrackLoads().AwaitedFirstFramePath(); };
    // A clip whose whole track is kept plays its sound from memory, not the film thread's ring.
    film.audio_taken_whole = [](const std::string& path) { return WholeAudioTracks().Find(path) != nullptr; };
    film.cache_slack_bytes = PublishedCacheSlackBytes;
    film.extract_waveform = ExtractTrackBWaveform;
    film.show_waveform = [](std::vector<float> peaks) {
        ShownWaveforms& shown = TrackWaveforms();
        // Only track B's peaks are replaced. They are moved, not copied, so the lock is held
        // briefly however long the waveform is.
        std::lock_guard lock(shown.lock);
        shown.track_b = std::move(peaks);
    };
    film.start_intra_fill = [](const std::string& path) { StartIntraFill(path, true); };
    film.preload_window_entry = FindPreloadPlanEntry;
    SetFilmThreadHooks(std::move(film));
}

// The row switch's probes list sequences, count movie frames and hand their
// results to the main loop, waking it.
void InstallClipProbeServices() {
    ClipProbeServices probe;
    probe.list_sequence_files = ListSequenceFiles;
    probe.probe_clip_frames = [](const std::string& path) {
        // A row placed by its name alone reads its first bytes here: what its
        // content says is filed for the row's landing to take.
        const ClipProbeFacts facts = ProbeClip(path, true);
        // Only these three facts go back to the probe's caller. When ok is false the count and
        // rate are whatever the failed probe left, so ok must be looked at first.
        return ClipFrameCount{facts.ok, facts.frame_count, facts.frame_rate};
    };
    probe.picture_orientation = PictureQuarterTurnsOf;
    probe.probe_delay = ApplyTestProbeDelay;
    probe.deliver_result = [](SequenceLogic::ClipProbeResult&& result) {
        // The wake is passed in as a callback for the delivery to use, and its argument is
        // ignored: the reason given to the main loop is Decode in every case.
        DeliverClipProbeResult(std::move(result), [](uint32_t) { RequestMainLoopWake(WakeReason::Decode); });
    };
    SetClipProbeServices(std::move(probe));
}

// Builds the watcher's view of one track. The callbacks take the number by value since they
// outlive this call. Track 0 reads movie_a and any other number movie_b. A new listing is handed
// over together with the snapshot it was based on, so that the track's list can refuse it when the
// clip was switched in the meantime.
WatchedTrack WatchedTrackOf(int track) {
    WatchedTrack watched;
    watched.shows_movie = [track] { return track == 0 ? TrackMovies().movie_a.load() : TrackMovies().movie_b.load(); };
    watched.snapshot = [track] { return TrackClipFiles(track).Get(); };
    watched.replace_if_unchanged = [track](const SharedFileList& expected, std::vector<std::string> listing) {
        return TrackClipFiles(track).ReplaceIfUnchanged(expected, std::move(listing));
    };
    return watched;
}

// The watcher keeps a sequence on screen current while frames are still
// being written; the decode workers list sequences with the same rule.
// Track B is watched while it holds a sequence (it only does in A/B mode).
void InstallSequenceHooks() {
    SequenceWatchHooks watch;
    watch.list_sequence_files = ListSequenceFiles;
    watch.relist_if_grown = RelistGrownSequence;
    // A/B mode is judged by track B's file list alone: no files there means the watcher is told
    // the mode is off.
    watch.ab_mode_on = [] { return !TrackClipFiles(1).IsEmpty(); };
    watch.track_a = WatchedTrackOf(0);
    watch.track_b = WatchedTrackOf(1);
    SetSequenceWatchHooks(std::move(watch));
}

// The decode workers call these from their own threads, so what a callback captures must stay
// alive until the hooks are replaced. The cache is captured as a plain pointer and is not owned
// here.
void InstallDecodeWorkerHooks(PlaylistManager& playlist, RAMCache* ram_cache) {
    DecodeWorkerHooks decode;
    decode.serve_equivalent_layer = [ram_cache](const FrameID& key, const std::string& file, float scale,
                                                FrameData& frame) {
        return ServeFromEquivalentLayer(ram_cache, file, key, scale, frame);
    };
    decode.list_sequence_files = ListSequenceFiles;
    decode.current_row_path = [&playlist]() -> std::optional<std::string> {
        const int32_t row = CurrentRowOnScreen();
        if (row < 0) return std::nullopt;
        std::string path = RowPath(playlist, row);
        // No row on screen, a row that has just been removed and a row without media all give the
        // same answer, no path, so a worker never receives an empty one.
        if (path.empty()) return std::nullopt;
        return path;
    };
    decode.track_a_first_frame = [] { return TrackClipFiles(0).FirstPath(); };
    decode.track_b_key = [] { return TrackBCacheKey(std::string()); };
    decode.row_colour_space_user_set = [&playlist] {
        const int32_t row = CurrentRowOnScreen();
        // The row is tested first: -1, cast to unsigned, would otherwise be passed on as a huge
        // index.
        return row >= 0 && playlist.IsColorSpaceUserSet(static_cast<uint64_t>(row));
    };
    // A decoded frame waiting in the queue must not wait for the next input event.
    decode.request_wake = [](uint32_t reason) { RequestMainLoopWake(static_cast<int>(reason)); };
    SetDecodeWorkerHooks(std::move(decode));
}

}  // namespace

// Must run before the threads that use these hooks start, since they would otherwise find them
// empty. The playlist is kept by reference and the cache by pointer, the latter both in the decode
// hooks and in the memory rules, so neither may be replaced by another object without installing
// again.
void InstallServiceHooks(PlaylistManager& playlist, RAMCache* ram_cache) {
    InstallReaderHooks(playlist);
    InstallPlaylistHooks(playlist);
    InstallGradeJsonHooks();
    InstallLastSessionRestoreHooks(playlist);
    InstallFilmThreadHooks();
    InstallDecodeWorkerHooks(playlist, ram_cache);
    InstallSequenceHooks();
    InstallClipProbeServices();
    InstallCameraRawBackends();
    InstallFlashRendering();
    InstallKvorCpuTwinSource();
    SetMemoryRulesCache(ram_cache);
}

// Overwrites each set with an empty one, which also destroys the stored callbacks and the playlist
// references and cache pointer they captured. It frees neither object: their owner does that
// afterwards. Flash rendering is stopped first, before any hook is emptied. A new install is
// needed before these services can be used again.
void RemoveServiceHooks() {
    StopFlashRendering();
    SetOwnFormatCpuTwinSource({});
    SetMemoryRulesCache(nullptr);
    SetFilmThreadHooks({});
    SetDecodeWorkerHooks({});
    SetClipProbeServices({});
    SetSequenceWatchHooks({});
    SetClipListHooks({});
    SetPlaylistAccessHooks({});
    SetRowStartFrameWriter({});
    SetTrackerItemsHooks({});
    SetAddedRowServices({});
    SetLastSessionRestoreHooks({});
}
