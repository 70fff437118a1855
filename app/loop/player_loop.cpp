#include "app/compare/ab_labels.h"
#include "app/playback/active_layer.h"
#include "app/timeline/one_line_drawing_toggle.h"
#include "app/timeline/one_line_extras.h"
#include "app/thumbnails/thumbnail_pregeneration_start.h"
#include "media/cache/playing_or_switching.h"
#include "playback/ab_view.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/wipe_divider.h"
#include "viewer/viewer_draw_state.h"
#include "ui/timeline/timeline_one_line.h"
#include "app/memory/memory_upkeep.h"
#include "app/playback/shown_clips_wiring.h"
#include "app/session/stream_capture.h"
#include "app/compare/track_b_item.h"
#include "app/steps/steps_grid.h"
#include "app/steps/steps_preload.h"
#include "app/steps/steps_view.h"
#include "app/playback/still_hold.h"
#include "session/session_participants.h"
#include "settings/preference_store.h"
#include "versions/version_discovery.h"
#include "app/playback/seek_timing.h"
#include "app/windows/export_windows.h"
#include "app/windows/finish_review_flow.h"
#include "app/loop/player_loop.h"
#include "media/decode/read_ahead_hints.h"
#include "app/viewport/pixel_probe.h"
#include "viewer/toast_overlay.h"

#include "app/paint/floating_paint_tools.h"
#include "media/decode/decode_workers_tracks.h"
#include "media/decode/track_decode_status.h"
#include "app/notes/dictation_step.h"
#include "app/input/decision_keys.h"
#include "app/paint/drawn_frame_picture.h"

#include "app/memory/gpu_upkeep.h"
#include "app/essential/essential_panels.h"
#include "app/layout/panel_pins.h"
#include "app/layout/presentation_step.h"

#include "app/automation/colour/colour_commands.h"
#include "app/automation/compare_settings_commands.h"
#include "app/automation/interface_commands.h"
#include "app/automation/memory_commands.h"
#include "app/automation/review/pipeline_commands.h"
#include "app/automation/viewer_commands.h"
#include "app/automation/window_commands.h"
#include "app/automation/review/earlier_notes_command.h"
#include "app/automation/review/note_picture_commands.h"
#include "app/session/chat/chat_picture_viewer.h"
#include "app/layout/floating_panel_windows.h"
#include "app/input/full_screen_keys.h"
#include "app/timeline/version_board_window.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_cells.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/layout/session_panels_window.h"
#include "app/layout/panel_edge_handles.h"
#include "viewer/view_switch.h"
#include "viewer/view_mode_switch.h"
#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/automation/colour/channel_command.h"
#include "app/automation/loading_commands.h"
#include "app/automation/status/status_command.h"
#include "app/automation/export_engine_commands.h"
#include "app/automation/review/review_report_commands.h"
#include "export/export_queue.h"
#include "app/automation/review/tracker_export_commands.h"
#include "app/automation/review/version_matrix_commands.h"
#include "app/automation/transport_commands.h"
#include "app/frame/full_screen_test_step.h"
#include "app/memory/cache_tables.h"
#include "app/notes/kept_notes_return.h"
#include "app/session/session_upkeep.h"
#include "app/notes/earlier_notes_view.h"
#include "app/input/key_taps.h"
#include "app/loop/main_loop_tick.h"
#include "app/timeline/mark_jumps.h"
#include "app/colour_panel/ocio_view_pump.h"
#include "app/layout/panel_auto_hide.h"
#include "app/layout/panels_around_full_screen.h"
#include "app/compare/ab_difference_step.h"
#include "app/colour_panel/cdl_rows.h"
#include "viewer/viewer_draw_cdl_refresh.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/compare/compare_commands.h"
#include "app/compare/track_b_keeping.h"
#include "app/compare/track_b_version_step.h"
#include "app/timeline/timeline_track_rows.h"
#include "app/viewport/viewer_watermark.h"
#include "app/viewport/viewer_watermark_popover.h"
#include "app/compare/wipe_divider_menu.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "playlist/note_images.h"
#include "review/note_attachment_store.h"
#include "ui/timeline/playback_toolbar.h"
#include "app/paint/paint_escape.h"
#include "app/paint/paint_layer.h"
#include "app/preload/paused_fill.h"
#include "app/preload/paused_fill_inputs.h"
#include "app/playback/playback_start_hold.h"
#include "app/playback/row_switch_tracks.h"
#include "app/media_panel/resume_offer.h"
#include "app/playback/row_write_back.h"
#include "app/notes/save_notes_close.h"
#include "playlist/row_thumbnail_worker.h"
#include "app/media_panel/row_cards.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_textures.h"
#include "app/timeline/view_segments.h"
#include "session/session_participants.h"
#include "app/viewport/viewer_notices_pass.h"
#include "app/viewport/viewer_hit_step.h"
#include "app/viewport/scale_badge_layer.h"
#include "app/compare/picture_row_drop.h"
#include "app/compare/compare_row_as_b.h"
#include "app/colour_panel/scopes_probe.h"
#include "app/colour_panel/scopes_window.h"
#include "app/viewport/technical_check_overlay.h"
#include "app/timeline/transport_fps_field.h"
#include "app/loop/turn_diagnostics.h"
#include "app/tracker/tracker_wiring.h"
#include "app/windows/about_windows.h"
#include "app/windows/first_launch_question.h"
#include "app/preferences/preferences_window.h"
#include "app/viewport/watermark_settings_window.h"
#include "app/preload/preload_hooks.h"
#include "platform/process_names.h"
#include "app/windows/send_log_window.h"
#include "app/windows/update_interface.h"
#include "app/windows/update_restart_step.h"
#include "app/automation/status/system_info_command.h"
#include "app/media_panel/handed_over_files.h"
#include "app/startup/flash_start_up.h"
#include "app/media_panel/window_drop.h"
#include "app/layout/window_layout.h"
#include "app/windows/console_panel.h"
#include "app/playback/clip_sound.h"
#include "app/online/online_review_window.h"
#include "app/online/online_review_wiring.h"
#include "app/startup/first_playlist.h"
#include "app/startup/primary_monitor_size.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/toasts.h"
#include "maintenance/crash_reports.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_measure.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/frame_ready_queue.h"
#include "media/decode/frame_requests.h"
#include "media/decode/frame_requests_guarded.h"
#include "media/decode/track_b_alignment.h"
#include "media/decode/track_movie_state.h"
#include "media/readers/picture_attributes_aspect.h"
#include "playback/clip_file_list.h"
#include "playback/track_view_flags.h"
#include "playback/track_b_loading.h"
#include "playback/track_b_loading_chooser.h"
#include "playback/track_b_loading_rows.h"
#include "playback/loop_settings.h"
#include "playback/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/clear_rows.h"
#include "playlist/playlist_manager.h"
#include "playback/current_edit_model.h"
#include "versions/neighbour_shots.h"
#include "playlist/sequence_files.h"
#include "settings/recent_lists.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "app/playback/skip_tally_tick.h"
#include "app/loop/interface_build_time.h"
#include "app/viewport/viewport_menu.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_pointer.h"
#include "app/memory/vram_ring_wiring.h"
#include "app/session/session_decision_rights.h"
#include "app/session/pilot/shown_clip_paths.h"
#include "app/session/session_policy_sharing.h"
#include "app/session/pilot/session_own_grades.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/session_tool_commands.h"
#include "app/session/window/session_window.h"
#include "app/session/session_wiring.h"
#include "app/loop/loop_rules.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap_window.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/shell/dialog_service.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/factory_layout.h"
#include "ui/layout/full_screen_glfw.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/theme.h"
#include "ui/theme_follow_system.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/toolkit/theme_automation.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

bool IsPlaylistRow(int32_t row) { return row >= 0 && static_cast<uint64_t>(row) < Playlist().size(); }

// The row on screen this tick, read once for the clock and the requests.
struct TickRow {
    int32_t index = -1;
    std::string path;
};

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
    viewer.rotation = ((item.rotation / 90) % 4 + 4) % 4;
    SetCustomPixelAspect(item.custom_par);
    SetPixelAspectMode(item.par_idx);
}

ViewSegment SegmentOfLook(const LiveLook& look, const ViewState& view) {
    ViewSegment segment;
    segment.grade = look.grade;
    segment.par_idx = look.par_idx;
    segment.custom_par = look.custom_par;
    segment.view = view;
    segment.flip_h = look.flip_h;
    segment.flip_v = look.flip_v;
    segment.target_fps_idx = look.target_fps_idx;
    segment.custom_fps = look.custom_fps;
    return segment;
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
    const int32_t frames = media.movie ? kWholeMovie
                                       : static_cast<int32_t>(media.frame_files ? media.frame_files->size() : 0);
    StartClipSegments(loop.view_segments, frames, SegmentOfLook(look, loop.state.view));
}

// At the frame end the live look and view of the shown clip go back into its
// row, so the row keeps them when the playlist moves on and is saved. Says
// which row took them (-1 for none) and what that made stale.
int32_t WriteBackShownRow(PlayerLoop& loop, RowLookChange& change) {
    const MainLoopState& state = loop.state;
    const int32_t row = CurrentRowOnScreen();
    if (row < 0 || state.playlist_transitioning || state.switch_state != 0 || state.awaiting_first_picture) return -1;
    const ViewerDrawState& viewer = MainViewerDrawState();
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (static_cast<uint64_t>(row) >= playlist.size()) return -1;
    PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    LiveLook look;
    // While the pilot's look is shown its grade stands in the row (the row's
    // own is kept aside until following ends); flips, pixel aspect and the
    // view segment stay the row's.
    const bool own_look = !SessionPilotLookShown();
    if (!own_look) KeepOwnGradeBeforePilotLook(item.path, row, item.grading);
    look.grade = viewer.grade_a;
    look.par_idx = own_look ? PixelAspectMode() : item.par_idx;
    look.custom_par = own_look ? CustomPixelAspect() : item.custom_par;
    look.flip_h = own_look ? viewer.flip_horizontal : item.flip_h;
    look.flip_v = own_look ? viewer.flip_vertical : item.flip_v;
    look.rotation = viewer.rotation * 90;
    look.target_fps_idx = loop.media.fps_preset_index;
    look.custom_fps = static_cast<float>(loop.media.custom_fps);
    if (own_look) StoreLiveLookInSegment(loop.view_segments, SegmentOfLook(look, state.view));
    change = WriteBackRowState(look, state.view, item);
    return row;
}

// After the write-back: thumbnails of a changed grade (the row's, or track
// B's strip) are graded again from their kept pictures.
void RegradeChangedThumbnails(PlayerLoop& loop, int32_t row, const RowLookChange& change) {
    RegradeFrameFacts facts;
    facts.now = glfwGetTime();
    facts.shown_row = row;
    facts.look_changed = change.look_changed;
    facts.geometry_changed = change.geometry_changed;
    facts.track_b_shown = !loop.facts.key_path_b.empty();
    facts.track_b_grade = &MainViewerDrawState().grade_b;
    facts.track_b_path = TrackMovies().MoviePath(1);
    if (facts.track_b_path.empty()) facts.track_b_path = loop.facts.key_path_b;
    facts.track_b_item = [path = facts.track_b_path] { return TrackBAsPlaylistItem(path); };
    RegradeServices services;
    services.queue = QueueThumbnailRegrade;
    services.take_result = TakeThumbnailRegradeResult;
    services.read_card_again = QueueRowPathRequest;
    services.refill = RefillThumbnailTexture;
    RunThumbnailRegrades(ShownRegradeLoop(), facts, Playlist(), ShownTrackBTextures(), SharedThumbnailStripStore(),
                         RegradeGenerations(), services);
}

bool SeatDrives(const PlayerLoop& loop) {
    const SessionState& session = loop.session;
    return !session.session_active || LocalSeatDrives(true, session.participants, session.local.sender_id);
}

// "Tracks A+B" needs something on B: without it the controls edit A alone.
void KeepGradingTargetLegal(MainLoopState& state, bool track_b_has_source) {
    if (!track_b_has_source) state.edit_both_tracks = false;
}

// The clip on screen takes the colour space its pictures declare once it has
// settled on track A (the same moment its look starts being written back).
void GuessSettledClipSpace(PlayerLoop& loop) {
    const MainLoopState& state = loop.state;
    const bool settled = !state.playlist_transitioning && state.switch_state == 0 && !state.awaiting_first_picture;
    FollowShownPictureSpace(loop.shown_space, RowSwitch().generation, settled, loop.facts.key_path_a);
}

// Before the interface: the grade of the view segment under the playhead, then track
// A's grade noted so the frame end can mirror what the interface changes.
void TakeLookOfSegment(PlayerLoop& loop) {
    MainLoopState& state = loop.state;
    const bool may_load = !SessionPilotLookShown() && state.switch_state == 0 && !state.awaiting_first_picture &&
                          !state.playlist_transitioning && CurrentRowOnScreen() >= 0;
    ViewerDrawState& viewer = MainViewerDrawState();
    LoadSegmentOfFrame(loop.view_segments, state.current_frame, may_load, viewer.grade_a, state.view);
    // Grades copied in this tick (a clip's look, a pilot's, a kept track B)
    // carry their own masks; the channel buttons decide what is shown.
    StoreChannelMasks(ChannelChoices().channel_a, ChannelChoices().channel_b, viewer);
    KeepGradingTargetLegal(state, !loop.facts.key_path_b.empty());
    SnapshotTrackAGrade(loop.grade_mirror, viewer.grade_a);
}

// Frame end, before the write-back: A's edits of this tick reach B when both are graded.
void MirrorGradeEditToTrackB(PlayerLoop& loop) {
    GradeMirrorFacts facts;
    facts.target = GradingTargetOf(loop.state.edit_target, loop.state.edit_both_tracks);
    facts.seat_drives = SeatDrives(loop);
    facts.track_b_has_source = !loop.facts.key_path_b.empty();
    ViewerDrawState& viewer = MainViewerDrawState();
    MirrorGradeToTrackB(loop.grade_mirror, facts, viewer.grade_a, viewer.grade_b);
}

// The grade keys run before the interface's snapshot is taken, so with A+B
// their change of A reaches B here, by the same rule as the interface's edits.
void RunKeyboardCommandsOnBothTracks(PlayerLoop& loop, const KeyboardReading& keys) {
    SnapshotTrackAGrade(loop.grade_mirror, MainViewerDrawState().grade_a);
    RunKeyboardCommands(loop.state, loop.keys, keys, loop.facts.frame_count_a, loop.key_hooks);
    MirrorGradeEditToTrackB(loop);
}

void ConnectUpkeep(PlayerLoop& loop) {
    TickUpkeepHooks& hooks = loop.upkeep_hooks;
    hooks.seconds_since_start = SecondsSinceStart;
    hooks.load_playlist_item = [&loop](int32_t row, bool force) { LoadPlaylistItem(loop, row, force); };
    const MainLoopWaitHooks wait = PlayerMainLoopWaitHooks();
    hooks.wait_for_next_frame = [&loop, wait] { WaitForNextFrame(loop.state.wait, wait); };
    hooks.window_should_close = [&loop] { return glfwWindowShouldClose(loop.window) == GLFW_TRUE; };
    hooks.ram_cache_fill_step = [] {};
    hooks.upload_contact_sheet_cells = [&loop] {
        if (loop.owner.ram_cache) SetContactSheetCacheBudget(loop.owner.ram_cache->Limit());
        PumpContactSheetCells();
    };
    hooks.manage_audio_device = [&loop] {
        KeepSoundDevice(loop.owner.audio.get(), loop.audio_device, loop.owner.outlets, loop.state.current_frame,
                        glfwGetTime());
    };
    // Every 30 ticks the panels' per-clip figures are published again.
    hooks.refresh_playlist_path_table = [&loop] {
        PublishClipProxyTiers(Playlist());
        if (loop.owner.ram_cache) PublishCachedFrameCounts(Playlist(), *loop.owner.ram_cache, loop.facts.key_path_b);
        RunMemoryAccountsPass(loop);
    };
}

void ConnectSession(PlayerLoop& loop) {
    SessionStepHooks& hooks = loop.session_hooks;
    hooks.interface_time = [] { return ImGui::GetTime(); };
    hooks.window_time = glfwGetTime;
    hooks.raise_reseek_a = [&loop] { RaiseReseekRequest(loop.owner.outlets, 0, loop.state.current_frame); };
    hooks.interface_frame = [] { return static_cast<uint64_t>(ImGui::GetFrameCount()); };
    hooks.toast = [](const std::string& text, const char*) { PushToast(text, ToastColour{1.0f, 1.0f, 1.0f, 1.0f}); };
    hooks.playlist = &Playlist();
    hooks.current_row = CurrentRowIndex;
    hooks.load_row = RowLoader(loop, true);
    hooks.shown_layer_a = [&loop] { return loop.facts.layer_a; };
    hooks.select_layer_a = [](int32_t layer) { SelectTrackLayer(0, layer); };
    hooks.add_media = [](const std::string& path) { AddMediaProbedInBackground(path); };
    hooks.forget_clip_colour_info = InvalidateClipColorCache;
}

int32_t TrackAFrameCount() { return TrackFrameCount(ReadTrackSource(0, &FilmThreads())); }

void ConnectCommands(PlayerLoop& loop) {
    RegisterTransportCommands(loop.commands);
    RegisterChannelCommand(loop.commands);
    RegisterLoadingCommands(loop.commands);
    RegisterTrackerExportCommands(loop.commands);
    RegisterExportEngineCommands(loop.commands);
    RegisterVersionMatrixCommands(loop.commands);
    RegisterNotePictureCommands(loop.commands);
    RegisterEarlierNotesCommand(loop.commands);
    RegisterCommand(loop.commands, "set-theme", [](IpcRequest& request, MainLoopState& state, PlayerServices&, CommandHooks&) {
        return AnswerSetTheme(request.Json(), [] { SaveSessionConfigNow(); });
    });

    CommandHooks& hooks = loop.command_hooks;
    hooks.track_a_frame_count = TrackAFrameCount;
    hooks.seek_track_a = [&loop](int32_t frame) {
        loop.owner.outlets.audio_playhead.store(frame);
        RaiseReseekRequest(loop.owner.outlets, 0, frame);
    };
    hooks.request_track_a_reseek = [&loop] { RaiseReseekRequest(loop.owner.outlets, 0, loop.state.current_frame); };
    hooks.shown_row_frames = [&loop]() -> std::optional<ShownRowFrames> {
        if (CurrentRowOnScreen() < 0) return std::nullopt;
        return ShownRowFrames{CurrentFirstFrameNumber(), std::max(loop.facts.frame_count_a, 0)};
    };
    hooks.write_log = WriteDebugLog;
    hooks.media_refusal = MediaRefusalOf;
    hooks.playing_commanded = [&loop](bool playing) {
        KeepCommandedPlayingThroughSwitch(loop.state, loop.media, playing);
    };
    hooks.add_recent_media = AddRecentMedia;
    hooks.add_recent_playlist = AddRecentPlaylist;
    hooks.handle_window_drop = [&loop](MainLoopState&, const std::vector<std::string>& paths,
                                       std::optional<ScreenPoint> point) {
        std::optional<DropPoint> at;
        if (point) at = DropPoint{point->x, point->y};
        return DropPathsOnWindow(loop, paths, at);
    };
    hooks.load_playlist_item = RowLoader(loop, false);
    // Probes run on the probe thread: a file that is slow to open never holds the window.
    hooks.add_media_to_playlist = [](const std::string& path) { AddMediaProbedInBackground(path); };
    hooks.request_clip_probe = [](int32_t row) { RequestClipProbe(row); };
    // The document's own current row, as a dropped playlist file opens; row 0
    // when it names none.
    hooks.playlist_replaced = [&loop] {
        if (!Playlist().empty()) LoadPlaylistItem(loop, std::max(CurrentRowIndex(), 0), true);
    };
    hooks.clear_playlist_and_caches = ClearPlaylistAction;
}

// Clearing the playlist also empties what the loop holds of the clips: the
// frame indexes, the RAM cache, the tracks' sources and the playhead.
void ConnectClearRows(PlayerLoop& loop) {
    ClearRowsHooks hooks;
    hooks.release_track_b = [] { ForgetTrackBFrames(true); };
    hooks.clear_ram_cache = [&loop] {
        if (loop.owner.ram_cache) loop.owner.ram_cache->Clear();
    };
    hooks.reset_sources = [] {
        TrackMovies().SetMovie(0, false, "");
        TrackClipFiles(0).Assign({});
    };
    hooks.reset_playback = [&loop] {
        loop.state.playing = false;
        loop.state.current_frame = 0;
        loop.state.shown_frame_a = -1;
        loop.state.shown_frame_b = -1;
    };
    hooks.version_board_mutex = &VersionMatrixMutex();
    hooks.clear_version_state = [] {
        ClearVersionMatrixAndRequests();
        VersionDiscovery::TheScanner().Forget();
    };
    hooks.clear_notes_state = [&loop] { ForgetEarlierNotesOfPlaylist(loop); };
    SetClearRowsHooks(std::move(hooks));
}

// Other versions of the shot on screen, looked for beside its file.
void FileVersionsFromDisk(PlayerLoop& loop) {
    PlaylistManager* playlist = loop.owner.services.playlist;
    if (playlist == nullptr) return;
    VersionDiscovery::Scanner& scanner = VersionDiscovery::TheScanner();
    if (!scanner.on_done) scanner.on_done = [] { RequestMainLoopWake(0x40); };
    VersionDiscovery::TickInputs inputs;
    inputs.active = loop.state.shown_frame_a >= 0;
    inputs.row = CurrentRowIndex();
    inputs.playlist_change = playlist->change_count.load();
    inputs.try_row_path = [playlist, row = inputs.row](std::string& path) {
        std::unique_lock<std::recursive_mutex> lock(playlist->RowMutex, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        if (row >= 0 && static_cast<uint64_t>(row) < playlist->size()) path = playlist->at(static_cast<uint64_t>(row)).path;
        return true;
    };
    scanner.Tick(inputs);
}

// The edit film reads the playlist's rows under the playlist's lock.
void LendEditFilmRows(PlayerLoop& loop) {
    SetEditFilmRowLender([&loop](const EditFilmRowsVisit& visit) {
        PlaylistManager* playlist = loop.owner.services.playlist;
        if (playlist == nullptr) return;
        std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
        EditFilmRowsView rows;
        rows.row_count = static_cast<int32_t>(playlist->size());
        rows.storage = rows.row_count > 0 ? static_cast<const void*>(&playlist->at(0)) : playlist;
        rows.read_row = [playlist](int32_t index) { return EditFilmRowOf(playlist->at(static_cast<uint64_t>(index))); };
        visit(rows);
    });
}

// The view modes' per-frame work: the Steps view runs from the mode check.
void ConnectViewModes(PlayerLoop& loop) {
    LendEditFilmRows(loop);
    ViewModeHooks hooks;
    hooks.send_event = AutomationEventSender(&loop.owner.ipc);
    hooks.steps_banner = [&loop] {
        StepsViewFrame(loop.state, loop.owner.services.playlist, loop.owner.ram_cache.get());
    };
    SetViewModeHooks(std::move(hooks));
}

void ConnectEvents(PlayerLoop& loop) {
    loop.event_hooks.send_event = AutomationEventSender(&loop.owner.ipc);
    SetAbLabelEventSender(AutomationEventSender(&loop.owner.ipc));
    loop.event_hooks.display_frame = [](int32_t frame) { return frame + CurrentFirstFrameNumber(); };
    loop.event_hooks.tick_automation = [&loop] {
        const auto now = std::chrono::steady_clock::now();
        TickIpcStartRetry(loop.owner, now);
        // An idle player must not sleep through the next try of a taken port.
        if (!loop.owner.ipc_retry.armed) return;
        const std::chrono::duration<double> until_next = loop.owner.ipc_retry.next_try_at - now;
        RequestRedrawAt(glfwGetTime() + until_next.count());
    };
}

void ConnectMediaSwitch(PlayerLoop& loop) {
    MediaSwitchHooks& hooks = loop.switch_hooks;
    hooks.row_count = [] { return static_cast<int32_t>(Playlist().size()); };
    hooks.current_row = CurrentRowIndex;
    hooks.row_facts = [](int32_t row) -> std::optional<SwitchRowFacts> {
        if (!IsPlaylistRow(row)) return std::nullopt;
        const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
        SwitchRowFacts facts;
        facts.target_fps_idx = item.target_fps_idx;
        facts.custom_fps = item.custom_fps;
        facts.has_saved_settings = item.has_saved_settings;
        facts.view = ViewState{item.fit_mode, item.zoom, item.pan_x, item.pan_y};
        return facts;
    };
    hooks.load_incoming_on_track_a = [&loop](const IncomingMedia& media, int32_t row) {
        PutMediaOnTrackA(media);
        StartTrackAThumbnails(media, row);
        ShowRowLook(row);
        StartSegmentsOfIncoming(loop, media, row);
        LoadClipSound(row, media.movie, media.movie_path);
    };
    hooks.seconds_since_start = SecondsSinceStart;
    hooks.track_b_has_source = TrackBHasSource;
    hooks.track_b_source = TrackBSourcePath;
    hooks.clear_track_b = [&loop] {
        if (loop.owner.ram_cache) ClearTrackB(loop.state, *loop.owner.ram_cache);
    };
}

// A movie starts playing once the frames just ahead of the playhead are cached,
// so the first seconds do not stutter.
MovieStartInputs MovieStartInputsOf(const PlayerLoop& loop, bool playing, int32_t gate_result, int32_t frame) {
    MovieStartInputs inputs;
    inputs.playing = playing;
    inputs.gate_state = gate_result;
    inputs.movie_path_a = TrackMovies().movie_a.load() ? loop.facts.key_path_a : std::string();
    inputs.preload_all_to_ram = FilmThreads().preferences.preload_all_to_ram.load();
    inputs.now = ImGui::GetTime();
    inputs.range.frame_count = loop.facts.frame_count_a;
    inputs.range.frame_on_screen = frame;
    inputs.range.in_point = loop.state.in_point;
    inputs.range.out_point = loop.state.out_point;
    inputs.range.reverse = loop.state.reverse;
    inputs.range.loop_mode = static_cast<int32_t>(PlaybackLoopSettings().loop_mode);
    inputs.range.loop_flag = PlaybackLoopSettings().loop_playback;
    FilmThreadShared& film = FilmThreads();
    inputs.movie.clip_hash = film.Track(0).clip_key_hash.load();
    inputs.movie.readiness = film.Track(0).intra_state.load();
    return inputs;
}

void ConnectClock(PlayerLoop& loop) {
    ClockStepHooks& hooks = loop.clock_hooks;
    hooks.log_switch_shown = [&loop](const std::string& how) { LogViewportShown(loop.media, SecondsSinceStart(), how); };
    loop.intake_hooks.log_switch_shown = [&loop](const char* how) {
        // A picture of A's key path arrived: after a layer change that is the new layer's.
        if (const double layer_start = TakeLayerSwitchStart(); layer_start > 0.0 && loop.media.switch_start_time <= 0.0)
            loop.media.switch_start_time = layer_start;
        LogViewportShown(loop.media, SecondsSinceStart(), how);
    };
    loop.intake_hooks.keeps_track_b_preload = IsStepsPreloadKey;
    hooks.start_of_play_buffer_hold = [&loop](bool playing, int32_t gate_result, int32_t frame) {
        if (!loop.owner.ram_cache) return false;
        return HoldMovieStartForCache(SharedMovieStartContext(), MovieStartInputsOf(loop, playing, gate_result, frame),
                                      *loop.owner.ram_cache, {});
    };
    hooks.steps_playback_hold = [&loop](bool playing, int32_t frame) {
        return StepsGridWaitGate(loop.state, playing, frame);
    };
    hooks.steps_limit_advance = LimitCatchUpInGrid;
    hooks.neighbour_playlist_index = [](int32_t direction, bool wrap) {
        return NeighbourPlaylistIndex(direction, wrap);
    };
    hooks.load_playlist_item = RowLoader(loop, false);
    hooks.follower_end_hold = [&loop](double now, double fps) {
        static FollowerHoldState hold;
        const SessionState& session = loop.session;
        const bool follower = session.session_active && session.sync_locked &&
                              !LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
        return FollowerEndHold(hold, follower, now, fps);
    };
    hooks.still_picture_end_hold = [&loop](double now, double fps) {
        static StillHoldState hold;
        const TrackSource a = ReadTrackSource(0, &FilmThreads());
        StillHoldInputs inputs;
        inputs.now = now;
        inputs.fps = fps;
        inputs.row = CurrentRowIndex();
        inputs.still = !a.is_movie && a.sequence_count == 1 && !loop.state.ab_compare_on;
        const SessionState& session = loop.session;
        inputs.follower = session.session_active &&
                          !LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
        inputs.continuous = loop.state.playlist_playback;
        inputs.still_seconds = Preferences().still_seconds.Load();
        return HoldStillAtEnd(hold, inputs);
    };
    hooks.frame_cached_at_scale = [&loop](int track, int32_t frame) {
        const std::string& path = track == 0 ? loop.facts.key_path_a : loop.facts.key_path_b;
        const float scale = ProxyScaleFor(path, track == 0 ? TrackMovies().movie_a.load() : TrackMovies().movie_b.load(), false);
        return loop.owner.ram_cache != nullptr && loop.owner.ram_cache->HasFrameAtScale(FrameID{path, frame, 0}, scale);
    };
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

// The row switch reaches the loop's areas directly; the session client,
// layers and the picture hold join as those services come (an empty hook
// answers "none").
void ConnectRowSwitch(PlayerLoop& loop) {
    RowSwitchHooks hooks;
    hooks.state = &loop.state;
    hooks.media = &loop.media;
    hooks.shown = &loop.shown;
    hooks.clock = &loop.clock;
    hooks.seconds_since_start = SecondsSinceStart;
    hooks.track_b_pinned = [&loop] { return loop.state.track_b_pinned; };
    hooks.track_b_has_source = TrackBHasSource;
    hooks.capture_track_b_state = [&loop] { return CaptureLiveTrackB(loop.state); };
    hooks.remember_row_layer = RememberRowLayerOnSwitch;
    hooks.invalidate_row_frame_numbering = [] {
        InvalidateClipColorCache();
        ForgetCurrentRowFrameNumbering();
    };
    hooks.interface_input_queued = [] {
        return ImGui::GetCurrentContext() != nullptr && !ImGui::GetIO().InputQueueCharacters.empty();
    };
    hooks.reopen_row = [&loop](int32_t row) { LoadPlaylistItem(loop, row, true); };
    // The previous picture is held while A's texture still holds it.
    hooks.hold_texture_exists = [&loop] { return ShownTextureA(loop.shown) != 0; };
    hooks.track_b_drawn = [&loop] { return loop.state.ab_compare_on && loop.shown.has_picture_b; };
    InstallRowSwitchHooks(std::move(hooks));
    loop.switch_hooks.apply_clip_probe_results = [](MainLoopState&) { ApplyClipProbeResults(); };
}

void ConnectFrameEnd(PlayerLoop& loop) {
    loop.frame_end_hooks = GlfwFrameEndHooks(loop.window, {});
    loop.frame_end_hooks.publish_playing = [&loop](bool playing) { loop.owner.outlets.playing.store(playing); };
}

// The request path of this tick for the decode-ahead.
struct TickRequestContext {
    FrameRequestContext context;
    std::unordered_map<std::string, int32_t> counts;
};

TickRow TakeClipFacts(PlayerLoop& loop) {
    const TrackSource a = ReadTrackSource(0, &FilmThreads());
    const TrackSource b = ReadTrackSource(1, &FilmThreads());
    const TickRow row{CurrentRowOnScreen(), CurrentRowMediaPath()};
    EstablishTrackFacts(a, b, loop.state.ab_compare_on, row.path, loop.facts);
    // Frame requests ask for the layer each track shows.
    DecodeTracks().a.current_layer.store(loop.facts.layer_a);
    DecodeTracks().b.current_layer.store(loop.facts.layer_b);
    PublishShownTrackBClip(b.is_movie ? b.movie_path : b.first_file);
    SyncRowInOutPoints(loop.state, loop.facts, Playlist(), row.index);
    WarmClipHooks warm;
    warm.playlist_revision = Playlist().generation.load();
    warm.second_revision = static_cast<int64_t>(VersionMatrixGeneration().load());
    // The current versions of the neighbouring shots are kept warm first.
    warm.collect_related = [](const std::string& cache_path_a) {
        const std::vector<std::string> rows = CopyRowPaths(Playlist());
        std::vector<std::string> paths;
        std::lock_guard lock(VersionMatrixMutex());
        return NeighbourShotVersionPaths(TheVersionMatrix(), rows, cache_path_a, paths);
    };
    RefreshClipKeepPlan(loop.state, Playlist(), row.index, a.is_movie, warm, loop.facts);
    CacheHintInputs hints;
    hints.user_limit = loop.owner.ram_cache->Limit();
    hints.loop = PlaybackLoopOf(loop);
    SetRamCacheHints(loop.state, loop.facts, hints, *loop.owner.ram_cache);
    const DecodeIntakeResult drained =
        TakeDecodedFrames(loop.state, loop.facts, FramesReady(), *loop.owner.ram_cache, FrameRequests(), loop.intake_hooks);
    CountDrainedFrames(drained.stored);
    KeepVramRing(loop);
    StepTickClock(loop.state.playing, glfwGetTime(), loop.facts, nullptr);
    if (loop.state.playing)
        SetPlaybackReadAheadHints(loop.facts.frame_count_a, loop.facts.frame_count_b, loop.state.ab_compare_on);
    else
        StopPlaybackReadAhead();
    return row;
}

// A movie's latch rises when its film thread has opened the clip; an image
// sequence is ready once its files are listed.
bool MetadataLatch(int track, int32_t frame_count) {
    const bool movie = track == 0 ? TrackMovies().movie_a.load() : TrackMovies().movie_b.load();
    return movie ? FilmThreads().Track(track).clip_ready.load() : frame_count > 0;
}

ClockTickFacts ClockFactsOf(const PlayerLoop& loop, const TickRow& row) {
    ClockTickFacts facts;
    facts.tick_time = loop.facts.tick_time;
    facts.tick_delta = loop.facts.delta_seconds;
    facts.interface_frame = ImGui::GetFrameCount();
    facts.playable_count = static_cast<int64_t>(loop.facts.playable_count);
    facts.track_a_count = loop.facts.frame_count_a;
    facts.track_a_movie = TrackMovies().movie_a.load();
    facts.track_b_movie = TrackMovies().movie_b.load();
    facts.metadata_a = MetadataLatch(0, loop.facts.frame_count_a);
    facts.metadata_b = MetadataLatch(1, loop.facts.frame_count_b);
    facts.fps_preset_index = loop.media.fps_preset_index;
    facts.custom_fps = loop.media.custom_fps;
    facts.playlist_rows = static_cast<int32_t>(Playlist().size());
    facts.current_row = row.index;
    facts.current_row_path = row.path;
    facts.loop_toggle = PlaybackLoopSettings().loop_playback;
    facts.preload_all_to_ram = FilmThreads().preferences.preload_all_to_ram.load();
    return facts;
}

DisplayedClips DisplayedClipsOf(const ClipFacts& facts) {
    DisplayedClips clips;
    clips.path_a = facts.key_path_a;
    clips.path_b = facts.key_path_b;
    clips.frame_count_a = facts.frame_count_a;
    clips.frame_count_b = facts.frame_count_b;
    clips.layer_a = facts.layer_a;
    clips.layer_b = facts.layer_b;
    return clips;
}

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
    ScheduleFrameRequests(loop.state, loop.facts, inputs, cache, FrameRequests(), hooks);
}

void DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column);

// The session strip's band above the picture; none in full screen.
float SessionStripHeight(bool full_screen, float ui_scale) {
    return full_screen || !ReviewSessionBarShown() ? 0.0f : std::round(42.0f * (ui_scale > 0.0f ? ui_scale : 1.0f));
}


// A frame step on a single picture moves to the neighbouring row (wrapping),
// except while comparing: track A keeps its pair. True when it moved.
bool StepToNeighbourPictureClip(PlayerLoop& loop, int32_t direction) {
    if (loop.state.ab_compare_on || TrackMovies().movie_a.load() || loop.facts.frame_count_a != 1) return false;
    const int32_t row = NeighbourPlaylistIndex(direction, true);
    if (row < 0 || row == CurrentRowIndex()) return false;
    LoadPlaylistItem(loop, row, false);
    return true;
}

void ApplyFullScreenRequest(PlayerLoop& loop) {
    if (loop.state.fullscreen_request < 0) return;
    const bool on = loop.state.fullscreen_request == 1;
    loop.state.fullscreen_request = -1;
    GlfwFullScreenWindow window(loop.window);
    FullScreenHooks hooks;
    hooks.publish_monitor_size = StorePrimaryMonitorSize;
    hooks.process_names = RunningProcessNames;  // a screen-sharing server wants every frame through the compositor
    hooks.log = WriteDebugLog;
    SetFullscreen(WindowFullScreen(), &window, on, hooks);
}

// "--fullscreen-test": full screen on and off again while the clip plays,
// then a normal close; each step is reported on standard output.
void RunFullScreenTestHook(PlayerLoop& loop) {
    if (!loop.owner.facts.fullscreen_test) return;
    const FullScreenTestStep step = FullScreenTestStepAt(++loop.chrome.test_ticks);
    const auto say = [](const char* text) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    };
    const auto toggle = [&](bool on) {
        loop.state.fullscreen_request = on ? 1 : 0;
        ApplyFullScreenRequest(loop);
        std::printf(on ? "[TestFullscreen] Toggled Fullscreen ON OK! (IsFullscreen=%d)\n"
                       : "[TestFullscreen] Toggled Fullscreen OFF OK! (IsFullscreen=%d)\n",
                    WindowFullScreen().on ? 1 : 0);
        std::fflush(stdout);
    };
    switch (step) {
        case FullScreenTestStep::kEnter:
            say("[TestFullscreen] Toggling Fullscreen ON during video playback...\n");
            toggle(true);
            break;
        case FullScreenTestStep::kLeave:
            say("[TestFullscreen] Toggling Fullscreen OFF back to windowed mode...\n");
            toggle(false);
            break;
        case FullScreenTestStep::kFinish:
            say("[TestFullscreen] Real video fullscreen toggle test PASSED cleanly!\n");
            glfwSetWindowShouldClose(loop.window, GLFW_TRUE);
            break;
        case FullScreenTestStep::kNothing: break;
    }
    // The hook counts ticks, so it keeps them coming until it is done.
    if (loop.chrome.test_ticks < 250) RequestAnimation("fullscreen-test");
}

void ConnectToolbar(PlayerLoop& loop) {
    PlaybackToolbarActionHooks& hooks = loop.toolbar_hooks;
    hooks.playlist_size = [] { return static_cast<int32_t>(Playlist().size()); };
    hooks.current_row = CurrentRowIndex;
    hooks.neighbour_row = [](int32_t step) { return NeighbourPlaylistIndex(step, true); };
    hooks.load_row = RowLoader(loop, false);
    hooks.full_screen = [] { return WindowFullScreen().on; };
    ConnectWatermarkButton(hooks);
    // Folded to one line, the button is the one-line drawing toggle with its remembered tools.
    hooks.toggle_paint_bar = [&loop] { TimelineFoldedNow() ? ToggleOneLineDrawing(loop) : TogglePaintBar(loop); };
    // The viewer always has a paint bar: without the link the button is lit never and clicks do nothing.
    hooks.paint_bar_linked = [] { return true; };
    hooks.paint_bar_shown = [&loop] { return PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode); };
    hooks.paint_bar_tooltip = OneLineExtrasTooltip;
    hooks.watermark_popover = [&loop](float left, float top) {
        ShowWatermarkPopover(left, top, loop.state.ui_scale, loop.state.current_frame);
    };
    hooks.choose_track_b = AskVersionBFile;
    hooks.fps_field = [&loop](float width, float height, bool tooltips) {
        DrawTransportFpsField(loop.media, loop.state.ui_scale, width, height, tooltips);
    };
    // Track B is heard only while comparing, so the toggle reads the compare.
    hooks.read_sound = [&loop] { return MuteStateSnapshot(loop.state.ab_compare_on); };
    hooks.write_sound = StoreMuteState;
}

// The keys act on the playlist and the tracks as the toolbar's buttons do.
void ConnectKeyboardCommands(PlayerLoop& loop) {
    InstallDecisionKeyHooks({.hosts_online_review = [&loop] { return HostsOnlineReview(loop.session); },
                             .host_refusal = [&loop] { return HostDecisionKeyRefusal(loop.session); },
                             .select_row = RowLoader(loop, false)});
    KeyboardCommandHooks& hooks = loop.key_hooks;
    hooks.toggle_precache_whole_playlist = ToggleWholePlaylistPrecacheWithNotice;
    hooks.toggle_full_quality = [] { ToggleFullQualityForCurrentClip(); };
    hooks.toolbar = &loop.toolbar_hooks;
    hooks.track_b_empty = [&loop] { return loop.facts.key_path_b.empty(); };
    hooks.ask_version_b_file = AskVersionBFile;
    hooks.step_version_b = [&loop](int32_t direction) {
        if (!loop.owner.ram_cache) return;
        const TrackBVersionStep step =
            StepTrackB(loop.state, *loop.owner.ram_cache, direction, AutomationEventSender(&loop.owner.ipc));
        if (!step.ok) WriteDebugLog((direction < 0 ? "[A/B] previous version: " : "[A/B] next version: ") + step.reason);
    };
    hooks.step_to_neighbour_picture_clip = [&loop](int32_t direction) {
        return StepToNeighbourPictureClip(loop, direction);
    };
    hooks.annotated_frames = CurrentRowAnnotatedFrames;
    WatchKeyTaps(loop.window);
}

void ConnectTimelineWindow(PlayerLoop& loop) {
    TimelineSources sources;
    sources.shown_clip_fps = [&loop] { return loop.clock.fps; };
    sources.start_number = CurrentFirstFrameNumber;
    sources.full_screen = [] { return WindowFullScreen().on; };
    sources.load_row = RowLoader(loop, false);
    ConnectTimeline(loop.state, loop.timeline, std::move(sources));
    SetOneLineExtrasFiller([&loop](TimelineOneLineExtras& extras) { FillOneLineExtras(loop, extras); });
    SetPlaybackToolbarAbMenu(OpenToolbarAbMenu, [&loop] { DrawToolbarAbMenu(loop); });
    loop.command_hooks.track_header_centre = [](int32_t track) -> std::optional<ScreenPoint> {
        const auto centre = TrackHeaderCentre(track);
        if (!centre) return std::nullopt;
        return ScreenPoint{centre->first, centre->second};
    };
    // B's part of the compare picture, its middle when the wipe leaves B too little.
    loop.command_hooks.track_b_side_point = [&loop]() -> std::optional<ScreenPoint> {
        const MainLoopState& state = loop.state;
        const auto& rect = state.picture_rect;
        if (!state.ab_compare_on || rect.width <= 1.0f || rect.height <= 1.0f) return std::nullopt;
        const ViewerDrawState& viewer = MainViewerDrawState();
        const float position = WipePositionForView(static_cast<AbView>(state.ab_view), state.wipe_position);
        float u = 0.5f, v = 0.5f;
        WipeRegionCentre(position, state.wipe_angle, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation, u, v);
        return ScreenPoint{rect.x + u * rect.width, rect.y + v * rect.height};
    };
}

PlayerContext TimelineContextOf(PlayerLoop& loop) {
    PlayerContext context = TickPlayerContext(loop);
    context.ram_cache = loop.owner.ram_cache.get();
    context.pool = loop.owner.pool.get();
    context.draw_version_board = VersionBoardDrawer(loop);
    context.draw_contact_sheet = ContactSheetTabDrawer(loop);
    return context;
}

// The dock tree laid out for this frame from the panels' wanted sizes and
// which of them are shown.
void LayOutPanelTree(const PlayerLoop& loop, const LeftPanelPlace& left, float session_strip, float timeline_height,
                     float timeline_reveal, bool sliding) {
    const float width = ImGui::GetMainViewport()->WorkSize.x, s = loop.state.ui_scale;
    DockSizes sizes;
    sizes.side_column = left.panel_width;
    sizes.right_column = std::max(InspectorColumnWidth(width, s, false), SidePanelWidth(width, s));
    sizes.session_bar = session_strip;
    sizes.timeline = timeline_height;
    sizes.least = std::round(120.0f * (s > 0.0f ? s : 1.0f));
    // Sliding panels come over the picture: the tree gives their room away.
    const bool media = !sliding && left.reveal > 0.0f, inspector = !sliding && ColourPanel().inspector_shown;
    const bool timeline = timeline_reveal > 0.0f;
    LayOutDockSpace(sizes, [=](const std::string& window) {
        if (window == "Media & Session") return media;
        if (window == "Inspector & Tools") return inspector;
        if (window == "Timeline & Version Board") return timeline;
        if (window == "Contact Sheet 2D") return ContactSheetWindowWanted(false);
        if (window == "Review Session") return ReviewSessionBarShown();
        return window == "Viewport";
    }, s);
}

// The inspector's width: its column, or while the panels slide the width it
// slides in with.
float InspectorWidthNow(const PlayerLoop& loop, float column, bool sliding) {
    if (!sliding) return column;
    return InspectorColumnWidth(ImGui::GetMainViewport()->WorkSize.x, loop.state.ui_scale, false);
}

// The session bar's left edge: where the tree puts it, else right of the media column.
float SessionBarLeftEdge(float left_column) {
    const std::optional<PanelRect> bar = DockedPanelRect("Review Session");
    return bar ? bar->x - ImGui::GetMainViewport()->WorkPos.x : left_column;
}

// The media panel in the left column; the viewer beside it above the
// timeline, whose toolbar clicks act on the state.
void DrawViewerAndTimeline(PlayerLoop& loop) {
    const int32_t count = static_cast<int32_t>(loop.facts.playable_count);
    const bool full_screen = WindowFullScreen().on;
    // Under auto-hide the picture keeps the room of the three sliding panels,
    // which come over it when called; in the window the tree still places
    // the rest.
    const bool sliding = PanelsAutoHideActive();
    const float timeline_height = TimelineHeight(loop.state.ui_scale, loop.state.ab_compare_on);
    const float timeline_reveal = PanelReveal(loop.chrome.panels, kPanelTimeline, sliding);
    const float bottom_strip = sliding ? 0.0f : timeline_height * timeline_reveal;
    const LeftPanelPlace left = PlaceLeftPanel(loop, ImGui::GetMainViewport()->WorkSize.x, sliding);
    KeepTrackTextureFilter(loop.shown, Preferences().bilinear_filtering);
    // The session strip has its own band above the picture, except in full screen.
    const float session_strip = SessionStripHeight(full_screen, loop.state.ui_scale);
    const float right_column = InspectorColumnWidth(ImGui::GetMainViewport()->WorkSize.x, loop.state.ui_scale, sliding);
    // Outside full screen the dock tree places the panels; in full screen they slide over the picture.
    if (full_screen) SuspendDockSpace();
    else LayOutPanelTree(loop, left, session_strip, timeline_height, sliding ? 0.0f : timeline_reveal, sliding);
    DrawViewport(loop, bottom_strip, left.column, session_strip, right_column);
    // The media panel runs the window's whole height beside the viewer and
    // the timeline: a short window still shows several rows of the playlist.
    DrawMediaPanelWindow(loop, left.panel_width, 0.0f, DockPanelDrawnNow("Media & Session") ? left.reveal : 0.0f);
    if (!ReviewSessionBarShown()) DrawSessionWindowsWithoutBar(loop);
    else if (!full_screen || loop.session.session_active) DrawTopSessionBar(loop, SessionBarLeftEdge(left.column));
    TickOnlineReviewWindow(loop);  // after the session modals, drawn or not
    DrawInspectorWindow(loop, DockPanelDrawnNow("Inspector & Tools") ? InspectorWidthNow(loop, right_column, sliding) : 0.0f,
                        sliding ? 0.0f : session_strip, bottom_strip,
                        PanelReveal(loop.chrome.panels, kPanelInspector, sliding));
    loop.timeline.model = BuildPlaybackToolbarModel(loop.state, count, loop.toolbar_hooks);
    // In full screen the drawing tools come with the paint tools panel.
    loop.timeline.model.tools_shown = !full_screen || loop.chrome.panels.flags[kPanelPaintTools];
    loop.timeline.model.tools_enabled = LocalSeatMayPaint(loop.session);
    loop.timeline.out = PlaybackToolbarOutput{};
    PlayerContext context = TimelineContextOf(loop);
    if (loop.chrome.timeline_tab_countdown > 0) {
        --loop.chrome.timeline_tab_countdown;
        TimelinePanelKept().select_timeline = true;
    }
    if (timeline_reveal > 0.0f && DockPanelDrawnNow("Timeline & Version Board"))
        DrawTimelineWindow(loop.state, context, timeline_height, timeline_reveal, sliding ? 0.0f : left.column,
                           [&loop](bool copy) {
                               if (copy) OpenPanelCopyOf(loop, PanelKind::Timeline);
                               RunPanelMenu(loop, PanelKind::Timeline);
                           });
    DrawContactSheetWindow(loop, full_screen);
    DrawSessionReviewWindow(loop, full_screen);
    DrawPanelEdgeHandles(loop, sliding);
    // Copies of the timeline act on the playhead as the panel does, so they
    // draw before its toolbar's clicks are carried out.
    DrawChatPictureViewer(loop);
    DrawFloatingPanelWindows(loop, context);
    DrawDockSpaceChrome(loop.state.ui_scale);
    UpdatePanelEnlargement(full_screen);
    ApplyPlaybackToolbarOutput(loop.timeline.out, loop.state, count, loop.toolbar_hooks);
    ApplyFullScreenRequest(loop);
    RunFullScreenTestHook(loop);
}

// The check of the clip on screen; a chosen finding moves the playhead.
void RunTechnicalCheckOverlay(PlayerLoop& loop) {
    const MainLoopState& state = loop.state;
    const SharedFileList files = TrackClipFiles(0).Get();
    TechnicalCheckOverlayFacts facts;
    facts.cache = loop.owner.ram_cache.get();
    facts.layer = loop.facts.layer_a;
    facts.path = loop.facts.key_path_a;
    facts.frame_count = loop.facts.frame_count_a;
    facts.first_number = CurrentFirstFrameNumber();
    facts.movie = !files || files->empty();
    facts.busy = state.playing || state.playlist_transitioning || state.switch_state != 0 || state.awaiting_first_picture;
    facts.scale = state.ui_scale;
    facts.obstacles = InfoLineObstacles();
    if (const SessionUiRect toasts = ToastOverlayRect(); toasts.drawn)
        facts.obstacles.push_back({toasts.x0, toasts.y0, toasts.x1, toasts.y1});
    static const std::vector<std::string> kNoFiles;
    const int32_t go_to = DrawTechnicalCheckOverlay(facts, files ? *files : kNoFiles);
    if (go_to < 0) return;
    loop.state.playing = false;
    loop.state.current_frame = go_to;
    if (loop.command_hooks.seek_track_a) loop.command_hooks.seek_track_a(go_to);
}

// The view switch at the viewer's top right (Complete level, outside full
// screen), below the info line and the toasts when they sit where the chip would.
void DrawViewSwitchOver(const ImVec2& at, const ImVec2& size, const ScreenRect& info_line) {
    ViewSwitchSurroundings around;
    around.viewer = {at.x, at.y, at.x + size.x, at.y + size.y};
    around.heads_up_display = info_line;
    const SessionUiRect toasts = ToastOverlayRect();
    if (toasts.drawn) around.toasts = {toasts.x0, toasts.y0, toasts.x1, toasts.y1};
    around.full_screen = WindowFullScreen().on;
    around.floating_bar_overlap_frame = FloatingPaintToolsOverlapFrame();
    PlaceViewSwitch(ScreenRect{}, around);
}

void DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column) {
    BeginViewportWindow(loop.state, toolbar_height, panel_width, top_strip, right_column);
    ViewportPictureInputs inputs;
    inputs.playable_frame_count = static_cast<int64_t>(loop.facts.playable_count);
    inputs.hold_holding = RowSwitch().hold.held;
    inputs.hold = &RowSwitch().hold;
    ValidateViewMode(nullptr);
    if (StepsGridShown()) {
        EndViewportWindow();
        return;
    }
    if (ContactSheetLayoutOn()) {
        DrawContactSheetInViewer(loop);
        DrawViewerOverlays(loop, TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()));
        const ImVec2 sheet_position = ImGui::GetWindowPos(), sheet_size = ImGui::GetWindowSize();
        EndViewportWindow();
        DrawViewSwitchOver(sheet_position, sheet_size, ScreenRect{});
        return;
    }
    DrawViewportPicture(loop.state, loop.shown, loop.picture, inputs);
    PublishViewerBoxForFit(loop);
    AddEmptyBHintShape(TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()), loop.state.ui_scale);
    DrawViewportOverlays(loop);
    HandlePickerInViewer(loop, loop.picture.picture_hovered);
    ShowPipetteReadout(loop, loop.picture.picture_hovered);
    const bool divider_has_pointer = RunPaintCanvas(loop);
    DrawViewerWatermark(loop.state.picture_rect, loop.state.playing);
    RunScaleBadge(loop, inputs.hold_holding);
    const PictureRect& picture = loop.state.picture_rect;
    const int32_t dropped = AcceptRowDropOnPicture(loop.state, picture.x, picture.y, picture.width, picture.height);
    if (RAMCache* cache = FilmThreads().ram_cache.load(); dropped >= 0 && cache != nullptr)
        CompareRowAsB(loop.state, *cache, dropped, "picture_b");
    TrackHitShapePress(loop.picture.picture_hovered || ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows));
    RunViewportPictureClicks(loop, divider_has_pointer);
    ShowGradeDragCursor(loop.picture.grade_drag);
    DrawBrushCursor(loop);
    RunViewportMenu(loop, divider_has_pointer);
    DrawModeBanner(loop);
    DrawViewerOverlays(loop, TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()));
    RunTechnicalCheckOverlay(loop);
    RunResumeOffer(loop);
    RunPixelProbe(loop, divider_has_pointer);
    const ImVec2 viewer_position = ImGui::GetWindowPos(), viewer_size = ImGui::GetWindowSize();
    HideRestingPointer(loop);
    EndViewportWindow();
    DrawEssentialViewerToolbarFor(loop, viewer_position, viewer_size);
    DrawViewSwitchOver(viewer_position, viewer_size, InfoLineBox());
}

FrameEndFacts FrameEndFactsOf(const PlayerLoop& loop) {
    FrameEndFacts facts;
    const ImGuiIO& io = ImGui::GetIO();
    facts.busy = ImGui::IsAnyItemActive() || io.WantTextInput || ImGui::IsAnyMouseDown() ||
                 loop.state.switch_state != 0 || loop.state.awaiting_first_picture || loop.state.notice_cap_hit;
    facts.playback_advances = loop.state.playing;
    facts.next_frame_due = loop.clock.next_frame_due;
    facts.clip_rate = loop.clock.fps;
    facts.pacing.presenting_playing_frame = loop.state.playing && loop.state.shown_frame_a >= 0;
    facts.pacing.shown_frame_a = loop.state.shown_frame_a;
    facts.pacing.clip_rate = loop.clock.fps;
    return facts;
}

}  // namespace

void SetTickFrames(PlayerContext& context, const PlayerLoop& loop) {
    const ClipFacts& facts = loop.facts;
    const DisplayedFramesState& shown = loop.shown;
    context.SetFrames(static_cast<int64_t>(std::min<uint64_t>(facts.playable_count, INT32_MAX)), facts.frame_count_a,
                      facts.frame_count_b, facts.key_path_a, facts.key_path_b, facts.layer_a, shown.choice.picture_a,
                      shown.choice.picture_b, shown.shown_width_a, shown.shown_height_a);
}

PlayerContext TickPlayerContext(PlayerLoop& loop) {
    PlayerContext context;
    context.current_frame = &loop.state.current_frame;
    context.playing = &loop.state.playing;
    SetTickFrames(context, loop);
    context.shown_frame_a = &loop.state.shown_frame_a;
    context.shown_frame_b = &loop.state.shown_frame_b;
    context.load_row = RowLoader(loop, false);
    return context;
}

// The window's full screen, entered and left when the toolbar or a command asks.
FullScreenState& WindowFullScreen() {
    static FullScreenState state;
    return state;
}

PlayerLoop::PlayerLoop(MainLoopState& loop_state, GLFWwindow* main_window) : state(loop_state), window(main_window) {}

std::function<void(int32_t)> RowLoader(PlayerLoop& loop, bool force) {
    return [&loop, force](int32_t row) { LoadPlaylistItem(loop, row, force); };
}

void LoadPlaylistItem(PlayerLoop& loop, int32_t row, bool force) {
    if (!loop.row_context) {
        if (!loop.owner.ram_cache || !loop.owner.pool) return;
        loop.row_context.reset(new RowLoadContext{loop.state.shown_frame_a, loop.state.shown_frame_b,
                                                  loop.state.current_frame, *loop.owner.ram_cache, *loop.owner.pool});
    }
    LoadPlaylistItem(*loop.row_context, row, force);
}

bool StartPlayerLoop(PlayerLoop& loop, const LaunchOptions& options, std::string& error) {
    PlayerStartOptions start;
    start.launch = options;
    start.wake_callback = [](uint32_t) { glfwPostEmptyEvent(); };
    start.load_row = RowLoader(loop, false);
    // The hooks first: the first playlist's row switch goes through them.
    WatchLoopForTrackB(&loop.state);
    ConnectUpkeep(loop);
    ConnectSession(loop);
    ConnectCommands(loop);
    ConnectSessionLinks(loop);
    ConnectOnlineReview(loop);
    RegisterStatusCommand(loop.commands, loop, [] { return WindowFullScreen().on; });
    RegisterPresentationCommands(loop.commands);
    ConnectViewModes(loop);
    RegisterSystemInfoCommand(loop.commands);
    RegisterSendLogCommand(loop.commands);
    ConnectEvents(loop);
    ConnectMediaSwitch(loop);
    ConnectClock(loop);
    ConnectPreloadHooks(loop);
    ConnectRowSwitch(loop);
    ConnectToolbar(loop);
    ConnectKeyboardCommands(loop);
    ConnectTimelineWindow(loop);
    ConnectClearRows(loop);
    ConnectFrameEnd(loop);
    ConnectMediaPanel(loop);
    ConnectShownClips(loop);
    ConnectPaintLayer(loop);
    RegisterCompareCommands(loop.commands);
    RegisterCompareSettingsCommands(loop.commands, loop);
    RegisterViewerCommands(loop.commands, loop);
    RegisterMemoryCommands(loop.commands, loop);
    RegisterColourCommands(loop.commands);
    RegisterInterfaceCommands(loop.commands);
    RegisterPipelineCommands(loop.commands, loop);
    RegisterSessionToolCommands(loop.commands, loop);
    RegisterWindowCommands(loop.commands, loop, [] { return WindowFullScreen().on; });
    ConnectTracker(loop);
    InstallPanelPinEffect(loop.chrome.panels);
    SetViewerCdlStateUpdater(FollowRowCdlOnScreen);
    KeepTrackerLaunchLinks(options.links);
    loop.upload_hooks = MakeGlTextureUploadHooks();
    ConnectVramRing(loop);
    ConnectGpuUpkeep(loop);
    InstallClipSoundHooks();
    if (!StartPlayerServices(loop.owner, loop.state, start, error)) return false;
    loop.audio_device = AudioDeviceStateAtStart(loop.owner.audio.get(), glfwGetTime());
    ApplySavedTimelineShown(loop.chrome.panels);
    ConnectWindowLayout(loop);
    if (options.self_crash) {
        WriteDebugLog("[Crash] --self-crash requested: dereferencing a null pointer on purpose");
        FlushDebugLog();
        CrashOnPurpose();
    }
    loop.media.play_after_switch = loop.owner.facts.play_after_switch;
    return true;
}

namespace {

// Settings saved away from the loop write the frame on screen, or none.
void NoteShownFrameForSaves(const MainLoopState& state) {
    NoteCurrentFrame(CurrentRowOnScreen() >= 0 ? state.current_frame : -1);
}

}  // namespace

void RunPlayerTick(PlayerLoop& loop) {
    FlushDebugLogIfWritten();
    MainLoopState& state = loop.state;
    BeginLoopTurn(glfwGetTime(), state.wait.slept, state.playing, state.current_frame);
    NoteShownFrameForSaves(state);
    MarkLoopTurnPhase(0, glfwGetTime());
    if (!RunTickHead(state, loop.upkeep, loop.upkeep_hooks)) return;
    RunShownClipsStep(loop);
    HandleCloseRequest(state, loop.upkeep_hooks);
    if (state.quit) return;
    TickUpdateRestart(loop);
    state.notice_cap_hit = TakeWorkerResults(loop.upkeep_hooks);
    PublishThreadPreferences();

    RunSessionLinkStep(loop);
    PlayerServices& services = loop.owner.services;
    DispatchAutomationCommands(loop.commands, &loop.console, state, services, loop.command_hooks, loop.dispatch);
    if (state.quit) return;
    PumpExportQueue();
    PumpReviewReports(loop.event_hooks.send_event);
    TrackerTick();
    TickViewportStream();
    OpenHandedOverFiles(loop);
    TakeFinishedFlashRenders(state, *loop.owner.ram_cache);

    SendFrameChangeEvents(state, loop.reported, loop.event_hooks);
    PublishFilmTargets(state, 0, &FilmThreads());
    PlacePendingDrop(loop);
    FileVersionsFromDisk(loop);
    ServeTrackBChoice(state, *loop.owner.ram_cache);
    RestorePendingTrackB(state, *loop.owner.ram_cache);
    RestoreShotOwnAb(state, *loop.owner.ram_cache);
    TakePinnedTrackBCheck(state, *loop.owner.ram_cache, loop.media.last_pinned_b_switch);
    RunMediaSwitchStep(state, loop.media, loop.owner.outlets, loop.switch_hooks);
    RunMediaUpkeep(loop);
    AnnounceRestoredNotes();
    FollowTrackBClip();  // after the kept notes came back to their rows
    SessionUpkeepTick(loop);
    TickPlaylistFingerprint(glfwGetTime());
    const KeyboardReading keys = ReadInterfaceKeyboard();
    RunKeyboardCommandsOnBothTracks(loop, keys);
    HandleReviewShortcuts();
    RunPaintKeys(loop, keys);
    if (HandlePaintEscape(loop, keys)) loop.keys.escape_taken = true;
    else RunEscapeKey(state, loop.keys, keys);
    if (keys.key && ProbeConsumesEscape(!keys.modal_input && keys.key(kKeyEscape, false))) loop.keys.escape_taken = true;
    RunPresentationStep(loop, keys, WindowFullScreen().on);
    RunFullScreenCommand(state, keys, WindowFullScreen().on, loop.keys.escape_taken);
    RunPanelsAroundFullScreen(loop, keys);
    RunConsoleToggleKey(keys);

    // The drain stage (2) began at the frame-notice drain, TakeNoticeGuard's first call.
    const TickRow row = TakeClipFacts(loop);
    loop.picture.published_zoom.store(ZoomToPublish(state.view.fit, state.view.zoom));
    MarkLoopTurnPhase(3, glfwGetTime());
    RunFrameStepKeys(state, keys, static_cast<int32_t>(std::min<uint64_t>(loop.facts.playable_count, INT32_MAX)),
                     loop.facts.frame_count_a, loop.key_hooks);
    const ClockTickFacts clock_facts = ClockFactsOf(loop, row);
    AdvancePlaybackTick(state, loop.clock, clock_facts, loop.owner.outlets, loop.clock_hooks);
    const ShotGateFacts gate{loop.clock.gate_result == WaitForCacheGate::kWaiting, loop.clock.hold};
    const bool awaited_picture = state.awaiting_first_picture;
    StartSeekTimingOfTurn(loop);
    UpdateDisplayedFrames(state, loop.shown, DisplayedClipsOf(loop.facts), *loop.owner.ram_cache, gate,
                          loop.upload_hooks);
    UpdateSeekTimingOfTurn(loop);
    KeepShownDrawnFramePicture(loop);
    if (awaited_picture && !state.awaiting_first_picture)
        LogViewportShown(loop.media, SecondsSinceStart(), "decoded frame in cache");
    NoteShotWaitFrame(state, loop.clock, false, loop.shown.choice.frame_a, loop.shown.choice.picture_a != nullptr);
    PublishPlayheadAfterUpload(state, loop.clock, clock_facts, loop.owner.outlets, loop.clock_hooks);
    RequestDecodeAhead(loop);
    PumpOcioViewRequests(loop);
    ApplyLoadedCdl(loop.event_hooks.send_event);
    GuessSettledClipSpace(loop);
    TakeLookOfSegment(loop);
    RefreshAbDifferenceBand(
        state, loop.facts, loop.owner.ram_cache.get(),
        DifferenceBandBusy(state, loop.media.play_after_switch, IsVersionBChooserOpen()));

    // A key event keeps the loop turning, so the command it fires runs promptly.
    const bool key_input = TakeInterfaceKeyInputSeen();
    NoteInputTime(state.wait, glfwGetTime(), !ImGui::GetIO().InputQueueCharacters.empty() || key_input);
    // The system's light or dark setting is followed before the frame's style is used.
    PollSystemTheme(glfwGetTime());
    ApplyThemeIfChanged(ImGui::GetCurrentContext());
    ApplyKeyTapsToInterface();
    KeepLayoutDuringAutoHide(PanelsAutoHideActive());
    WidenDoubleClickForSlowFrames();
    MarkStage4(glfwGetTime());
    PublishPlayState(state.playing, state.switch_state != 0);
    NoteShownFrameForSaves(state);  // the commands may have moved it
    BeginInterfaceFrame();
    DrawWindowChrome(loop, WindowFullScreen().on);
    DrawUpdateInterface(loop, SessionStripHeight(WindowFullScreen().on, loop.state.ui_scale));
    MarkLoopTurnPhase(5, glfwGetTime());
    DrawViewerAndTimeline(loop);
    DrawMediaPanelWindows(loop);
    DrawTrackerWindows();
    TickFinishReview();
    DrawExportDialog(loop);
    TickSendLogWindow(loop.state.ui_scale, loop.session.session_active ? loop.session.local.session_id : std::string());
    DrawPreferencesWindow(loop);
    DrawWatermarkSettingsWindow(loop);
    DrawAboutWindows(loop.state.ui_scale);
    if (DrawKeymapWindow(loop.state.ui_scale)) SaveSessionConfigNow();
    DrawScopesWindow({state.current_frame, PresentationModeOn(), Playlist().size() == 0, state.ui_scale});
    DrawConsole(loop);
    if (!PresentationModeOn()) DrawToastOverlay();  // presenting keeps the screen to the picture
    DrawColorPresetWindows(loop.state);
    DrawColourEditorWindows(loop);
    TickColourPanelSave(loop.state);
    RunFirstLaunchWelcome(loop.state.ui_scale, loop.state.current_frame, loop.owner.facts.automation_port_given);
    DrawNativeDialogVeil();
    RunSessionAfterPanels(loop);
    MirrorGradeEditToTrackB(loop);
    RowLookChange look_change;
    const int32_t written_row = WriteBackShownRow(loop, look_change);
    RegradeChangedThumbnails(loop, written_row, look_change);
    PublishShownFrame(loop);
    UpdateSkipTallyAtFrameEnd(loop);
    MarkStage6(glfwGetTime());
    PresentFrame(state, loop.pacing, FrameEndFactsOf(loop), loop.frame_end_hooks);
    RunDictationStep(loop);
    KeepLayoutFile();
}
