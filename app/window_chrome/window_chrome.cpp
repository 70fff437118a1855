/*
 * Draws the title bar with its menus and acts on what was clicked in it. Outside full screen the
 * player's state is first gathered into menu facts, the bar is built and drawn from them, and the
 * places of its items are recorded; then the menu choice goes to the caller's callback, while the
 * window buttons, theme and interface level are handled here. In full screen the bar is skipped
 * and its height is 0. Either way the work area is recomputed afterwards and the window frame step
 * comes last, because it needs the bar's height and must know whether the pointer is on one of its
 * items.
 */
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/media_panel/player_media_panel.h"
#include "app/online/online_review_window.h"
#include "app/layout/session_panels_window.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "ui/media_panel/media_dialogs.h"
#include "ui/shell/dialog_close_guard.h"
#include "ui/shell/playback_toolbar.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_state.h"
#include "app/window_chrome/window_chrome.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/menu_bar/help_pages.h"
#include "app/windows/help_menu_items.h"

#include <algorithm>
#include <climits>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/review_export/review_report_commands.h"
#include "app/panel_chrome/chrome_commands.h"
#include "app/menu_bar/grade_menu_items.h"
#include "app/menu_bar/main_menu_bar.h"
#include "app/menu_bar/menu_bar_items_record.h"
#include "app/window_chrome/window_frame_glfw.h"
#include "app/compare/wipe_divider_menu.h"
#include "playback/panels/small_interface_helpers.h"
#include "playback/timeline/track_view_flags.h"
#include "ui/timeline/timeline_layout_snapshot.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/framing_guides/framing_guides_view.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/windows/export_windows.h"
#include "app/windows/finish_review_flow.h"
#include "app/windows/first_launch_question.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/windows/about_windows.h"
#include "app/preferences/preferences_window.h"
#include "settings/preference_store.h"
#include "app/windows/update_interface.h"
#include "app/paint/paint_tool_keys.h"
#include "app/steps/steps_send.h"
#include "review/annotations/paint_bar.h"
#include "viewer/presentation_mode.h"
#include "app/tracker/tracker_wiring.h"
#include "app/windows/console_panel.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "maintenance/update_install.h"
#include "app/drawings/track_clip_name.h"
#include "app/memory/memory_upkeep.h"
#include "media/cache/memory_accounts.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/transport/loop_settings.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/clear_rows.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "settings/interface_state_appearance.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/media_panel/relink_window.h"
#include "app/timeline/version_board_window.h"
#include "app/session/chat/session_chat_view.h"
#include "app/shared_state/loop_rules.h"
#include "ui/shortcut_label.h"
#include "ui/theme.h"
#include "ui/theme_names.h"
#include "ui/window_figures_glfw.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"

namespace {

// Looked up for the menu facts and for the bar's own model, so both name the same keys.
constexpr int32_t kToggleInterfaceLevelCommand = 83;

// An unbound command gives an empty string in place of the word "Unbound". The level switch's keys
// are fetched without this helper and keep the word.
std::string MenuShortcut(int32_t command) {
    std::string label = ShortcutLabelForCommand(command);
    return label == "Unbound" ? std::string() : label;
}

// Gathers in one value what the menus are built from. Most of it is state as it stands at the
// call, but the draw_ members, shortcut, versions and window_copies_and_layouts are functions
// handed over uncalled. A choice made in the bar later in the frame is therefore not reflected in
// the facts it was drawn from.
MainMenuFacts MenuFactsOf(const WindowChromeInputs& parts, const WindowChromeState& chrome, bool full_screen) {
    MainMenuFacts facts;
    const PlaylistManager& playlist = Playlist();
    facts.row_count = static_cast<int32_t>(playlist.size());
    facts.rows_missing_media = !playlist.MissingMediaPaths.empty();
    facts.draw_help_items = DrawHelpMenuItems;
    facts.draw_relink_item = DrawRelinkMenuItem;
    const RecentLists& recent = CurrentRecentLists();
    facts.recent_media.assign(recent.media.begin(), recent.media.end());
    facts.recent_playlists.assign(recent.playlists.begin(), recent.playlists.end());
    facts.full_screen = full_screen;
    facts.presentation = PresentationModeOn();
    facts.wipe_line_shown = WipeLineShown();
    facts.audio_tracks_shown =
        EitherFlag(TimelineTracks().tracks[0].audio_row_shown, TimelineTracks().tracks[1].audio_row_shown);
    facts.bilinear_filtering = Preferences().bilinear_filtering;
    facts.info_bar = Preferences().info_bar_enabled;
    facts.timecode_display = Preferences().display_in_timecode;
    facts.display_transform_on = MainViewerDrawState().view_lut_on;
    // A loaded LUT is told by its name, separately from whether the display transform is on; the
    // two facts can differ.
    facts.lut_loaded = !MainViewerCubeLut().name.empty();
    facts.flip_h = MainViewerDrawState().flip_horizontal;
    facts.flip_v = MainViewerDrawState().flip_vertical;
    facts.rotation = MainViewerDrawState().rotation;
    facts.contact_sheet_layout = ContactSheetLayoutOn();
    facts.steps_view = ViewMode() == kViewSteps;
    facts.steps_refusal = ViewModeRefusal(kViewSteps, CurrentViewAvailability());
    facts.edit_view = ViewMode() == kViewEdit;
    facts.edit_refusal = ViewModeRefusal(kViewEdit, CurrentViewAvailability());
    facts.draw_guides_items = DrawGuidesMenuItems;
    facts.paint_bar_shown = PaintBarShown(parts.state.paint_tool, parts.keys.selection_mode);
    facts.fit_to_window = parts.state.view.fit;
    facts.zoom = parts.state.view.zoom;
    facts.playing = parts.state.playing;
    facts.reverse = parts.state.reverse;
    facts.loop_on = PlaybackLoopSettings().loop_playback;
    facts.continuous = PlaybackLoopSettings().continuous_playback;
    facts.precache_whole_playlist = WholePlaylistPrecacheOn();
    facts.dont_wait_incomplete = Preferences().dont_wait_incomplete_shots;
    facts.auto_hide_panels = Preferences().auto_hide_panels;
    // The panel's choice is stored as "closed", so it is inverted here to match the other shown
    // flags.
    facts.media_panel_shown = !chrome.panels.choices.media_closed;
    facts.inspector_shown = ColourPanel().inspector_shown;
    facts.timeline_shown = chrome.panels.flags[kPanelTimeline];
    facts.scopes_open = InterfaceState().scopes.open;
    facts.console_open = ConsoleShown();
    facts.chat_open = session_ui::ChatWindowOpen();
    facts.contact_sheet_window_shown = ContactSheetWindowShown();
    // Compare mode, the view and the edit target together decide whose channel the menu shows: 1
    // picks track B, and every other result falls back to track A.
    const int32_t channel_track =
        ChannelMenuTrack(parts.state.ab_compare_on, parts.state.ab_view, parts.state.edit_target);
    facts.channel_shown = channel_track == 1 ? ChannelChoices().channel_b : ChannelChoices().channel_a;
    facts.review_session_shown = ReviewSessionBarShown();
    facts.session_review_shown = SessionReviewShown();
    facts.online_review_shown = OnlineReviewWindowOpen();
    facts.version_board_shown = VersionBoardShown();
    facts.shortcut = MenuShortcut;
    facts.versions = VersionMenuEntries;
    facts.ocio = OcioMenuFactsNow();
    // This assignment replaces the whole grade part, so the fields set one by one below must come
    // after it or they would be lost.
    facts.grade = GradeMenuFactsOf(parts.state, !parts.facts.key_path_b.empty());
    facts.grade.before_after = ColourPanel().before_after;
    facts.grade.row_cdl_present = RowOnScreenHasCdl(facts.grade.row_cdl_on);
    facts.grade.target_rows_have_cdl = AnyRowHasCdl();
    facts.install_update_label = InstallUpdateMenuLabel();
    facts.release_notes_label = UpdateNotesMenuLabel();
    facts.open_tracker_playlist_label = OpenTrackerPlaylistMenuLabel();
    // The depths are counts of steps; the menus need only know whether there is at least one to
    // undo or redo.
    const DrawingHistoryDepths history = DrawingHistoryOnScreen(parts.state);
    facts.can_undo_drawings = history.undo > 0;
    facts.can_redo_drawings = history.redo > 0;
    facts.interface_level = InterfaceLevel();
    facts.level_toggle_keys = ShortcutLabelForCommand(kToggleInterfaceLevelCommand);
    for (const int32_t id : OfferedThemeIds()) facts.themes.emplace_back(id, ThemeDisplayName(id));
    facts.chosen_theme = ChosenThemeId();
    facts.window_copies_and_layouts = parts.window_copies_and_layouts;
    return facts;
}

// Collects the possible sources of a title for the first track and leaves the choice between them
// to MainTitleText. The movie path is filled in only while movie_a is set.
std::string CurrentTitle() {
    MainTitleFacts facts;
    facts.playlist_file = CurrentPlaylistFile();
    facts.row_name = TrackClipName(0);
    facts.first_sequence_frame = TrackClipFiles(0).FirstPath();
    if (TrackMovies().movie_a.load()) facts.movie_path = TrackMovies().MoviePath(0);
    return MainTitleText(facts);
}

// Carries out what the bar itself offers, apart from the menu choice. The tests are independent of
// one another, so several outputs in one frame would be handled in the order written here.
void CarryOutWindowButtons(const WindowChromeInputs& parts, const MainMenuBarOutput& out) {
    // Both buttons change the window's state, so the remembered figures are dropped first;
    // RunWindowFrame, later in this same frame, then reads fresh ones.
    if (out.minimise || out.maximise_or_restore) ForgetWindowFigures();
    if (out.minimise) glfwIconifyWindow(parts.window);
    if (out.maximise_or_restore) {
        // The window is asked again instead of trusting the flag the bar was drawn with, so the
        // button acts on the state of this moment.
        if (glfwGetWindowAttrib(parts.window, GLFW_MAXIMIZED) == GLFW_TRUE) {
            glfwRestoreWindow(parts.window);
        } else {
            glfwMaximizeWindow(parts.window);
        }
    }
    // The same road as the system's close request: an open file dialog
    // refuses the first, then the tick upkeep sees the flag, asks about
    // unsaved work, and the shutdown runs in order.
    if (out.close) WriteInfoLog("[Window] close button pressed");
    // The guard stands behind the && so that it is asked only for a real press, not in every
    // frame.
    if (out.close && !CloseRefusedForOpenDialog()) {
        glfwSetWindowShouldClose(parts.window, GLFW_TRUE);
        // Setting GLFW's close flag posts no event, so without this wake an idle loop would notice
        // the flag only when something else woke it.
        RequestMainLoopWake(WakeReason::Input);
    }
    // An id of 0 means that no theme was picked. When SetThemeIfOffered turns the id down, nothing
    // is saved.
    if (out.theme != 0 && SetThemeIfOffered(out.theme)) SaveSessionConfigNow();
    // Here "nothing picked" is a negative number, because level 0 is a choice of its own.
    if (out.level >= 0) SetInterfaceLevel(out.level, parts.state.current_frame);
}

// The bar takes the top of the window in this very frame: the work area the
// other windows are placed in is moved below it now, not at the next frame.
void PlaceWorkAreaBelowBars() {
    ImGuiViewportP* viewport = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport());
    // ImGui collects the space taken by bars in the Build offsets and would copy them over only
    // when the next frame begins. If a bar has added 30 at the top, WorkPos.y becomes Pos.y + 30
    // as soon as UpdateWorkRect has run.
    viewport->WorkOffsetMin = viewport->BuildWorkOffsetMin;
    viewport->WorkOffsetMax = viewport->BuildWorkOffsetMax;
    viewport->UpdateWorkRect();
}

}  // namespace

void DrawWindowChrome(const WindowChromeInputs& parts, bool full_screen) {
    WindowChromeState& chrome = parts.chrome;
    // Reset in every frame, so that full screen hands a height of 0 to the window frame step and
    // not that of the last bar drawn.
    chrome.bar_height = 0.0f;
    if (!full_screen) {
        // This branch asks for the open-file command only while the bar is drawn, not in full
        // screen.
        if (OpenFileCommandFired()) StartMainOpenFileDialog(parts.dialogs);
        MainMenuBarModel model;
        model.menus = BuildMainMenus(MenuFactsOf(parts, chrome, full_screen));
        model.title = CurrentTitle();
        model.scale = parts.state.ui_scale;
        model.maximised = glfwGetWindowAttrib(parts.window, GLFW_MAXIMIZED) == GLFW_TRUE;
        model.chosen_theme = ChosenThemeId();
        model.applied_theme = ActiveThemeId();
        model.interface_level = InterfaceLevel();
        model.level_toggle_keys = ShortcutLabelForCommand(kToggleInterfaceLevelCommand);
        const MainMenuBarOutput out = DrawMainMenuBar(model);
        // The height is known only once the bar has been laid out; the frame step below depends on
        // it.
        chrome.bar_height = out.height;
        // The places are recorded before the choice is carried out, so they describe the bar as it
        // was drawn, whatever the choice then changes.
        RecordLevelSwitch(out.level_switch);
        RecordHelpMenuPlace(out.drawn_rects);
        RecordExportMenuItem(out.drawn_rects);
        RecordViewMenuItems(out.drawn_rects);
        RecordFinishReviewMenuItem(out.drawn_rects);
        RecordMenuBarItems(out, ImGui::GetFrameCount());
        // The menus above were built from the state before this choice, so its effect shows in
        // them from the next frame on.
        parts.carry_out_choice(out.choice);
        CarryOutWindowButtons(parts, out);
    }
    // Runs in full screen as well: no title bar has added to the offsets then, so the space it
    // used to hold is given back in the same frame.
    PlaceWorkAreaBelowBars();
    RunWindowFrame(parts.window, chrome.frame, full_screen, chrome.bar_height);
}
