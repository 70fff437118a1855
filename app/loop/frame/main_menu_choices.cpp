/*
 * Carries out one menu choice, an action with an index whose meaning depends on the action.
 * CarryOutChoice tries its own switch first, then offers the choice to the window layout code, and
 * hands what that does not take to CarryOutFileChoice, which ignores actions it does not know.
 * Zoom, stepping, rotation and full screen are sent as toolbar output, so they take the same path
 * as a toolbar button. Other choices flip a flag or call the feature concerned, and the switches
 * kept in the preferences are saved as soon as they change.
 */
#include "app/loop/frame/main_menu_choices.h"

#include <algorithm>
#include <climits>
#include <GLFW/glfw3.h>

#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/colour_panel/grade_target.h"
#include "app/colour_panel/scopes_window.h"
#include "app/compare/wipe_divider_menu.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/layout/session_panels_window.h"
#include "app/layout/window_layout.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/player_media_panel.h"
#include "app/memory/memory_upkeep.h"
#include "app/menu_bar/help_pages.h"
#include "app/online/online_review_window.h"
#include "app/paint/paint_tool_keys.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/preferences/preferences_window.h"
#include "app/review_export/review_report_commands.h"
#include "app/session/chat/session_chat_view.h"
#include "app/shared_state/loop_rules.h"
#include "app/menu_bar/model/main_menu_model.h"
#include "app/steps/steps_send.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/loop/wiring/player_toolbar_wiring.h"
#include "app/timeline/version_board_window.h"
#include "app/tracker/tracker_wiring.h"
#include "app/windows/about_windows.h"
#include "app/windows/console_panel.h"
#include "app/windows/export_windows.h"
#include "app/windows/finish_review_flow.h"
#include "app/windows/send_log_window.h"
#include "app/windows/update_interface.h"
#include "foundation/debug_log.h"
#include "foundation/shell_openers.h"
#include "maintenance/update_install.h"
#include "media/cache/memory_accounts.h"
#include "playback/transport/loop_settings.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/transport/track_a_seek.h"
#include "playback/timeline/track_view_flags.h"
#include "playlist/clear_rows.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/paint_bar.h"
#include "settings/interface_state_appearance.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/keymap_window.h"
#include "ui/media_panel/media_dialogs.h"
#include "ui/media_panel/relink_window.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/theme.h"
#include "viewer/presentation_mode.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

// Builds the output by hand and applies it through ApplyToolbarOutput. The value matters only to
// an action that takes one, such as the rotation; the others leave it at 0.
void Toolbar(PlayerLoop& loop, ToolbarAction action, int32_t value = 0) {
    PlaybackToolbarOutput out;
    out.action = action;
    out.value = value;
    ApplyToolbarOutput(loop, out);
}

// Starting and stopping go through the toolbar's play buttons (they begin a
// run at the far end from its direction); a forward run only turns around.
void PlayFromMenu(PlayerLoop& loop, bool reverse_item) {
    // PlaybackMenuPlayClick only works out the wanted state from the item clicked and the present
    // state; nothing changes until the lines below act on it.
    const PlaybackMenuPlay next = PlaybackMenuPlayClick(reverse_item, loop.state.playing, loop.state.reverse);
    // An unchanged playing flag means the click asks for neither a start nor a stop, so the
    // direction is all there is to write and the toolbar is left out.
    if (next.playing == loop.state.playing) {
        loop.state.reverse = next.reverse;
        return;
    }
    Toolbar(loop, next.reverse ? ToolbarAction::kPlayReverse : ToolbarAction::kPlay);
}

void SeekTo(PlayerLoop& loop, int32_t frame) {
    // Playback stops before the frame is set, so the picture stays on the mark instead of running
    // on from it.
    loop.state.playing = false;
    // A mark can lie past the end of a shorter clip: the frame stays inside it.
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(loop.facts.playable_count, INT32_MAX)) - 1;
    // With 100 playable frames the last is 99, so a mark at 150 lands on 99 and a negative one on
    // 0. A clip without frames gives a last of -1; raising it to 0 keeps the upper bound from
    // falling below the lower, which std::clamp does not allow.
    loop.state.current_frame = std::clamp(frame, 0, std::max(last, 0));
    // The seek takes the clamped frame from the state, not the frame asked for, so the state and
    // track A agree on the position.
    SeekTrackA(loop.owner.outlets, loop.state.current_frame);
}

// Takes a plain function pointer, enough for the two shell openers that use it. Without a current
// row, or with one that has no path, the choice does nothing.
void WithCurrentRowPath(void (*open)(const std::string&)) {
    const std::string path = CurrentRowMediaPath();
    if (!path.empty()) open(path);
}

void CarryOutFileChoice(PlayerLoop& loop, const MenuChoice& choice) {
    MediaDialogContext& dialogs = loop.media_panel.window.dialogs;
    const RecentLists& recent = CurrentRecentLists();
    // Gives the list entry the choice points at, or an empty string when the index is outside the
    // list: with three entries, index 3 gives an empty one. The sign is tested before the cast,
    // since -1 as size_t would be a huge number. The result is a string of its own, so it stays
    // valid if opening the entry changes the list.
    const auto entry = [&choice](const std::deque<std::string>& list) {
        return choice.index >= 0 && static_cast<size_t>(choice.index) < list.size() ? list[choice.index]
                                                                                    : std::string();
    };
    switch (choice.action) {
        case MenuAction::kOpenFile: StartMainOpenFileDialog(dialogs); break;
        case MenuAction::kOpenFolder: StartMainOpenFolderDialog(dialogs); break;
        case MenuAction::kOpenRecentMedia:
        case MenuAction::kOpenRecentPlaylist: {
            const std::string path =
                entry(choice.action == MenuAction::kOpenRecentMedia ? recent.media : recent.playlists);
            // Recent media and recent playlists both open through the call for a dropped path;
            // only the list the path comes from differs. An empty path, from an index out of
            // range, opens nothing.
            if (!path.empty()) DropFolderWithoutWindow(MediaPanelPlayerOf(loop), path);
            break;
        }
        case MenuAction::kRelinkMissingMedia: OpenRelinkWindow(); break;
        case MenuAction::kSavePlaylist: SavePlaylistNowOrChoose(dialogs, nullptr, false, nullptr); break;
        case MenuAction::kSavePlaylistAs: SavePlaylistAsDialog(dialogs); break;
        case MenuAction::kExportPlaylistWithImages: ExportPlaylistWithImagesDialog(dialogs); break;
        case MenuAction::kClearPlaylist: ClearPlaylistAction(); break;
        case MenuAction::kOpenTerminal: WithCurrentRowPath(OpenTerminalAt); break;
        case MenuAction::kRevealMedia: WithCurrentRowPath(OpenExplorerAt); break;
        // This only sets GLFW's close flag. The window is not destroyed here, so the rest of the
        // current frame still runs until the main loop reads the flag.
        case MenuAction::kQuit: glfwSetWindowShouldClose(loop.window, GLFW_TRUE); break;
        default: break;
    }
}

void CarryOutChoice(PlayerLoop& loop, WindowChromeState& chrome, const MenuChoice& choice) {
    switch (choice.action) {
        case MenuAction::kFitToWindow: Toolbar(loop, ToolbarAction::kZoomFit); break;
        case MenuAction::kZoomOneToOne: Toolbar(loop, ToolbarAction::kZoomOneToOne); break;
        case MenuAction::kToggleFullScreen: Toolbar(loop, ToolbarAction::kToggleFullScreen); break;
        // The mode is not switched here: the state gets a request, 0 to leave presentation and 1
        // to enter it, chosen from whether it is on now.
        case MenuAction::kTogglePresentation: loop.state.presentation_request = PresentationModeOn() ? 0 : 1; break;
        case MenuAction::kToggleWipeLine: SetWipeLineShown(!WipeLineShown()); break;
        case MenuAction::kToggleAudioTracks:
            ToggleAudioTracks(TimelineTracks().tracks[0].audio_row_shown, TimelineTracks().tracks[1].audio_row_shown);
            break;
        case MenuAction::kToggleBilinearFiltering:
            // The flip is followed by a save at once, so the setting does not depend on a later
            // save to survive. A new preference switch in this function needs both lines.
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
            MainViewerDrawState().view_lut_on = !MainViewerDrawState().view_lut_on;
            break;
        // One menu action stands for many toolbar buttons: the index is the number of the
        // ToolbarAction itself. The cast checks nothing, so whoever builds the choice must put a
        // valid number there.
        case MenuAction::kViewerToolbar: Toolbar(loop, static_cast<ToolbarAction>(choice.index)); break;
        // Here the index is the rotation to set and travels as the toolbar output's value, so the
        // item sets a given rotation and does not turn the picture a step further.
        case MenuAction::kSetRotation: Toolbar(loop, ToolbarAction::kSetRotation, choice.index); break;
        case MenuAction::kToggleContactSheetLayout: SetContactSheetLayout(!ContactSheetLayoutOn()); break;
        case MenuAction::kToggleStepsView: NotifyViewRefused(kViewSteps); break;
        case MenuAction::kToggleEditView: NotifyViewRefused(kViewEdit); break;
        case MenuAction::kPlayPause: PlayFromMenu(loop, false); break;
        case MenuAction::kPlayReverse: PlayFromMenu(loop, true); break;
        case MenuAction::kPreviousFrame: Toolbar(loop, ToolbarAction::kStepBack); break;
        case MenuAction::kNextFrame: Toolbar(loop, ToolbarAction::kStepForward); break;
        // The in point goes in unchecked, because SeekTo clamps it: a negative one lands on frame
        // 0.
        case MenuAction::kGoToInPoint: SeekTo(loop, loop.state.in_point); break;
        case MenuAction::kGoToOutPoint:
            // A negative out point means that none is set, and the clip's last frame takes its
            // place: 240 playable frames give 239. For a clip without frames this is -1, which
            // SeekTo turns into 0.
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
            // The new state is the opposite of the stored choice, not of what is on screen at the
            // moment.
            ChooseMediaPanelClosed(chrome.panels, !chrome.panels.choices.media_closed, false);
            break;
        // The inspector, the before and after view and the two colour editor windows are plain
        // flags, flipped in place; no save is made here.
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
            // The timeline's flag says whether it is shown now, so its opposite is asked for. The
            // change goes through SetTimelineShown, not through a write to the flag.
            SetTimelineShown(chrome.panels, !chrome.panels.flags[kPanelTimeline], loop.state.current_frame);
            break;
        case MenuAction::kOpenLogFolder: OpenLogFolder(); break;
        case MenuAction::kUserGuide: OpenHelpPage(kUserGuidePage); break;
        case MenuAction::kApiDocumentation: OpenHelpPage(kApiGuidePage); break;
        case MenuAction::kChooseEditTrack:
            // The last argument tells whether track B has a clip: its key path is empty when there
            // is none.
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
            // The config is saved only when the theme was accepted; an index that is not on offer
            // causes no save.
            if (SetThemeIfOffered(choice.index)) SaveSessionConfigNow();
            break;
        case MenuAction::kOpenPreferences: OpenPreferencesWindow(-1); break;
        case MenuAction::kOpenKeyboardMapping: OpenKeymapWindow(); break;
        case MenuAction::kWhatsNew: OpenWhatsNewWindow(); break;
        case MenuAction::kThirdPartyNotices: OpenThirdPartyNoticesWindow(); break;
        case MenuAction::kAbout: OpenAboutWindow(); break;
        // The open state is read from the interface state, but changed through its setter; keep to
        // the setter when adding another way to open the scopes.
        case MenuAction::kToggleScopes: SetScopesOpen(!InterfaceState().scopes.open); break;
        case MenuAction::kToggleConsole: ToggleConsole(); break;
        case MenuAction::kToggleChat: session_ui::ToggleChatWindow(); break;
        case MenuAction::kToggleContactSheetWindow: ToggleContactSheetWindow(); break;
        case MenuAction::kSetMenuChannel:
            // The index is the channel. The track it applies to is worked out at the moment of the
            // click from the compare switch, the compare view and the track being edited, so the
            // same item can act on A or on B.
            SetTrackChannelView(choice.index,
                                ChannelMenuTrack(loop.state.ab_compare_on, loop.state.ab_view, loop.state.edit_target));
            break;
        case MenuAction::kToggleReviewSession: ToggleReviewSessionBar(); break;
        case MenuAction::kToggleSessionReview: ToggleSessionReview(); break;
        case MenuAction::kToggleOnlineReview: ToggleOnlineReviewWindow(); break;
        case MenuAction::kToggleVersionBoard: ChooseVersionBoardMenuItem(loop.state.ui_scale); break;
        case MenuAction::kPickVersion:
            PickVersionMenuEntry(loop.owner.ipc, RowLoader(loop, false), choice.index);
            break;
        case MenuAction::kLoadOcioConfig: AskOcioConfigFile(); break;
        case MenuAction::kUseBuiltinColors: ChooseBuiltinColours(loop.state.current_frame); break;
        case MenuAction::kChooseOcioView: PickOcioView(choice.index, loop.state.current_frame); break;
        case MenuAction::kChooseOcioLook: PickOcioLook(choice.index, loop.state.current_frame); break;
        // Opening the tracker and publishing to it share one window call; the flag is true for
        // publishing.
        case MenuAction::kOpenTracker: ShowTrackerWindow(false); break;
        case MenuAction::kPublishToTracker: ShowTrackerWindow(true); break;
        case MenuAction::kOpenTrackerPlaylist: ShowTrackerPlaylists(); break;
        // The pending shots are counted at the click, so the flow starts from the number as it
        // stands then.
        case MenuAction::kFinishReview: StartFinishReview(PendingShotCount()); break;
        case MenuAction::kUndoDrawings:
            // Undo tries to take back the last send first, and only when that answers false does
            // it undo drawings on screen. One click therefore never does both. Redo has no such
            // first step and goes straight to the drawings.
            if (!UndoLastSend()) UndoDrawingsOnScreen(loop.state);
            break;
        case MenuAction::kRedoDrawings: RedoDrawingsOnScreen(loop.state); break;
        case MenuAction::kExportFramesMovie: OpenExportWindow(); break;
        // The three note exports differ only in the format they pass, so a further format needs a
        // case here and a value in NotesFileFormat.
        case MenuAction::kExportNotesPdf: AskNotesFileExport(NotesFileFormat::Pdf, loop.state.current_frame); break;
        case MenuAction::kExportNotesCsv: AskNotesFileExport(NotesFileFormat::Csv, loop.state.current_frame); break;
        case MenuAction::kExportNotesHtml: AskNotesFileExport(NotesFileFormat::Html, loop.state.current_frame); break;
        default:
            // The layout code answers true when the choice was its own, and the file choices are
            // tried only after a false. A new file action therefore needs a case in
            // CarryOutFileChoice alone; an action known to none of the three ends there without
            // effect.
            if (!CarryOutWindowLayoutChoice(loop.state, choice)) CarryOutFileChoice(loop, choice);
            break;
    }
}

}  // namespace

void CarryOutMenuChoice(PlayerLoop& loop, const MenuChoice& choice) { CarryOutChoice(loop, loop.chrome, choice); }
