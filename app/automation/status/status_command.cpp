/*
 * Answers the "status" command with one JSON text. GatherStatusFigures first fills a
 * StatusFigures, partly through helpers that each take one area of the player, and stores the
 * larger reports in it as JSON text. WriteStatusSnapshot gets those figures and a callback to
 * AddLiveReports, which puts more members into the tree and returns further ones as finished
 * texts. The result lands in a string that the handler keeps from answer to answer and sends from.
 */
#include "app/memory/clip_traces.h"
#include "app/shared_state/window_full_screen.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/media_panel/player_media_panel.h"
#include "playback/panels/panel_flags.h"
#include "ui/font_fallback.h"
#include "app/memory/vram_ring_wiring.h"
#include "app/clip_switch/row_switch.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/compare_selection.h"
#include "app/viewport/smart_status.h"
#include "media/cache/disk_cache.h"
#include "app/clip_switch/switch_hold.h"
#include "app/automation/status/status_command.h"

#include "app/session/relay/guest_stream_wiring.h"
#include "app/online/online_review_window.h"

#include "app/media_panel/media_panel_window.h"
#include "app/inspector/metadata_panel.h"

#include <memory>
#include <string>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/automation/status/view_layouts_status.h"
#include "app/preferences/preferences_window.h"
#include "app/diagnostics/playback_health_report.h"
#include "app/automation/colour/scopes_commands.h"
#include "app/windows/finish_review_flow.h"
#include "app/inspector/cache_inspector_tab.h"
#include "app/viewport/technical_check_overlay.h"
#include "app/watermark/viewer_watermark.h"
#include "app/windows/recipe_tab_panel.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/automation/status/status_snapshot.h"
#include "app/automation/status/window_snapshot.h"
#include "app/menu_bar/appearance_button.h"
#include "app/menu_bar/menu_bar_items_record.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/notes/kept_notes_return.h"
#include "app/windows/about_windows.h"
#include "foundation/console_window_model.h"
#include "app/layout/chrome_snapshot.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "app/shared_state/clip_facts.h"
#include "app/essential/essential_panels.h"
#include "app/windows/first_launch_question.h"
#include "app/paint/paint_bar_report.h"
#include "app/paint/paint_status_report.h"
#include "app/shared_state/paint_tool_parts.h"
#include "viewer/presentation_mode.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/colour_panel/track_input_space_note.h"
#include "app/clip_switch/media_switch.h"
#include "app/notes/review_notes_tab.h"
#include "app/notes/review_notes_report.h"
#include "app/notes/kept_notes_return.h"
#include "review/notes/review_context.h"
#include "app/windows/send_log_window.h"
#include "app/windows/update_interface.h"
#include "app/viewport/viewer_notices_pass.h"
#include "app/shared_state/session/driver_following.h"
#include "app/session/window/session_window.h"
#include "app/session/window/session_sign_in.h"
#include "media/cache/memory_accounts.h"
#include "media/cache/memory_budget.h"
#include "playback/timecode/drop_frame_choice.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/transport/fps_preset.h"
#include "playback/timecode/frame_label_text.h"
#include "playback/audio/playback_audio.h"
#include "playback/timeline/timeline_sources.h"
#include "playback/timeline/track_view_flags.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "app/shared_state/playlist_rows.h"
#include "playlist/playlist_manager.h"
#include "settings/interface_state_appearance.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/layout/session_bar_node.h"
#include "ui/theme.h"
#include "ui/theme_follow_system.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"
#include "app/compare/track_b_keeping.h"
#include "media/cache/ram_cache.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playlist/row_load_track_b.h"
#include "playlist/row_menu_model.h"
#include "ui/shell/dialog_snapshot.h"
#include "app/viewport_picture/viewport_picture_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/playback/playback_clock_state.h"
#include "app/shared_state/input/keyboard_command_state.h"

namespace {

// Reads the row, its numbering and its rates. Later figures build on earlier ones, so the clip
// rate must be settled before the drop-frame choice and the timecode.
void GatherPlayback(const CommandContext& context, StatusFigures& figures) {
    const int32_t row = CurrentRowIndex();
    figures.current_row = row;
    figures.first_frame_number = CurrentFirstFrameNumber();
    figures.start_offset = CurrentRowStartFrame();
    figures.default_start_frame = Preferences().default_start_number;
    // The rate from the preset and custom setting. It is separate from clip_fps below, which
    // follows the clip shown, so the two may differ.
    figures.row_fps = FpsPresetValue(context.media.fps_preset_index, context.media.custom_fps);
    const double shown_fps = ShownClipFps();
    // With no usable rate, 24 stands in, so the drop-frame choice and the label below get a
    // positive rate.
    figures.clip_fps = shown_fps > 0.0 ? shown_fps : 24.0;
    figures.drop_frame = DropFrameForRate(figures.clip_fps);
    // The label counts from the clip's first frame number: first frame 1001 with current frame 24
    // labels frame 1025.
    figures.timecode = FrameLabelText(figures.first_frame_number + context.state.current_frame, figures.clip_fps);
    figures.related_clips = context.facts.related.paths;
    figures.related_computes = context.facts.related.recompute_count;
    figures.preload_plan_builds = context.facts.preload.generation;
    figures.warm_clips_asked = context.facts.preload.warm.size();
    // The row test comes first because a negative row cast to an unsigned index would become a
    // huge one.
    figures.input_space_manual = row >= 0 && Playlist().IsColorSpaceUserSet(static_cast<uint64_t>(row));
}

void GatherLook(StatusFigures& figures) {
    // Applied and requested themes are reported side by side, so a reader can see when they
    // differ.
    figures.theme_applied = ActiveThemeId();
    figures.theme_requested = ChosenThemeId();
    figures.system_theme_known = SystemThemeKnown();
    figures.system_theme = SystemThemeReading();
    // One reading supplies both counters, so they belong to the same moment.
    const ThemeChangeCounters counters = ThemeChangeCountsSoFar();
    figures.theme_rebuilds = counters.changes;
    figures.theme_font_builds = counters.atlas_rebuilds;
    figures.glyph_boxes = BoxesOfLastFrame();
    figures.ui_level = InterfaceLevel();
    const ViewerDrawState& viewer = MainViewerDrawState();
    figures.grade_a = viewer.grade_a;
    figures.grade_b = viewer.grade_b;
    figures.display_transform_on = viewer.view_lut_on;
    figures.flip_h = viewer.flip_horizontal;
    figures.flip_v = viewer.flip_vertical;
    // The viewer keeps quarter turns and the report gives degrees: 1 becomes 90 and 3 becomes 270.
    figures.rotation = viewer.rotation * 90;
}

void GatherSound(StatusFigures& figures) {
    const TimelineTrackFlags& tracks = TimelineTracks();
    figures.sound_on = tracks.sound_on;
    figures.track_a_audio = tracks.tracks[0].audio_on;
    figures.track_b_audio = tracks.tracks[1].audio_on;
    const PlaybackAudioState& audio = PlaybackAudioShared();
    // The audio values here are loaded one after another, so volume, position and level need not
    // come from exactly the same instant.
    figures.volume = audio.volume.load();
    figures.audio_media_fps = audio.media_frame_rate.load();
    figures.audio_position = static_cast<uint64_t>(audio.sample_position.load());
    figures.out_rms = audio.level.load();
    // One look under the audio mutex gives both whole-track figures.
    if (const AudioSamples whole = audio.whole_tracks != nullptr ? audio.whole_tracks->CurrentSamples() : nullptr) {
        // Reached only when the whole tracks exist and have samples. Otherwise both figures keep
        // the defaults of StatusFigures.
        figures.full_audio_ready = true;
        figures.full_audio_sample_count = whole->size();
    }
}

void GatherPlaylistPlayback(const CommandContext& context, StatusFigures& figures) {
    figures.shot_wait = context.clock.shot_wait;
    figures.dont_wait_incomplete_shots = Preferences().dont_wait_incomplete_shots;
    figures.ab_shots_remembered = TrackBSetupsByClip().size();
    figures.ab_last_restore = ShotOwnAbWord();
    // Held by reference, with each counter loaded on its own, so the kept and dropped counts can
    // be a moment apart.
    const OldTierCounters& old_tier = OldTierFrameCounters();
    figures.old_tier_kept = old_tier.kept_frames.load();
    figures.old_tier_dropped = old_tier.dropped_frames.load();
}

void GatherTrackB(const CommandContext& context, StatusFigures& figures) {
    // Index 1 is track B, as in GatherSound. The source is read once, so kind, path and frame
    // count below describe the same reading.
    const TrackSource b = ReadTrackSource(1, &FilmThreads());
    figures.track_b_movie = b.is_movie;
    // A movie gives its own path and frame count. An image sequence gives its first file and the
    // number of its images.
    figures.track_b_path = b.is_movie ? b.movie_path : b.first_file;
    figures.track_b_frames = b.is_movie ? b.movie_frame_count : b.sequence_count;
    figures.align_start_frames = Preferences().align_start_frames;
    // Left at its default while no switch has been recorded, so an empty text does not overwrite
    // it.
    if (!context.media.last_pinned_b_switch.empty()) figures.track_b_last_switch = context.media.last_pinned_b_switch;
}

// Adds to the general memory report what only the running player can supply: the limit from the
// preferences, the ring's use, the disk cache's skipped spills and the viewer's smart parts.
nlohmann::json MemoryJson(const CommandContext& context) {
    nlohmann::json memory = MemoryStatusJson();
    memory["ram_limit_gb"] = Preferences().ram_limit_gb;
    memory["vram_ring_used_bytes"] = TheVramRing().vram_bytes();
    // Without a disk cache the figure is 0, so the member is present in either case.
    memory["disk_spills_skipped_queue_full"] =
        context.disk_cache ? ReadDiskCacheFigures(*context.disk_cache).spills_skipped_queue_full : 0;
    // Passes the member by reference, so the parts are added inside the report that is returned.
    AddViewerSmartParts(memory["smart"]);
    return memory;
}

// `fullscreen` comes in as an argument and also decides the panel reveals, so the reported flag
// and the reveals rest on the same reading.
StatusFigures GatherStatusFigures(const CommandContext& context, bool fullscreen) {
    StatusFigures figures;
    GatherPlayback(context, figures);
    GatherLook(figures);
    GatherSound(figures);
    GatherPlaylistPlayback(context, figures);
    GatherTrackB(context, figures);
    figures.dpi_scale = context.state.ui_scale;
    figures.fullscreen = fullscreen;
    figures.presentation = PresentationModeOn();
    // Controls count as shown only during a presentation; outside one this is false whatever the
    // presentation state holds.
    figures.presentation_controls = figures.presentation && CurrentPresentationState().controls_shown;
    // Full screen and auto-hide both make panels slide, so either one passes true to the reveal
    // calls below.
    const bool sliding = fullscreen || PanelsAutoHideActive();
    figures.timeline_reveal = PanelReveal(context.chrome.panels, kPanelTimeline, sliding);
    figures.media_reveal = PanelReveal(context.chrome.panels, kPanelMedia, sliding);
    // A hidden inspector reports 0 without asking for its slide position.
    figures.inspector_reveal =
        ColourPanel().inspector_shown ? PanelReveal(context.chrome.panels, kPanelInspector, sliding) : 0.0f;
    // From here on most reports are kept as JSON text, some handed over as text and others dumped
    // from a tree here.
    figures.ocio_json = OcioStateJsonText();
    figures.viewer_notices_json = ViewerNoticesReportText();
    figures.inspector_cache_json = CacheInspectorReportText(context.state, context.facts, context.clock);
    figures.metadata_json = MetadataPanelReportText(context.state, context.facts);
    figures.note_attachments_json = JsonText(NoteAttachmentsStateJson());
    figures.review_context_json = JsonText(ReviewContextJson(CurrentRowOnScreen()));
    figures.earlier_full_picture_json = EarlierFullPictureReportText();
    figures.view_layouts_json = JsonText(ViewLayoutsJson());
    figures.window_json = JsonText(WindowStateJson(context.window, WindowFullScreen()));
    figures.session_bar_node_json = JsonText(SessionBarNodeSnapshot());
    figures.memory_json = JsonText(MemoryJson(context));
    figures.send_log_json = SendLogStateJsonText();
    figures.update_json = JsonText(UpdateStateJson());
    figures.ui_level_ui_json = InterfaceLevelStateReport(
        EssentialLevelReportText(), {ColourPanel().before_after, MainViewerViewSwitches().show_before});
    figures.release_notes_json = ReleaseNotesWindowJson();
    figures.windows_json = PreferenceWindowsJson();
    figures.scopes_json = ScopesStatusJson().dump();
    figures.technical_check_json = TechnicalCheckJson().dump();
    nlohmann::json identity = sso_ui::IdentityStateJson(context.session);
    // Merges into the session's identity object. Where both have a member of the same name, the
    // preferences' value replaces the session's.
    identity.update(PreferencesIdentityFieldsJson());
    figures.identity_json = identity.dump();
    // Seconds on GLFW's clock, read after the reports above have been gathered.
    figures.now = glfwGetTime();
    return figures;
}

// A following seat's wait on the range end for the driver's next frame.
nlohmann::json FollowerHoldJson(const DriverFollowHold& hold, double now) {
    // "holding" is worked out for the time passed in, while the other members are given as the
    // hold recorded them.
    return {{"holding", HoldingAtRangeEnd(hold, now)},
            {"holds", hold.holds_begun},
            {"frame", hold.held_frame},
            {"held_seconds", hold.held_seconds}};
}

// The running player's own reports beside the snapshot, and the per-row
// members it hands over as text already written.
std::vector<JsonMemberText> AddLiveReports(nlohmann::json& answer, const CommandContext& context) {
    // The tree arrives with the snapshot's members in it. A plain assignment here replaces a
    // member whole, while the nested ones below add to it, so a parent must be assigned before its
    // children.
    answer["density_ui"] = DensitySnapshot(context.state.ui_scale);
    answer["review_notes_ui"] = ReviewNotesStateReport(context.media_panel.window.menu_record);
    answer["playlist_ui"] = PlaylistUiReport(context.media_panel.window);
    // Must follow the line above, which would otherwise wipe it out by assigning "playlist_ui"
    // anew. The same holds for the members nested in "media_notes" and "session_ui" below.
    answer["playlist_ui"]["import_directory"] = ImportDirectoryStatusJson(context.media_panel, context.state);
    answer["clip_traces"] = ClipTracesJson(context.shown);
    // Adds one member to the snapshot's "playback" and leaves the others there in place.
    answer["playback"]["switch_hold"] =
        SwitchHoldJson(RowSwitch().hold, static_cast<int32_t>(context.picture.present_kind));
    // Takes its own clock reading, slightly later than the `now` stored in the figures.
    answer["playback"]["follower_hold"] = FollowerHoldJson(context.session.follow_hold, glfwGetTime());
    answer["annotations"] = AnnotationsSnapshotJson(context.state);
    WritePlaybackHealth(answer, context.state, context.facts, context.clock);
    answer["paint_over"] = PaintOverSnapshot(PaintToolParts{context.state, context.keys, context.session},
                                             context.picture.picture_hovered);
    answer["paint_bar"] = PaintBarStateJson(context.state, context.keys);
    answer["color_panel"] = ColorPanelFiguresJson(context.state);
    WriteInputSpaceStateJson(answer["color"]);
    answer["media_notes"] = MediaNotesStateJson();
    // The row the session's driver last named, and the local row showing its clip.
    answer["media_notes"]["session_nav"] = {{"driver_idx", context.session.pilot_playlist_index},
                                            {"local_idx", context.session.pilot_local_row}};
    // Works on "media_notes" in place, so it has to come after that member has been assigned.
    AddDeleteNotesReport(answer["media_notes"], context.media_panel.window.menu_record);
    answer["session_ui"] = SessionUiSnapshotJson(context.session);
    answer["session_ui"]["stream_menu"] = StreamMenuJson(context.session);
    answer["online_review"] = OnlineReviewStateJson(context.session);
    answer["native_dialog"] = NativeDialogSnapshotJson(NativeDialogServiceInstance().Snapshot(ImGui::GetFrameCount()));
    answer["menu_bar"] = MenuBarItemsJson(ImGui::GetFrameCount());
    answer["panel_pins"] = PanelPinSquaresJson(ImGui::GetFrameCount());
    answer["playlist_row_menu"] =
        PlaylistRowMenuStatusJson(context.media_panel.window.menu_record, ImGui::GetFrameCount());
    answer["track_b"]["from_playlist"] = TrackBFromPlaylistStatus(context.media_panel.window.menu_record);
    answer["track_b"]["compare_selection"] = CompareSelectionStatus(
        context.media_panel.window.menu_record, context.state.ab_compare_on, ImGui::GetFrameCount());
    answer["ui_level_ui"]["finish_review"] = FinishReviewStateJson();
    answer["watermark"] = ViewerWatermarkStateJson();
    answer["export_tab"] = ExportTabStateJson();
    answer["console_ui"] = ConsoleStateJson(TheConsoleView(), ConsoleWindowStates(), true);
    // Merges the ring's figures at the top level of the answer, so their names must not clash with
    // members already there, which they would replace.
    answer.update(VramRingFiguresJson());
    answer["view_control"] = AppearanceButtonSnapshot(ImGui::GetFrameCount());
    // The snapshot may be something other than an object, and looking up "rect" by name in a text
    // or number would throw. In that case "theme_button_rect" is not written.
    if (answer["view_control"].is_object()) answer["theme_button_rect"] = answer["view_control"]["rect"];
    // The sessions strip's own rectangles beside the band's sizing.
    if (const nlohmann::json strip = SessionBarNodeJson(); strip.is_object()) answer["session_bar_node"].update(strip);
    // The members are views of texts kept between answers, which outlive this call.
    std::vector<JsonMemberText> kept;
    // The density texts are added only while an ImGui context exists. This assignment replaces the
    // whole list, so it has to stay ahead of the inserts below.
    if (ImGui::GetCurrentContext() != nullptr)
        kept = {{"density_ui", "dock", DensityDockText()},
                {"density_ui", "panels", DensityPanelsText(context.state.ui_scale)}};
    // Collects the texts of three reports into the one list. Each entry carries its own place in
    // the answer, so their order does not decide where they go.
    for (const std::vector<JsonMemberText>& drawn :
         {ColorPanelDrawnTexts(), PaintBarGeometryTexts(ImGui::GetFrameCount()),
          PaintOverDrawnTexts(ImGui::GetFrameCount())})
        kept.insert(kept.end(), drawn.begin(), drawn.end());
    // Each entry names a top-level member, a member inside it and the text. The four parents used
    // here were assigned as objects or reports above.
    kept.insert(kept.end(), {{"playlist_ui", "views", PlaylistUiViewsText()},
                             {"media_notes", "rows", MediaNotesRowsText()},
                             {"media_notes", "kept", MediaNotesKeptText()},
                             {"review_notes_ui", "playlist_rows", ReviewNotesPlaylistRowsText()}});
    return kept;
}

}  // namespace

std::vector<CommandEntry> StatusCommands() {
    // About a megabyte at a thousand rows: written into one string kept
    // between answers and sent from it, so no answer maps fresh pages or
    // hands its bytes to another thread to free.
    auto answer = std::make_shared<std::string>();
    // Captures the shared pointer by value, so the string lives as long as any copy of the handler
    // and all copies write into the same one. The initializer list below does copy the entry into
    // the vector.
    CommandHandler status = [answer](IpcRequest& request, const CommandContext& context) {
        // The figures are complete before WriteStatusSnapshot starts, and AddLiveReports runs when
        // it calls back. The callback holds `context` by reference, so it must not be kept beyond
        // this call.
        WriteStatusSnapshot(*answer, context.state, GatherStatusFigures(context, WindowFullScreen().on),
                            [&](nlohmann::json& tree) { return AddLiveReports(tree, context); });
        // Sent as a const reference, so the string is not offered for moving and stays with the
        // handler for the next answer.
        request.Send(static_cast<const std::string&>(*answer));
        // The answer has already gone out through Send, so no text is left to return.
        return std::string();
    };
    return {
        {"status",
         std::move(status),
         {},
         // Its members are the snapshot's own (status_snapshot.cpp), named there once.
         {"playback", "..."},
         {"The player's state as one object (for instance \"playback\" > \"currentFrame\").", R"j({"cmd":"status"})j",
          R"j({"status":"ok","cmd":"status","playback":{"currentFrame":30,...},...})j"},
         kAnswersFromTheWindow | kAloneOnlyReads},
    };
}
