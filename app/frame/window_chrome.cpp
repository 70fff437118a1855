/*
 * Runs the title bar's round trip: the player's state is gathered into MainMenuFacts,
 * BuildMainMenus makes the menus from it, DrawMainMenuBar draws them, and what it returns is
 * carried out on the live state within the same call. A choice passes down a chain, first the
 * switch in CarryOutChoice, then the window layout handler, then the file actions. The order in
 * DrawWindowChrome matters: the bar must be drawn before the work area is moved and before the
 * window frame gets its height. In full screen no bar is drawn, but those last two steps still
 * run. A menu choice made elsewhere joins the same chain through CarryOutMenuChoice.
 */
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/media_panel/player_media_panel.h"
#include "app/online/online_review_window.h"
#include "app/layout/session_panels_window.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/timeline/player_toolbar.h"
#include "playback/track_a_seek.h"
#include "ui/media_panel/media_dialogs.h"
#include "ui/shell/playback_toolbar.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_state.h"
#include "app/frame/window_chrome.h"
#include "app/menu_bar/help_pages.h"
#include "app/windows/help_menu_items.h"

#include <algorithm>
#include <climits>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/review_export/review_report_commands.h"
#include "app/frame/chrome_commands.h"
#include "app/colour_panel/grade_target.h"
#include "app/menu_bar/grade_menu_items.h"
#include "app/menu_bar/main_menu_bar.h"
#include "app/frame/window_frame_glfw.h"
#include "app/compare/wipe_divider_menu.h"
#include "playback/small_interface_helpers.h"
#include "playback/track_view_flags.h"
#include "ui/timeline/timeline_layout_snapshot.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/viewport/framing_guides_view.h"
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
#include "app/windows/send_log_window.h"
#include "app/paint/paint_tool_keys.h"
#include "app/steps/steps_send.h"
#include "review/annotations/paint_bar.h"
#include "app/layout/panel_pins.h"
#include "app/loop_state/player_loop.h"
#include "viewer/presentation_mode.h"
#include "app/colour_panel/scopes_window.h"
#include "app/tracker/tracker_wiring.h"
#include "app/layout/window_layout.h"
#include "app/windows/console_panel.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/profile_folder.h"
#include "foundation/shell_openers.h"
#include "maintenance/update_install.h"
#include "app/memory/memory_upkeep.h"
#include "media/cache/memory_accounts.h"
#include "media/decode/track_movie_state.h"
#include "playback/clip_file_list.h"
#include "playback/loop_settings.h"
#include "playback/playlist_access.h"
#include "playlist/clear_rows.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "settings/interface_state_appearance.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/keymap_window.h"
#include "ui/layout/factory_layout.h"
#include "ui/media_panel/relink_window.h"
#include "app/timeline/version_board_window.h"
#include "app/session/chat/session_chat_view.h"
#include "app/shared/loop_rules.h"
#include "ui/shortcut_label.h"
#include "ui/theme.h"
#include "ui/theme_names.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"

namespace {

// Looked up both for the menu facts and for the bar's model, so the two labels follow one key
// binding.
constexpr int32_t kToggleInterfaceLevelCommand = 83;

// Turns the "Unbound" label into an empty string, so a command without a key carries no shortcut
// text in the menus. The level toggle's label is read from ShortcutLabelForCommand directly and
// keeps the word.
std::string MenuShortcut(int32_t command) {
    std::string label = ShortcutLabelForCommand(command);
    return label == "Unbound" ? std::string() : label;
}

// Takes a snapshot before the bar is drawn. A choice made in this frame changes the live state
// afterwards, so the check marks that depend on it follow when the facts are gathered again. An
// entry that gains a new state needs its fact here and its action in CarryOutChoice or one of the
// handlers behind it.
MainMenuFacts MenuFactsOf(PlayerLoop& loop, const WindowChromeState& chrome, bool full_screen) {
    MainMenuFacts facts;
    const PlaylistManager& playlist = Playlist();
    facts.row_count = static_cast<int32_t>(playlist.size());
    facts.rows_missing_media = !playlist.MissingMediaPaths.empty();
    facts.draw_help_items = DrawHelpMenuItems;
    facts.draw_relink_item = DrawRelinkMenuItem;
    const RecentLists& recent = CurrentRecentLists();
    // Both lists are copied in their own order. CarryOutFileChoice reads a recent entry by its
    // index in the live list, so reordering or filtering here would open a different entry from
    // the one clicked.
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
    facts.paint_bar_shown = PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode);
    facts.fit_to_window = loop.state.view.fit;
    facts.zoom = loop.state.view.zoom;
    facts.playing = loop.state.playing;
    facts.reverse = loop.state.reverse;
    facts.loop_on = PlaybackLoopSettings().loop_playback;
    facts.continuous = PlaybackLoopSettings().continuous_playback;
    facts.precache_whole_playlist = WholePlaylistPrecacheOn();
    facts.dont_wait_incomplete = Preferences().dont_wait_incomplete_shots;
    facts.auto_hide_panels = Preferences().auto_hide_panels;
    // Comes from the stored choice, not from how far the panel is out, and kToggleMediaPanel flips
    // that same choice.
    facts.media_panel_shown = !chrome.panels.choices.media_closed;
    facts.inspector_shown = ColourPanel().inspector_shown;
    facts.timeline_shown = chrome.panels.flags[kPanelTimeline];
    facts.scopes_open = InterfaceState().scopes.open;
    facts.console_open = ConsoleShown();
    facts.chat_open = session_ui::ChatWindowOpen();
    facts.contact_sheet_window_shown = ContactSheetWindowShown();
    // Setting a channel calls ChannelMenuTrack with the same three values, so the track whose
    // channel is shown here is the one a pick changes. Result 1 reads channel B; any other result
    // reads channel A.
    const int32_t channel_track = ChannelMenuTrack(loop.state.ab_compare_on, loop.state.ab_view, loop.state.edit_target);
    facts.channel_shown = channel_track == 1 ? ChannelChoices().channel_b : ChannelChoices().channel_a;
    facts.review_session_shown = ReviewSessionBarShown();
    facts.session_review_shown = SessionReviewShown();
    facts.online_review_shown = OnlineReviewWindowOpen();
    facts.version_board_shown = VersionBoardShown();
    facts.shortcut = MenuShortcut;
    facts.versions = VersionMenuEntries;
    facts.ocio = OcioMenuFactsNow();
    // This assigns the whole grade struct, so it has to come before the next three lines. Moved
    // below them, it would overwrite before_after, row_cdl_present and target_rows_have_cdl.
    facts.grade = GradeMenuFactsOf(loop.state, !loop.facts.key_path_b.empty());
    facts.grade.before_after = ColourPanel().before_after;
    facts.grade.row_cdl_present = RowOnScreenHasCdl(facts.grade.row_cdl_on);
    facts.grade.target_rows_have_cdl = AnyRowHasCdl();
    facts.install_update_label = InstallUpdateMenuLabel();
    facts.release_notes_label = UpdateNotesMenuLabel();
    facts.open_tracker_playlist_label = OpenTrackerPlaylistMenuLabel();
    const DrawingHistoryDepths history = DrawingHistoryOnScreen(loop);
    // The menus learn only whether there is a step to take, not how many: depths of 3 and 0 give
    // undo on and redo off.
    facts.can_undo_drawings = history.undo > 0;
    facts.can_redo_drawings = history.redo > 0;
    facts.interface_level = InterfaceLevel();
    facts.level_toggle_keys = ShortcutLabelForCommand(kToggleInterfaceLevelCommand);
    // Each id travels with its display name. The id, not the position in this list, is what
    // kChooseTheme hands to SetThemeIfOffered.
    for (const int32_t id : OfferedThemeIds()) facts.themes.emplace_back(id, ThemeDisplayName(id));
    facts.chosen_theme = ChosenThemeId();
    facts.keyboard_mapping_built = true;
    // Holds the loop by reference, so neither the facts nor a copy of this callback may outlive
    // the loop.
    facts.window_copies_and_layouts = [&loop] { return DrawWindowMenuCopiesAndLayouts(loop); };
    return facts;
}

// Collects every source a title can be made from and leaves the choice between them to
// MainTitleText. No source is dropped here because another one is filled.
std::string CurrentTitle() {
    MainTitleFacts facts;
    facts.playlist_file = CurrentPlaylistFile();
    facts.row_path = CurrentRowMediaPath();
    facts.first_sequence_frame = TrackClipFiles(0).FirstPath();
    // The path is asked for only while track A has a movie loaded; otherwise the field keeps its
    // default.
    if (TrackMovies().movie_a.load()) facts.movie_path = TrackMovies().MoviePath(0);
    return MainTitleText(facts);
}


// Builds the output that a press on the playback toolbar would give and sends it through
// ApplyToolbarOutput, so a menu entry and its button cannot drift apart. `value` matters only for
// actions that need a number, such as the rotation.
void Toolbar(PlayerLoop& loop, ToolbarAction action, int32_t value = 0) {
    PlaybackToolbarOutput out;
    out.action = action;
    out.value = value;
    ApplyToolbarOutput(loop, out);
}

// Starting and stopping go through the toolbar's play buttons (they begin a
// run at the far end from its direction); a forward run only turns around.
void PlayFromMenu(PlayerLoop& loop, bool reverse_item) {
    const PlaybackMenuPlay next = PlaybackMenuPlayClick(reverse_item, loop.state.playing, loop.state.reverse);
    // An unchanged play state means the click asks only for a direction, so the flag is written in
    // place and the run goes on without a new start. A changed state is a start or a stop, and
    // next.reverse picks the play button that receives it.
    if (next.playing == loop.state.playing) {
        loop.state.reverse = next.reverse;
        return;
    }
    Toolbar(loop, next.reverse ? ToolbarAction::kPlayReverse : ToolbarAction::kPlay);
}

void SeekTo(PlayerLoop& loop, int32_t frame) {
    // Playback stops first, so the frame set below is where the player rests and not a point it
    // runs on from.
    loop.state.playing = false;
    // A mark can lie past the end of a shorter clip: the frame stays inside it.
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(loop.facts.playable_count, INT32_MAX)) - 1;
    // With 100 playable frames `last` is 99, so a mark at 120 lands on 99. With none it is -1 and
    // is raised to 0, because std::clamp needs an upper bound no lower than the lower one. The
    // count is capped at INT32_MAX before the cast, since it may not fit 32 bits.
    loop.state.current_frame = std::clamp(frame, 0, std::max(last, 0));
    // Reads the frame back from the state, so track A is sent to the clamped frame and not to the
    // one asked for.
    SeekTrackA(loop.owner.outlets, loop.state.current_frame);
}

// With no path for the current row the entry does nothing. The parameter is a plain function
// pointer, so a lambda that captures something cannot be passed.
void WithCurrentRowPath(void (*open)(const std::string&)) {
    const std::string path = CurrentRowMediaPath();
    if (!path.empty()) open(path);
}

// The end of the chain: an action that nothing before it took and that has no case here falls into
// the empty default and has no effect.
void CarryOutFileChoice(PlayerLoop& loop, const MenuChoice& choice) {
    MediaDialogContext& dialogs = loop.media_panel.window.dialogs;
    const RecentLists& recent = CurrentRecentLists();
    // Gives an empty string for an index outside the list: with five entries, 4 is the last one
    // found, while 5 and -1 give nothing. The string is a copy, so the path stays valid even if
    // opening it changes the recent list it came from.
    const auto entry = [&choice](const std::deque<std::string>& list) {
        return choice.index >= 0 && static_cast<size_t>(choice.index) < list.size() ? list[choice.index] : std::string();
    };
    switch (choice.action) {
        case MenuAction::kOpenFile: StartMainOpenFileDialog(dialogs); break;
        case MenuAction::kOpenFolder: StartMainOpenFolderDialog(dialogs); break;
        case MenuAction::kOpenRecentMedia:
        case MenuAction::kOpenRecentPlaylist: {
            const std::string path =
                entry(choice.action == MenuAction::kOpenRecentMedia ? recent.media : recent.playlists);
            if (!path.empty()) DropFolderWithoutWindow(loop, path);
            break;
        }
        case MenuAction::kRelinkMissingMedia: OpenRelinkWindow(); break;
        case MenuAction::kSavePlaylist: SavePlaylistNowOrChoose(dialogs, nullptr, false, nullptr); break;
        case MenuAction::kSavePlaylistAs: SavePlaylistAsDialog(dialogs); break;
        case MenuAction::kExportPlaylistWithImages: ExportPlaylistWithImagesDialog(dialogs); break;
        case MenuAction::kClearPlaylist: ClearPlaylistAction(); break;
        case MenuAction::kOpenTerminal: WithCurrentRowPath(OpenTerminalAt); break;
        case MenuAction::kRevealMedia: WithCurrentRowPath(OpenExplorerAt); break;
        // Raises GLFW's close flag and returns, so the window and the loop still exist for the
        // rest of this frame.
        case MenuAction::kQuit: glfwSetWindowShouldClose(loop.window, GLFW_TRUE); break;
        default: break;
    }
}

// Also runs on frames where nothing was picked, because DrawWindowChrome passes the bar's choice
// on untested. Such a choice has to fall through every handler without effect, so a default branch
// must not act on an action it does not know.
void CarryOutChoice(PlayerLoop& loop, WindowChromeState& chrome, const MenuChoice& choice) {
    switch (choice.action) {
        case MenuAction::kFitToWindow: Toolbar(loop, ToolbarAction::kZoomFit); break;
        case MenuAction::kZoomOneToOne: Toolbar(loop, ToolbarAction::kZoomOneToOne); break;
        case MenuAction::kToggleFullScreen: Toolbar(loop, ToolbarAction::kToggleFullScreen); break;
        // Leaves a request in the state, 0 for off and 1 for on; the mode itself is not switched
        // at this point.
        case MenuAction::kTogglePresentation: loop.state.presentation_request = PresentationModeOn() ? 0 : 1; break;
        case MenuAction::kToggleWipeLine: SetWipeLineShown(!WipeLineShown()); break;
        case MenuAction::kToggleAudioTracks:
            ToggleAudioTracks(TimelineTracks().tracks[0].audio_row_shown, TimelineTracks().tracks[1].audio_row_shown);
            break;
        case MenuAction::kToggleBilinearFiltering:
            // Preferences are changed in memory and then written at once. A new preference toggle
            // needs both steps, or the change is not saved by this click.
            Preferences().bilinear_filtering = !Preferences().bilinear_filtering;
            SaveSessionConfigNow();
            break;
        case MenuAction::kToggleInfoBar:
            Preferences().info_bar_enabled = !Preferences().info_bar_enabled;
            SaveSessionConfigNow();
            break;
        case MenuAction::kToggleTimecodeDisplay:
            Preferences().display_in_timecode = !Preferences().display_in_timecode;
            SaveSessionConfigNow();
            break;
        case MenuAction::kToggleDisplayTransform:
            // This switch is kept in the viewer's draw state, not in Preferences, and the case
            // writes no session config.
            MainViewerDrawState().view_lut_on = !MainViewerDrawState().view_lut_on;
            break;
        // Here the index is itself a ToolbarAction value, cast back without a range check, so
        // whoever builds the entry must store a valid action. For kSetRotation the index is the
        // value and the action is fixed.
        case MenuAction::kViewerToolbar: Toolbar(loop, static_cast<ToolbarAction>(choice.index)); break;
        case MenuAction::kSetRotation: Toolbar(loop, ToolbarAction::kSetRotation, choice.index); break;
        case MenuAction::kToggleContactSheetLayout: SetContactSheetLayout(!ContactSheetLayoutOn()); break;
        case MenuAction::kToggleStepsView: NotifyViewRefused(kViewSteps); break;
        case MenuAction::kToggleEditView: NotifyViewRefused(kViewEdit); break;
        case MenuAction::kPlayPause: PlayFromMenu(loop, false); break;
        case MenuAction::kPlayReverse: PlayFromMenu(loop, true); break;
        case MenuAction::kPreviousFrame: Toolbar(loop, ToolbarAction::kStepBack); break;
        case MenuAction::kNextFrame: Toolbar(loop, ToolbarAction::kStepForward); break;
        // A negative in point needs no test of its own: SeekTo clamps it to frame 0.
        case MenuAction::kGoToInPoint: SeekTo(loop, loop.state.in_point); break;
        case MenuAction::kGoToOutPoint:
            // A negative out point means no mark is set, so the seek goes to the last frame: 99
            // for 100 playable frames. An empty clip gives -1, which SeekTo raises to 0.
            SeekTo(loop, loop.state.out_point >= 0 ? loop.state.out_point
                                                   : static_cast<int32_t>(loop.facts.playable_count) - 1);
            break;
        case MenuAction::kToggleLoop:
            PlaybackLoopSettings().loop_playback = !PlaybackLoopSettings().loop_playback;
            break;
        case MenuAction::kToggleContinuous:
            PlaybackLoopSettings().continuous_playback = !PlaybackLoopSettings().continuous_playback;
            SaveSessionConfigNow();
            break;
        case MenuAction::kTogglePrecacheWholePlaylist: ToggleWholePlaylistPrecacheWithNotice(); break;
        case MenuAction::kToggleDontWaitIncomplete:
            Preferences().dont_wait_incomplete_shots = !Preferences().dont_wait_incomplete_shots;
            SaveSessionConfigNow();
            break;
        case MenuAction::kToggleAutoHidePanels:
            Preferences().auto_hide_panels = !Preferences().auto_hide_panels;
            SaveSessionConfigNow();
            break;
        // The menus show outside full screen only, where no panel auto-hides.
        case MenuAction::kToggleMediaPanel:
            // The second argument is the new closed state, the opposite of the menu's check mark.
            // SetTimelineShown below takes the new shown state instead, so the two calls cannot be
            // written alike.
            ChooseMediaPanelClosed(chrome.panels, !chrome.panels.choices.media_closed, false);
            break;
        case MenuAction::kToggleInspector: ColourPanel().inspector_shown = !ColourPanel().inspector_shown; break;
        case MenuAction::kToggleBeforeAfter: ColourPanel().before_after = !ColourPanel().before_after; break;
        case MenuAction::kToggleCurvesWindow: ColourEditors().curves_open = !ColourEditors().curves_open; break;
        case MenuAction::kToggleHueRangesWindow:
            ColourEditors().hue_ranges_open = !ColourEditors().hue_ranges_open;
            break;
        case MenuAction::kLoadCdl: AskCdlFile(); break;
        case MenuAction::kToggleRowCdl: ToggleRowCdl(); break;
        case MenuAction::kRemoveCdl: RemoveCdlOfTargetRows(); break;
        case MenuAction::kToggleTimeline:
            SetTimelineShown(chrome.panels, !chrome.panels.flags[kPanelTimeline], loop.state.current_frame);
            break;
        case MenuAction::kOpenLogFolder: OpenLogFolder(); break;
        case MenuAction::kUserGuide: OpenHelpPage(kUserGuidePage); break;
        case MenuAction::kApiDocumentation: OpenHelpPage(kApiGuidePage); break;
        case MenuAction::kChooseEditTrack:
            // Whether track B has a key path is tested here as it is for GradeMenuFactsOf, so the
            // facts and the action judge track B by the same rule.
            ChooseEditTrack(loop.state, choice.index, !loop.facts.key_path_b.empty());
            break;
        case MenuAction::kFlipGradeStage: FlipGradeStage(loop.state, choice.index); break;
        case MenuAction::kCopyGrade: CopyGradeOfTarget(loop.state); break;
        case MenuAction::kPasteGrade: PasteGradeToTargets(loop.state); break;
        case MenuAction::kApplyColorPreset:
            ApplyColorPresetByName(loop.state, choice.index, ColourPanel().notice);
            break;
        case MenuAction::kSaveColorPreset: OpenSavePresetDialog(); break;
        case MenuAction::kImportColorPresets: ImportColorPresetsFromDialog(); break;
        case MenuAction::kExportColorPresets: ExportColorPresetsFromDialog(); break;
        case MenuAction::kInstallUpdate: StartUpdateDownload(); break;
        case MenuAction::kSendLog: OpenSendLogWindow(SendLogReason::Manual); break;
        case MenuAction::kReleaseNotes: OpenUpdateNotesWindow(); break;
        case MenuAction::kSetInterfaceLevel: SetInterfaceLevel(choice.index, loop.state.current_frame); break;
        case MenuAction::kChooseTheme:
            // The config is written only when the theme was accepted; an id that is no longer
            // offered causes no save.
            if (SetThemeIfOffered(choice.index)) SaveSessionConfigNow();
            break;
        case MenuAction::kOpenPreferences: OpenPreferencesWindow(-1); break;
        case MenuAction::kOpenKeyboardMapping: OpenKeymapWindow(); break;
        case MenuAction::kWhatsNew: OpenWhatsNewWindow(); break;
        case MenuAction::kThirdPartyNotices: OpenThirdPartyNoticesWindow(); break;
        case MenuAction::kAbout: OpenAboutWindow(); break;
        case MenuAction::kToggleScopes: SetScopesOpen(!InterfaceState().scopes.open, loop.state.current_frame); break;
        case MenuAction::kToggleConsole: ToggleConsole(); break;
        case MenuAction::kToggleChat: session_ui::ToggleChatWindow(); break;
        case MenuAction::kToggleContactSheetWindow: ToggleContactSheetWindow(); break;
        case MenuAction::kSetMenuChannel:
            SetTrackChannelView(choice.index, ChannelMenuTrack(loop.state.ab_compare_on, loop.state.ab_view,
                                                               loop.state.edit_target));
            break;
        case MenuAction::kToggleReviewSession: ToggleReviewSessionBar(); break;
        case MenuAction::kToggleSessionReview: ToggleSessionReview(); break;
        case MenuAction::kToggleOnlineReview: ToggleOnlineReviewWindow(); break;
        case MenuAction::kToggleVersionBoard: ChooseVersionBoardMenuItem(loop); break;
        case MenuAction::kPickVersion: PickVersionMenuEntry(loop, choice.index); break;
        case MenuAction::kLoadOcioConfig: AskOcioConfigFile(); break;
        case MenuAction::kUseBuiltinColors: ChooseBuiltinColours(loop.state.current_frame); break;
        case MenuAction::kChooseOcioView: PickOcioView(choice.index, loop.state.current_frame); break;
        case MenuAction::kChooseOcioLook: PickOcioLook(choice.index, loop.state.current_frame); break;
        case MenuAction::kOpenTracker: ShowTrackerWindow(false); break;
        case MenuAction::kPublishToTracker: ShowTrackerWindow(true); break;
        case MenuAction::kOpenTrackerPlaylist: ShowTrackerPlaylists(); break;
        case MenuAction::kFinishReview: StartFinishReview(PendingShotCount()); break;
        case MenuAction::kUndoDrawings:
            // The last send is tried first, and the drawings on screen are undone only if it
            // reports that it took nothing back. One click therefore undoes one of the two, not
            // both. Redo has no such first step.
            if (!UndoLastSend()) UndoDrawingsOnScreen(loop);
            break;
        case MenuAction::kRedoDrawings: RedoDrawingsOnScreen(loop); break;
        case MenuAction::kExportFramesMovie: OpenExportWindow(); break;
        case MenuAction::kExportNotesPdf: AskNotesFileExport(NotesFileFormat::Pdf, loop.state.current_frame); break;
        case MenuAction::kExportNotesCsv: AskNotesFileExport(NotesFileFormat::Csv, loop.state.current_frame); break;
        case MenuAction::kExportNotesHtml: AskNotesFileExport(NotesFileFormat::Html, loop.state.current_frame); break;
        default:
            // The layout handler returns whether the choice was its own. Only a refusal reaches
            // the file actions, so an action handled in both places would be carried out by the
            // layout handler alone.
            if (!CarryOutWindowLayoutChoice(loop, choice)) CarryOutFileChoice(loop, choice);
            break;
    }
}

// The outputs are tested one by one, not as alternatives, so a theme or level pick is still
// carried out when a window button was pressed in the same frame.
void CarryOutWindowButtons(PlayerLoop& loop, const MainMenuBarOutput& out) {
    if (out.minimise) glfwIconifyWindow(loop.window);
    if (out.maximise_or_restore) {
        // The window is asked at the moment of the click, so the button follows its real state
        // even if the system has maximised or restored it since the model was filled.
        if (glfwGetWindowAttrib(loop.window, GLFW_MAXIMIZED) == GLFW_TRUE) {
            glfwRestoreWindow(loop.window);
        } else {
            glfwMaximizeWindow(loop.window);
        }
    }
    // The same road as the system's close request: the tick upkeep sees the
    // flag, asks about unsaved work, and the shutdown runs in order.
    if (out.close) {
        WriteDebugLog("[Window] close button pressed");
        glfwSetWindowShouldClose(loop.window, GLFW_TRUE);
        // Setting the flag posts no event, so a sleeping loop could leave it unread until
        // something else happens. The wake makes the loop come round and see it.
        RequestMainLoopWake(WakeReason::Input);
    }
    // Theme 0 and a negative level mean nothing was picked. Level 0 is a real pick, which is why
    // the level is tested with >= 0 and not against 0 as the theme is.
    if (out.theme != 0 && SetThemeIfOffered(out.theme)) SaveSessionConfigNow();
    if (out.level >= 0) SetInterfaceLevel(out.level, loop.state.current_frame);
}

// The bar takes the top of the window in this very frame: the work area the
// other windows are placed in is moved below it now, not at the next frame.
void PlaceWorkAreaBelowBars() {
    // The build offsets collect the space that bars reserve while the frame is being drawn, and
    // Dear ImGui would otherwise take them over at the next NewFrame. They belong to its internal
    // viewport type, hence the cast and the imgui_internal.h include, which can change between
    // library versions.
    ImGuiViewportP* viewport = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport());
    viewport->WorkOffsetMin = viewport->BuildWorkOffsetMin;
    viewport->WorkOffsetMax = viewport->BuildWorkOffsetMax;
    // Recomputes the work position and size from the offsets just copied; without it windows would
    // still read the old area. With 30 pixels reserved at the top of a 1080-pixel viewport and
    // none below, the area starts 30 down and is 1050 high.
    viewport->UpdateWorkRect();
}

}  // namespace

// Supplies the loop's own chrome state, so panel toggles from another menu act on the same panels
// as the bar's. Window buttons, theme and level picks from the bar's output are not part of this
// path.
void CarryOutMenuChoice(PlayerLoop& loop, const MenuChoice& choice) { CarryOutChoice(loop, loop.chrome, choice); }

void DrawWindowChrome(PlayerLoop& loop, bool full_screen) {
    WindowChromeState& chrome = loop.chrome;
    // Cleared before the branch, so full screen hands 0 to RunWindowFrame and not the height of
    // the last bar drawn.
    chrome.bar_height = 0.0f;
    if (!full_screen) {
        // The open command does not pass through a menu choice, yet it starts the same dialog as
        // kOpenFile. It is polled only while the bar is shown.
        if (OpenFileCommandFired()) StartMainOpenFileDialog(loop.media_panel.window.dialogs);
        MainMenuBarModel model;
        model.menus = BuildMainMenus(MenuFactsOf(loop, chrome, full_screen));
        model.title = CurrentTitle();
        model.scale = loop.state.ui_scale;
        // Read afresh for every bar, since the system can maximise or restore the window without
        // the bar's buttons.
        model.maximised = glfwGetWindowAttrib(loop.window, GLFW_MAXIMIZED) == GLFW_TRUE;
        model.chosen_theme = ChosenThemeId();
        model.applied_theme = ActiveThemeId();
        model.interface_level = InterfaceLevel();
        model.level_toggle_keys = ShortcutLabelForCommand(kToggleInterfaceLevelCommand);
        const MainMenuBarOutput out = DrawMainMenuBar(model);
        chrome.bar_height = out.height;
        // The recorders take the places of items in the bar just drawn. They run before the choice
        // is carried out, so what they note belongs to the state the user saw.
        RecordLevelSwitch(out.level_switch);
        RecordHelpMenuPlace(out.drawn_rects);
        RecordExportMenuItem(out.drawn_rects);
        RecordViewMenuItems(out.drawn_rects);
        RecordFinishReviewMenuItem(out.drawn_rects);
        // Acts only after drawing has finished, so no entry changes its state halfway through the
        // bar. The window buttons come after it, and both may act in one frame.
        CarryOutChoice(loop, chrome, out.choice);
        CarryOutWindowButtons(loop, out);
    }
    // Runs in full screen too: with no title bar reserving space this frame, the work area gets
    // that strip back at once instead of one frame late.
    PlaceWorkAreaBelowBars();
    RunWindowFrame(loop.window, chrome.frame, full_screen, chrome.bar_height);
}

LeftPanelPlace PlaceLeftPanel(const PlayerLoop& loop, float full_width, bool full_screen) {
    LeftPanelPlace place;
    place.panel_width = SidePanelWidth(full_width, loop.state.ui_scale);
    place.reveal = PanelReveal(loop.chrome.panels, kPanelMedia, full_screen);
    // In full screen the panel slides over the picture; otherwise it has its column.
    place.column = full_screen ? 0.0f : place.panel_width * place.reveal;
    return place;
}
