// The media panel joined to the player and to the features its rows and
// menus reach: the row switch, the file dialogs, Compare as B, Send to step,
// the tracker's status pill, the exports, Finish Review, the session's chat
// and the Smart RAM-Fit card.
#include "app/loop/wiring/media_panel_wiring.h"

#include <string>
#include <vector>

#include <imgui.h>

#include "app/clip_switch/media_switch.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/compare_selection.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/loop_rules.h"
#include "app/media_panel/media_panel_ram_fit.h"
#include "app/media_panel/player_media_panel.h"
#include "app/media_panel/playlist_with_images.h"
#include "app/media_panel/window_drop.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/session/chat/session_chat_view.h"
#include "app/steps/steps_send.h"
#include "app/tracker/tracker_wiring.h"
#include "app/windows/export_windows.h"
#include "app/windows/finish_review_flow.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/transport/loop_settings.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/clear_rows.h"
#include "playlist/current_playlist_file.h"
#include "playlist/delete_rows.h"
#include "playlist/move_playlist_row.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"
#include "playlist/row_picks.h"
#include "review/reports/row_decision.h"
#include "settings/preference_store.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/media_panel/playlist_search_decoration.h"
#include "ui/media_panel/playlist_tab_styles.h"
#include "ui/media_panel/relink_window.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/pointer_helpers.h"

MediaPanelPlayer MediaPanelPlayerOf(PlayerLoop& loop) {
    return MediaPanelPlayer{loop.state,           loop.session,           loop.window,          loop.media_panel,
                            loop.owner.ram_cache, RowLoader(loop, false), RowLoader(loop, true)};
}

MediaPanelFrame MediaPanelFrameOf(PlayerLoop& loop) {
    return MediaPanelFrame{loop.media_panel.window, loop.state, loop.facts, loop.chrome.panels,
                           TickPlayerContext(loop)};
}

namespace {

// The playhead's frame is the only value handed over, so a setting must be stored before this is
// called.
void SaveSettingsNow(PlayerLoop& loop) { SaveSessionConfig(loop.state.current_frame); }

// The dialogs reach the playlist and the player through these callbacks. Some hold the loop by
// reference, so the loop must outlive the record returned here.
MediaDialogHooks DialogHooks(PlayerLoop& loop) {
    MediaDialogHooks hooks;
    hooks.playlist_empty = [] { return Playlist().empty(); };
    hooks.rows_hold_review_work = [] { return AnyRowHoldsReviewWork(Playlist()); };
    hooks.is_supported_media = IsSupportedMediaFile;
    hooks.add_recent_media = AddRecentMedia;
    hooks.add_recent_playlist = AddRecentPlaylist;
    hooks.add_media = [](const std::string& path) { AddMediaProbedInBackground(path); };
    hooks.clear_playlist = ClearPlaylistAction;
    hooks.load_row = RowLoader(loop, false);
    // Reverse is cleared first, so the opened clip plays forward even when the one before it ran
    // backwards. The play command is then handed to the clip switch too, so that a switch still
    // under way does not lose it.
    hooks.start_playing = [&loop] {
        loop.state.reverse = false;
        loop.state.playing = true;
        KeepCommandedPlayingThroughSwitch(loop.state, loop.media, true);
    };
    // The panel's player is built when the drop happens and not when the hook is set, so it
    // reflects the loop at that moment.
    hooks.drop_folder = [&loop](const std::string& folder) {
        DropFolderWithoutWindow(MediaPanelPlayerOf(loop), folder);
    };
    hooks.current_playlist_file = CurrentPlaylistFile;
    hooks.save_playlist = [](const std::string& path) { return Playlist().SaveToFile(path); };
    hooks.show_notice = ShowPlaylistNotice;
    hooks.export_with_images = [](const std::string& folder, const std::function<void(int32_t)>& report) {
        ExportPlaylistWithImagesTo(folder, report);
    };
    // The level decides only how the log words it; the notice shows the bare text either way.
    // Level 1 with "disk full" logs "[Notes] warning: disk full", level 0 logs "[Notes] disk
    // full", and both show "disk full" in the panel.
    hooks.post_notes_status = [](const std::string& text, int32_t level) {
        if (level > 0) {
            WriteWarningLog("[Notes] warning: " + text);
        } else {
            WriteInfoLog("[Notes] " + text);
        }
        ShowPlaylistNotice(text);
    };
    return hooks;
}

// The playlist's own code moves, removes and picks rows; it reaches the interface and the loop
// through the three sets of hooks installed here.
void ConnectRowOrderAndRemoval(PlayerLoop& loop) {
    // One function serves both moves and removals, so the interface lets go of its active item in
    // either case.
    const auto drop_active_item = DropImGuiActiveItem;
    SetRowOrderHooks(RowOrderHooks{drop_active_item});
    DeleteRowsHooks removal;
    removal.drop_active_item = drop_active_item;
    removal.load_row = RowLoader(loop, false);
    removal.clear_playlist = ClearPlaylistAction;
    SetDeleteRowsHooks(std::move(removal));
    RowPickHooks picks;
    // Asked anew at each call, since who drives the session can change after start-up.
    picks.following_driver = [&loop] { return SeatFollowsDriver(loop.session); };
    picks.share_row_decision = [](int32_t row) { ShareRowDecision(Playlist(), row); };
    SetRowPickHooks(std::move(picks));
}

// Actions that change the playlist or the shown clip are not run while the rows are being drawn:
// they are pushed to after_rows and wait there until the drawing is over.
void ConnectRowHooks(PlayerLoop& loop, MediaPanelWindowState& panel) {
    // A decision set in the panel is this seat's own from then on.
    panel.row_hooks = PlaylistRowInteractionHooksForPlaylist([](int32_t row) { ShareRowDecision(Playlist(), row); });
    // The row is captured by value, because the parameter is gone by the time the queued load
    // runs.
    panel.row_hooks.load_row = [&loop, &panel](int32_t row) {
        panel.after_rows.push_back([&loop, row] { LoadPlaylistItem(loop, row, false); });
    };
    // Moving row 5 up to position 2 at once would shift the rows between them while the drawing
    // still counts by the old numbers, so the move waits in the queue.
    panel.row_hooks.move_row = [&panel](int32_t source, int32_t position) {
        panel.after_rows.push_back([source, position] { MovePlaylistRow(source, position); });
    };
    panel.row_hooks.tracker_site_of_row = [&loop](int32_t row) { return TrackerStatusSiteOfRow(loop.session, row); };
    // The menu stores the chosen entry in the function instead of running it. An empty function
    // means nothing was chosen this frame, and nothing is queued.
    panel.row_hooks.run_row_menu = [&panel](int32_t row) {
        std::function<void()> choice;
        RunPlaylistRowMenu(row, Playlist(), panel.menu_hooks, panel.menu_record, ImGui::GetFrameCount(), &choice);
        if (choice) panel.after_rows.push_back(std::move(choice));
    };

    // This replaces the whole record, so it has to come before the single hooks below; placed
    // after them it would wipe them out.
    panel.menu_hooks = PlaylistRowMenuHooksForPlaylist();
    panel.menu_hooks.export_clip = OpenExportWindowForClip;
    panel.menu_hooks.draw_step_submenu = [](const std::vector<int32_t>& rows) {
        DrawSendToStepMenu(rows, &Playlist());
    };
    panel.menu_hooks.export_playlist = OpenExportWindowForPlaylist;
    panel.menu_hooks.compare_as_b = [&loop](int32_t row, const std::string& how) {
        std::string refusal;
        // With no RAM cache the ask ends without a notice, as it does when the comparison
        // succeeds. Only a refused comparison goes on to show its reason.
        if (!loop.owner.ram_cache || CompareRowAsB(loop.state, *loop.owner.ram_cache, row, how, &refusal)) return;
        ShowPlaylistNotice(refusal);
    };
    // The rows a Compare Selection would step through, and the selection itself.
    panel.menu_hooks.compare_selection_rows = [](const std::vector<int32_t>&) {
        // The rows handed in are not used: the count comes from the picked paths as they stand
        // when the menu asks.
        return static_cast<int32_t>(CompareSelectionRows(PlaylistPickState().picked_paths()).size());
    };
    panel.menu_hooks.compare_selection = [&loop] {
        if (loop.owner.ram_cache) CompareSelection(loop.state, *loop.owner.ram_cache);
    };
    panel.menu_hooks.share_row_decision = [](int32_t row) { ShareRowDecision(Playlist(), row); };
    panel.menu_hooks.start_playlist_file_dialog = [&panel](int32_t kind) {
        StartPlaylistFileDialog(panel.dialogs, kind);
    };
    panel.menu_hooks.ask_open_folders = [&panel](const std::vector<std::string>& folders) {
        // A new list replaces one still waiting and is not added to it: asking for folders A and B
        // and then for C leaves only C.
        panel.open_folders.pending = folders;
    };
    // This only notes how many rows are to go; no row is deleted here, and a later request
    // overwrites the count.
    panel.menu_hooks.request_delete_shots = [&panel](int32_t count) { panel.delete_shots.requested = count; };
    panel.menu_hooks.clear_playlist = ClearPlaylistAction;
    // Reads the hooks that ConnectRowOrderAndRemoval installs, which therefore has to run first;
    // otherwise the menu would get whatever was set before.
    panel.menu_hooks.delete_hooks = CurrentDeleteRowsHooks();
}

// The getters read their setting at each call and keep no copy, so the panel follows a change made
// elsewhere. The setters store the value first and save afterwards.
void ConnectPanelHooks(PlayerLoop& loop, MediaPanelWindowState& panel) {
    MediaPanelHooks& hooks = panel.hooks;
    // A pointer to the shared playlist, the same one the add menu gets below, so both see its rows
    // as they change.
    hooks.playlist = &Playlist();
    hooks.draw_chat_host = [&loop] { session_ui::DrawChatHost(loop.session, loop.state.ui_scale); };
    hooks.auto_detect_sequence = [] { return Preferences().auto_detect_sequence.Load(); };
    hooks.set_auto_detect_sequence = [&loop](bool on) {
        Preferences().auto_detect_sequence.Store(on);
        SaveSettingsNow(loop);
    };
    hooks.continuous_playback = [] { return PlaybackLoopSettings().continuous_playback; };
    hooks.set_continuous_playback = [&loop](bool on) {
        PlaybackLoopSettings().continuous_playback = on;
        SaveSettingsNow(loop);
    };
    hooks.start_add_files_dialog = [&panel] { StartAddMediaDialog(panel.dialogs); };
    hooks.start_add_folder_dialog = [&panel] { StartAddFolderDialog(panel.dialogs); };
    hooks.start_open_and_play_dialog = [&panel] { StartOpenAndPlayDialog(panel.dialogs); };
    hooks.import_shot_list = [&panel] { ImportShotListDialog(panel.dialogs); };
    hooks.save_playlist_choosing = [&panel] { SavePlaylistNowOrChoose(panel.dialogs, nullptr, true, nullptr); };
    hooks.save_playlist_as = [&panel] { SavePlaylistAsDialog(panel.dialogs); };
    hooks.clear_playlist = ClearPlaylistAction;
    hooks.current_playlist_path = CurrentPlaylistFile;

    hooks.add_menu.playlist = &Playlist();
    hooks.add_menu.start_file_dialog = [&panel](int kind) { StartPlaylistFileDialog(panel.dialogs, kind); };
    // This hook and clear_playlist below are copied from the ones assigned above and must stay
    // after them; copied earlier, they would be empty.
    hooks.add_menu.import_shot_list = hooks.import_shot_list;
    hooks.add_menu.open_relink_window = OpenRelinkWindow;
    hooks.add_menu.save_session_config = [&loop] { SaveSettingsNow(loop); };
    hooks.add_menu.clear_playlist = hooks.clear_playlist;

    hooks.draw_rows = [&panel](const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
        DrawMediaPanelRows(panel, facts, layout);
    };
    // Whether a text field has the keyboard is passed on, so that Delete pressed while typing can
    // be told from Delete meant for the rows. The request lands in the same delete_shots record
    // the row menu fills.
    hooks.handle_delete_key = [&panel](bool text_field_has_keyboard) {
        HandlePlaylistDeleteKey(text_field_has_keyboard, false, panel.delete_shots);
    };
    // The buffer's size is left unnamed as it is not needed. The field's rectangle becomes two
    // corners: x0 10, y0 4, x1 210, y1 28 give (10, 4) and (210, 28).
    hooks.draw_search_clear_button = [](const char* id, char* text, size_t, float scale, const SessionUiRect& field) {
        return DrawColorDotItem(id, text, scale, ImVec2(field.x0, field.y0), ImVec2(field.x1, field.y1));
    };
    hooks.apply_summary_bar_click = DecideRows;
    // The four widths are worked out for the scale of each call and copied into the vector the
    // hook has to return.
    hooks.filter_chip_widths = [](float scale) {
        const std::array<float, 4> widths = DecisionFilterChipWidths(scale);
        return std::vector<float>(widths.begin(), widths.end());
    };
    hooks.shown_count_width = ShownCountWidth;
    hooks.draw_filter_chips = DrawDecisionFilterChips;
    hooks.push_search_field_style = PushSearchFieldStyle;
    hooks.draw_search_decoration = DrawSearchFieldDecoration;
    hooks.draw_drop_zone = DrawPlaylistDropZone;
    ConnectMediaPanelRamFit(hooks, loop.owner.ram_cache, loop.state);
}

}  // namespace

// The hooks are filled inside the loop's own panel record and many keep its address, so the record
// must not be moved or replaced afterwards.
void ConnectMediaPanelWindow(PlayerLoop& loop) {
    MediaPanelWindowState& panel = loop.media_panel.window;
    panel.dialogs.hooks = DialogHooks(loop);
    // The dialogs get pointers to the waiting drop and the open question, so they work on the live
    // values and not on copies.
    panel.dialogs.pending_drop = &loop.state.drop.pending;
    panel.dialogs.open_question = &panel.open_question;
    ConnectRowOrderAndRemoval(loop);
    ConnectRowHooks(loop, panel);
    ConnectPanelHooks(loop, panel);
    ConnectFinishReview({loop.state, loop.session, loop.window, loop.owner.facts, loop.owner.ipc}, panel.dialogs);
}

// The drop callback is installed last: a drop leads straight into the panel, whose hooks have to
// be filled by then.
void ConnectMediaPanel(PlayerLoop& loop) {
    StartBackgroundProbesAsRowProbes();
    ConnectMediaPanelWindow(loop);
    InstallWindowDropCallback(loop.window, [&loop](std::vector<std::string> paths) {
        DropPathsOnWindow(MediaPanelPlayerOf(loop), paths, std::nullopt);
        // The wake is asked for after the paths are handed over, so the turn it brings about
        // already finds them.
        RequestMainLoopWake(WakeReason::Input);
    });
}
