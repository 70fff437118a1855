#include "app/loop/player_tick.h"
#include "app/shared_state/window_full_screen.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/automation/frame_change_events.h"
#include "app/commands/published_reads.h"
#include "app/automation/review_change_events.h"
#include "app/viewport_picture/viewport_picture.h"
#include "app/input/keyboard_commands.h"
#include "app/loop/frame_end.h"
#include "app/loop/tick_upkeep.h"
#include "app/loop/turn_diagnostics.h"
#include "app/playback/displayed_frames.h"
#include "app/preload/decode_intake.h"
#include "app/startup/player_services_start_up.h"
#include "foundation/main_loop_wake.h"
#include "foundation/row_walks_hold.h"
#include "automation/automation_event_sender.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "app/review_export/review_report_commands.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/colour_panel/grade_mirror_step.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/colour_panel/scopes_probe.h"
#include "app/colour_panel/scopes_window.h"
#include "app/compare/ab_difference_step.h"
#include "app/compare/compare_commands.h"
#include "app/compare/track_b_keeping.h"
#include "app/notes/decision_keys.h"
#include "app/input/full_screen_keys.h"
#include "app/input/key_taps.h"
#include "app/input/keys_after_press.h"
#include "app/input/mouse_button_pacing.h"
#include "app/loop/frame/main_window_panels.h"
#include "app/layout/main_window_dock.h"
#include "app/layout/panels_around_full_screen.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "app/layout/presentation_step.h"
#include "viewer/presentation_mode.h"
#include "app/layout/toast_place.h"
#include "app/layout/window_layout.h"
#include "app/diagnostics/interface_build_time.h"
#include "app/loop/main_loop_tick.h"
#include "app/loop/main_loop_wait.h"
#include "app/loop/wiring/layout_wiring.h"
#include "app/loop/wiring/input_wiring.h"
#include "app/loop/wiring/window_chrome_wiring.h"
#include "app/notes/earlier_notes_view.h"
#include "app/loop/player_loop_start.h"
#include "app/loop/turn_diagnostics.h"
#include "app/media_panel/handed_over_files.h"
#include "app/loop/wiring/memory_wiring.h"
#include "app/notes/dictation_step.h"
#include "app/notes/kept_notes_return.h"
#include "app/notes/note_picture_upload.h"
#include "app/notes/save_notes_close.h"
#include "app/paint/drawn_frame_picture.h"
#include "app/paint/paint_escape.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/paint/paint_layer.h"
#include "app/drawings/shown_drawings.h"
#include "app/clip_switch/active_layer.h"
#include "app/playback/playback_clock_step.h"
#include "app/loop/wiring/playback_wiring.h"
#include "app/shared_state/track_load_state.h"
#include "app/playback/row_write_back.h"
#include "app/playback/seek_timing.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/loop/wiring/shown_clips_wiring.h"
#include "app/playback/shown_row_write_back.h"
#include "app/playback/skip_tally_tick.h"
#include "app/preferences/preferences_window.h"
#include "app/preload/decode_ahead_step.h"
#include "app/session/pilot/shown_clip_paths.h"
#include "app/session/session_upkeep.h"
#include "app/session/session_wiring.h"
#include "app/session/stream_capture.h"
#include "app/startup/flash_start_up.h"
#include "app/startup/window_start_up.h"
#include "app/steps/steps_grid.h"
#include "app/steps/steps_preload.h"
#include "app/timeline/timeline_window.h"
#include "app/timeline/version_board_window.h"
#include "app/tracker/tracker_wiring.h"
#include "app/watermark/watermark_settings_window.h"
#include "app/windows/about_windows.h"
#include "app/windows/console_panel.h"
#include "app/windows/export_windows.h"
#include "app/windows/finish_review_flow.h"
#include "app/windows/first_launch_question.h"
#include "app/windows/send_log_window.h"
#include "app/windows/update_interface.h"
#include "app/windows/update_restart_step.h"
#include "app/loop/wiring/command_context_wiring.h"
#include "export/export_queue.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/playing_or_switching.h"
#include "media/cache/ram_cache.h"
#include "playback/transport/loop_settings.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "playback/track_b/track_b_loading_rows.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/read_ahead_hints.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap_window.h"
#include "ui/shell/dialog_service.h"
#include "ui/theme.h"
#include "ui/theme_follow_system.h"
#include "viewer/toast_overlay.h"
#include "viewer/frame_textures.h"
#include "viewer/scopes_engine.h"

namespace {

// Input this recent may still be followed by more (a pointer on its way to a menu).
constexpr double kScopesWarmAfterInputSeconds = 0.5;

// A layer switch whose picture was decoded ahead shows from the cache, with
// no fresh decode to time it: the first shown picture of the new layer does.
void LogLayerSwitchShownFromCache(PlayerLoop& loop) {
    const FrameDataPtr& shown = loop.shown.choice.picture_a;
    if (!shown || shown->id.layer != TrackLoads().active_layer_a.load()) return;
    if (!TimeSwitchFromLayerChange(loop.media)) return;
    LogViewportShown(loop.media, SecondsSinceStart(), "decoded frame in cache");
}

// The row on screen this tick, read once for the clock and the requests.
struct TickRow {
    int32_t index = -1;
    std::string path;
};

TickRow TakeClipFacts(PlayerLoop& loop) {
    const TrackSource a = ReadTrackSource(0, &FilmThreads());
    const TrackSource b = ReadTrackSource(1, &FilmThreads());
    const TickRow row{CurrentRowOnScreen(), CurrentRowMediaPath()};
    EstablishTrackFacts(a, b, loop.state.ab_compare_on, row.path, loop.facts);
    // Frame requests ask for the layer each track shows.
    DecodeTracks().a.current_layer.store(loop.facts.layer_a);
    DecodeTracks().b.current_layer.store(loop.facts.layer_b);
    PublishShownTrackBClip(b.is_movie ? b.movie_path : b.first_file, loop.facts.frame_count_b);
    SyncRowInOutPoints(loop.state, loop.facts, Playlist(), row.index);
    RefreshClipKeepPlan(loop.state, Playlist(), row.index, a.is_movie, loop.facts);
    CacheHintInputs hints;
    hints.user_limit = loop.owner.ram_cache->Limit();
    hints.track_b_offset = CurrentFrameCached();
    hints.loop = PlaybackLoopOf(loop);
    hints.playlist = &Playlist();
    SetRamCacheHints(loop.state, loop.facts, hints, *loop.owner.ram_cache);
    const DecodeIntakeResult drained =
        TakeDecodedFrames(loop.state, loop.media, loop.facts, FramesReady(), *loop.owner.ram_cache, FrameRequests());
    FillVramRing(VramRingInputsOf(loop), drained.for_vram_ring);
    CountDrainedFrames(drained.stored);
    loop.state.notice_cap_hit = NoteDecodedFramesTaken(drained.taken, kDecodedFramesPerTick);
    KeepVramRing(VramRingInputsOf(loop), TimelineStripHeld());
    StepTickClock(loop.state.playing, glfwGetTime(), loop.facts, nullptr);
    if (loop.state.playing)
        SetPlaybackReadAheadHints(loop.facts.frame_count_a, loop.facts.frame_count_b, loop.state.ab_compare_on);
    else
        StopPlaybackReadAhead();
    return row;
}

// A movie's latch rises when its film thread has opened the clip; an image
// sequence is ready once its files are listed. Track A's also rises when its
// row switch found the clip's record or its start frame cached: a clip
// already open and decoded ahead (a playlist loaded over the clip on
// screen) may deliver no new frame to raise it.
bool MetadataLatch(int track, int32_t frame_count) {
    const bool movie = track == 0 ? TrackMovies().movie_a.load() : TrackMovies().movie_b.load();
    if (!movie) return frame_count > 0;
    return FilmThreads().Track(track).clip_ready.load() || (track == 0 && TrackLoads().metadata_loaded_a.load());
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
    facts.realtime_playback = Preferences().realtime_playback;
    facts.track_b_offset = CurrentFrameCached();
    facts.key_path_a = loop.facts.key_path_a;
    facts.key_path_b = loop.facts.key_path_b;
    facts.one_step_a_tick = GridPlaying();
    // A still frame pinned on A is shown whatever the clock does, so no start
    // or shot wait is owed to it.
    if (loop.owner.ram_cache) {
        const LockedFrame locked = loop.owner.ram_cache->LockedFrameOf(ScreenSlot::A);
        facts.track_a_frame_locked = locked.set && locked.path == NormalizePathKey(loop.facts.key_path_a);
    }
    // A drag on the timeline scrubs: the film threads need not chase the
    // frames it passes that RAM holds, and seek again once it lets go.
    facts.scrubbing = TimelineStripHeld();
    facts.primary_released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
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

FrameEndFacts FrameEndFactsOf(const PlayerLoop& loop) {
    FrameEndFacts facts;
    const ImGuiIO& io = ImGui::GetIO();
    facts.picture_pending = loop.state.switch_state != 0 || loop.state.awaiting_first_picture;
    facts.picture_landed = facts.picture_pending && !loop.state.notice_cap_hit && FramesReady().SizeApprox() > 0;
    facts.busy = ImGui::IsAnyItemActive() || io.WantTextInput || ImGui::IsAnyMouseDown() || facts.picture_pending ||
                 loop.state.notice_cap_hit;
    facts.playback_advances = loop.state.playing;
    facts.next_frame_due = loop.clock.next_frame_due;
    facts.clip_rate = loop.clock.fps;
    facts.pacing.presenting_playing_frame = loop.state.playing && loop.state.shown_frame_a >= 0;
    facts.pacing.shown_frame_a = loop.state.shown_frame_a;
    facts.pacing.clip_rate = loop.clock.fps;
    return facts;
}

// Settings saved away from the loop write the frame on screen, or none.
void NoteShownFrameForSaves(const MainLoopState& state) {
    NoteCurrentFrame(CurrentRowOnScreen() >= 0 ? state.current_frame : -1);
}

// The walks over every row wait while the row on screen waits for its first
// picture (raised as soon as a command or a key starts a load, dropped once
// the picture is on screen or the load gave up), the cards, strips and size
// measures also while the rows' probes are out.
void HoldRowWalksBehindShownRow(const MainLoopState& state) {
    HoldRowWalks(state.switch_state != 0 || state.awaiting_first_picture, RowProbesOutstanding());
}

// While a taken automation port is retried: the next try when due, and an
// idle player must not sleep through it.
void RetryTakenAutomationPort(PlayerServicesOwner& owner) {
    const auto now = std::chrono::steady_clock::now();
    TickIpcStartRetry(owner, now);
    if (!owner.ipc_retry.armed) return;
    const std::chrono::duration<double> until_next = owner.ipc_retry.next_try_at - now;
    RequestRedrawAt(glfwGetTime() + until_next.count());
}

}  // namespace

void RunPlayerTick(PlayerLoop& loop) {
    FlushDebugLogIfWritten();
    MainLoopState& state = loop.state;
    BeginLoopTurn(glfwGetTime(), state.wait.slept, state.playing, state.current_frame);
    NoteShownFrameForSaves(state);
    MarkLoopTurnPhase(0, glfwGetTime());
    if (!RunTickHead(loop)) return;
    RunShownClipsStep(loop);
    HandleCloseRequest(loop);
    if (state.quit) return;
    TickUpdateRestart(loop.state, loop.session, loop.owner.facts, loop.window);
    TakeWorkerResults(loop);
    PublishThreadPreferences();

    RunSessionLinkStep(SessionPlayerOf(loop));
    const CommandContext commands = CommandContextOf(loop);
    DispatchAutomationCommands(loop.commands, &loop.console, commands, loop.dispatch);
    if (state.quit) return;
    HoldRowWalksBehindShownRow(state);
    PumpExportQueue();
    PumpReviewReports(AutomationEventSender(&loop.owner.ipc));
    TrackerTick();
    OpenHandedOverFiles(MediaPanelPlayerOf(loop));
    TakeFinishedFlashRenders(state, *loop.owner.ram_cache);

    SendFrameChangeEvents(loop.state, loop.reported, loop.owner.ipc);
    RetryTakenAutomationPort(loop.owner);
    PublishFilmTargets(state, CurrentFrameCached(), &FilmThreads());
    PlacePendingDrop(MediaPanelPlayerOf(loop));
    FileVersionsFromDisk(loop.state, loop.owner.services.playlist);
    ServeTrackBChoice(state, *loop.owner.ram_cache);
    RestorePendingTrackB(state, *loop.owner.ram_cache);
    RestoreShotOwnAb(state, *loop.owner.ram_cache);
    TakePinnedTrackBCheck(state, *loop.owner.ram_cache, loop.media.last_pinned_b_switch);
    RunMediaSwitchStep(loop);
    TakeViewerProgramWhenBuilt();
    RunQueuedMediaWork(loop.media);
    UploadImageTextures();
    RunPipelineUpkeep(loop);
    RunMediaUpkeep(loop.state, loop.picture.drag.dragging);
    AnnounceRestoredNotes();
    FollowTrackBClip();  // after the kept notes came back to their rows
    HandTrackBKeptDrawingsToItsRow();
    SessionHousekeepingTick(loop.session);
    SendReviewChangeEvents(loop.owner.ipc, loop.dispatch.tracking_client);
    SessionUpkeepTick(loop.session, loop.state);
    TickPlaylistFingerprint(glfwGetTime());
    const KeyboardReading keys = ReadInterfaceKeyboard(PicturePreviewOpen());
    RunKeyboardCommandsOnBothTracks(loop, keys);
    HandleReviewShortcuts(loop.session, RowLoader(loop, false));
    RunPaintKeys(PaintToolParts{loop.state, loop.keys, loop.session}, keys);
    if (HandlePaintEscape(PaintToolParts{loop.state, loop.keys, loop.session}, keys)) loop.keys.escape_taken = true;
    else
        RunEscapeKey(state, loop.keys, keys);
    if (keys.key && ProbeConsumesEscape(!keys.modal_input && keys.key(kKeyEscape, false)))
        loop.keys.escape_taken = true;
    RunPresentationStep(PresentationPlayerOf(loop), keys, WindowFullScreen().on);
    RunFullScreenCommand(state, keys, WindowFullScreen().on, loop.keys.escape_taken);
    RunPanelsAroundFullScreen(loop.state, loop.chrome, keys);
    RunConsoleToggleKey(keys);

    // The drain stage (2) began with the worker results of the tick head.
    const TickRow row = TakeClipFacts(loop);
    loop.picture.published_zoom.store(ZoomToPublish(state.view.fit, state.view.zoom));
    MarkLoopTurnPhase(3, glfwGetTime());
    ApplyKeyboardAsks(
        loop,
        RunFrameStepKeys(state, keys, static_cast<int32_t>(std::min<uint64_t>(loop.facts.playable_count, INT32_MAX)),
                         loop.facts.frame_count_a, PictureStepRowsOf(loop), ToolbarSegmentsOf(loop.view_segments)));
    const ClockTickFacts clock_facts = ClockFactsOf(loop, row);
    RunPlaybackClock(loop, clock_facts);
    const ShotGateFacts gate{ClockWaits(loop.clock), loop.clock.hold};
    const bool awaited_picture = state.awaiting_first_picture;
    StartSeekTimingOfTurn(loop.state, loop.facts, loop.shown, loop.owner.ram_cache.get());
    UpdateDisplayedFrames(state, loop.shown, DisplayedClipsOf(loop.facts), *loop.owner.ram_cache, gate,
                          GlFrameTextures());
    UpdateSeekTimingOfTurn(loop.state, loop.shown);
    HoldRowWalksBehindShownRow(state);
    KeepShownDrawnFramePicture(loop.state, loop.facts, loop.shown);
    if (awaited_picture && !state.awaiting_first_picture)
        LogViewportShown(loop.media, SecondsSinceStart(), "decoded frame in cache");
    LogLayerSwitchShownFromCache(loop);
    NoteShotWaitFrame(state, loop.clock, clock_facts.track_a_frame_locked, loop.shown.choice.frame_a,
                      loop.shown.choice.picture_a != nullptr);
    PublishPlayhead(loop, clock_facts);
    RequestDecodeAhead(
        {loop.state, loop.facts, *loop.owner.ram_cache, loop.owner.outlets.fps.load(), loop.settled_preload_rows});
    PumpOcioViewRequests(loop.state, loop.facts);
    ApplyLoadedCdl(AutomationEventSender(&loop.owner.ipc));
    GuessSettledClipSpace(loop.state, loop.facts, loop.shown_space);
    TakeLookOfSegment(loop.state, loop.facts, loop.view_segments, loop.grade_mirror, SessionPilotLookShown());
    RefreshAbDifferenceBand(state, loop.facts, loop.owner.ram_cache.get(),
                            DifferenceBandBusy(state, loop.media.play_after_switch, IsVersionBChooserOpen()));

    // Keys and the pointer keep the loop turning, so what they fire is drawn promptly.
    const bool key_input = TakeInterfaceKeyInputSeen();
    const bool pointer_input = TakePointerInputSeen();
    NoteInputTime(state.wait, glfwGetTime(),
                  !ImGui::GetIO().InputQueueCharacters.empty() || key_input || pointer_input);
    // The system's light or dark setting is followed before the frame's style is used.
    PollSystemTheme(glfwGetTime());
    ApplyThemeIfChanged(ImGui::GetCurrentContext());
    LetKeysPastShownButtonChanges();
    ApplyKeyTapsToInterface();
    KeepLayoutDuringAutoHide(PanelsAutoHideActive());
    MarkStage4(glfwGetTime());
    PublishPlayState(state.playing, state.switch_state != 0);
    NoteShownFrameForSaves(state);  // the commands may have moved it
    // A picture to draw needs the viewer program: waited for now if still building.
    if (loop.shown.has_picture_a || loop.shown.has_picture_b) CompileViewerProgramOnce();
    PublishWithdrawnReadsBeforeDraw(loop.commands, CommandContextOf(loop));
    BeginInterfaceFrame();
    DrawWindowChrome(WindowChromeInputsOf(loop), WindowFullScreen().on);
    DrawUpdateInterface(loop.state, loop.session, loop.owner.facts, loop.window,
                        SessionStripHeight(WindowFullScreen().on, loop.state.ui_scale));
    MarkLoopTurnPhase(5, glfwGetTime());
    DrawViewerAndTimeline(loop);
    DrawMediaPanelWindows(MediaPanelPlayerOf(loop));
    DrawTrackerWindows();
    TickFinishReview();
    DrawExportDialog(loop.state, loop.facts, loop.shown, loop.media);
    TickSendLogWindow(loop.state.ui_scale, loop.session.session_active ? loop.session.local.session_id : std::string());
    DrawPreferencesWindow(loop.state, loop.facts, loop.shown, loop.owner.ram_cache.get());
    DrawWatermarkSettingsWindow(loop.state, loop.facts, loop.shown, loop.owner.ram_cache.get());
    DrawAboutWindows(loop.state.ui_scale);
    if (DrawKeymapWindow(loop.state.ui_scale)) SaveSessionConfigNow();
    DrawScopesWindow({state.current_frame, PresentationModeOn(), Playlist().size() == 0, state.ui_scale});
    DrawConsole(loop.console, loop.state);
    if (!PresentationModeOn()) DrawToastOverlay(ToastPlaceOverViewer());  // presenting keeps the screen to the picture
    DrawColorPresetWindows(loop.state);
    DrawColourEditorWindows(loop.state, loop.session, loop.shown);
    TickColourPanelSave(loop.state);
    RunFirstLaunchWelcome(loop.state.ui_scale, loop.state.current_frame, loop.owner.facts.automation_port_given);
    DrawNativeDialogVeil();
    RunSessionAfterPanels(SessionPlayerOf(loop));
    MirrorGradeEditToTrackB(loop.state, loop.facts, loop.session, loop.grade_mirror);
    RowLookChange look_change;
    const int32_t written_row =
        WriteBackShownRow(loop.state, loop.media, loop.view_segments, SessionPilotLookShown(), look_change);
    RegradeChangedThumbnails(loop.facts, written_row, look_change);
    PublishShownFrame(loop.state, loop.facts, loop.shown, loop.picture, loop.clock.fps);
    UpdateSkipTallyAtFrameEnd(loop.state, loop.facts, loop.clock, loop.pacing);
    MarkStage6(glfwGetTime());
    const FrameEndFacts end = FrameEndFactsOf(loop);
    PresentFrame(state, loop.pacing, end, *loop.window_system, loop.owner.outlets.playing);
    SaveScopesOpenOnceShown(state.current_frame, state.wait.outdated_left_undrawn == 0);
    // The scopes' copy is readied for the frame that will open them in a
    // turn only the loop's own safety wake began, a picture shown and no
    // input for a while: no picture, input or script waits on that turn.
    const bool own_wake = state.wait.turn_quiet && state.wait.last_wake == static_cast<int32_t>(WakeReason::Safety);
    const bool rested = glfwGetTime() - state.wait.last_input_time >= kScopesWarmAfterInputSeconds;
    if (own_wake && rested && !end.playback_advances && !end.busy && state.shown_frame_a >= 0)
        TheScopesEngine().WarmReadback();
    RunDictationStep(loop.shown);
    KeepLayoutFile(InterfaceLayoutFilePath());
    // What the turn logged is in the log once its frame is up, not when the
    // loop next wakes: a script waiting on "[Switch] viewport shown" sees the
    // picture's frame, not the idle wait after it.
    FlushDebugLogIfWritten();
    RereadMonitorWhenStale(loop.window, glfwGetTime());
}
