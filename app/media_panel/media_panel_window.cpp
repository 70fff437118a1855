#include "app/steps/steps_send.h"
#include "ui/layout/window_order.h"
#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/player_media_panel.h"
#include "app/session/state/session_state.h"
#include "app/thumbnails/shown_card_rows.h"
#include "app/media_panel/media_panel_ram_fit.h"
#include "app/tracker/tracker_wiring.h"
#include "app/panel_chrome/panel_window_frame.h"

#include "ui/layout/dock_space.h"
#include "ui/essential/essential_docked_panel.h"
#include "playlist/row_picks.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/panel_chrome/chrome_commands.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/compare_selection.h"
#include "app/windows/export_windows.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/clip_switch/media_switch.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/media_panel/playlist_layout_trace.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/media_panel/playlist_search_decoration.h"
#include "ui/media_panel/playlist_tab_styles.h"
#include "app/windows/finish_review_flow.h"
#include "app/media_panel/playlist_with_images.h"
#include "app/media_panel/window_drop.h"
#include "app/session/chat/session_chat_view.h"
#include "app/loop/state/loop_rules.h"
#include "foundation/debug_log.h"
#include "playback/panels/player_context.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/layout/panel_menu.h"
#include "ui/layout/panel_titles.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/clear_rows.h"
#include "playlist/current_playlist_file.h"
#include "playlist/delete_rows.h"
#include "playlist/move_playlist_row.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "playback/transport/loop_settings.h"
#include "review/reports/row_decision.h"
#include "settings/preference_store.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/media_panel/media_session_content.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/media_panel/relink_window.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/pointer_helpers.h"

namespace {

void SaveSettingsNow(PlayerLoop& loop) { SaveSessionConfig(loop.state.current_frame); }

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
    hooks.start_playing = [&loop] {
        loop.state.reverse = false;
        loop.state.playing = true;
        KeepCommandedPlayingThroughSwitch(loop.state, loop.media, true);
    };
    hooks.drop_folder = [&loop](const std::string& folder) { DropFolderWithoutWindow(loop, folder); };
    hooks.current_playlist_file = CurrentPlaylistFile;
    hooks.save_playlist = [](const std::string& path) { return Playlist().SaveToFile(path); };
    hooks.show_notice = ShowPlaylistNotice;
    hooks.export_with_images = [](const std::string& folder, const std::function<void(int32_t)>& report) {
        ExportPlaylistWithImagesTo(folder, report);
    };
    hooks.post_notes_status = [](const std::string& text, int32_t level) {
        WriteDebugLog(std::string(level > 0 ? "[Notes] warning: " : "[Notes] ") + text);
        ShowPlaylistNotice(text);
    };
    return hooks;
}

void ConnectRowOrderAndRemoval(PlayerLoop& loop) {
    const auto drop_active_item = DropImGuiActiveItem;
    SetRowOrderHooks(RowOrderHooks{drop_active_item});
    DeleteRowsHooks removal;
    removal.drop_active_item = drop_active_item;
    removal.load_row = RowLoader(loop, false);
    removal.clear_playlist = ClearPlaylistAction;
    SetDeleteRowsHooks(std::move(removal));
    RowPickHooks picks;
    picks.following_driver = [&loop] { return SeatFollowsDriver(loop.session); };
    picks.share_row_decision = [](int32_t row) { ShareRowDecision(Playlist(), row); };
    SetRowPickHooks(std::move(picks));
}

void ConnectRowHooks(PlayerLoop& loop, MediaPanelWindowState& panel) {
    // A decision set in the panel is this seat's own from then on.
    panel.row_hooks = PlaylistRowInteractionHooksForPlaylist([](int32_t row) { ShareRowDecision(Playlist(), row); });
    panel.row_hooks.load_row = [&loop, &panel](int32_t row) {
        panel.after_rows.push_back([&loop, row] { LoadPlaylistItem(loop, row, false); });
    };
    panel.row_hooks.move_row = [&panel](int32_t source, int32_t position) {
        panel.after_rows.push_back([source, position] { MovePlaylistRow(source, position); });
    };
    panel.row_hooks.tracker_site_of_row = [&loop](int32_t row) { return TrackerStatusSiteOfRow(loop.session, row); };
    panel.row_hooks.run_row_menu = [&panel](int32_t row) {
        std::function<void()> choice;
        RunPlaylistRowMenu(row, Playlist(), panel.menu_hooks, panel.menu_record, ImGui::GetFrameCount(), &choice);
        if (choice) panel.after_rows.push_back(std::move(choice));
    };

    panel.menu_hooks = PlaylistRowMenuHooksForPlaylist();
    panel.menu_hooks.export_clip = OpenExportWindowForClip;
    panel.menu_hooks.draw_step_submenu = [](const std::vector<int32_t>& rows) {
        DrawSendToStepMenu(rows, &Playlist());
    };
    panel.menu_hooks.export_playlist = OpenExportWindowForPlaylist;
    panel.menu_hooks.compare_as_b = [&loop](int32_t row, const std::string& how) {
        std::string refusal;
        if (!loop.owner.ram_cache || CompareRowAsB(loop.state, *loop.owner.ram_cache, row, how, &refusal)) return;
        ShowPlaylistNotice(refusal);
    };
    // The rows a Compare Selection would step through, and the selection itself.
    panel.menu_hooks.compare_selection_rows = [](const std::vector<int32_t>&) {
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
        panel.open_folders.pending = folders;
    };
    panel.menu_hooks.request_delete_shots = [&panel](int32_t count) { panel.delete_shots.requested = count; };
    panel.menu_hooks.clear_playlist = ClearPlaylistAction;
    panel.menu_hooks.delete_hooks = CurrentDeleteRowsHooks();
}

PlaylistRowInteractionArgs InteractionArgs(const PlaylistRowDrawnArgs& drawn, ImVec2 min, ImVec2 max,
                                           const MediaPanelRowsFacts& facts) {
    const PlaylistItem& row = Playlist().rows()[static_cast<size_t>(drawn.row)];
    PlaylistRowInteractionArgs args;
    args.row = drawn.row;
    args.rect = ItemRect{min.x, min.y, max.x, max.y, true};
    args.display_name = row.display_name;
    args.decision = row.status;
    args.current_row = CurrentRowIndex();
    args.all_rows_shown = facts.every_row_shown;
    args.search_text = facts.search_text;
    args.status_filter = facts.status_filter;
    return args;
}

void DrawRowsLocked(MediaPanelWindowState& panel, const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
    PlaylistManager& playlist = Playlist();
    // The threads filling rows (probes, thumbnails) hold the lock; the list
    // reads the rows in place for the whole draw.
    std::lock_guard<std::recursive_mutex> rows(playlist.RowMutex);
    panel.rows_facts = facts;
    PlaylistRowsModel model;
    model.rows = &playlist.rows();
    model.current_row = CurrentRowIndex();
    model.search_lower = facts.search_text;
    model.status_filter = facts.status_filter;
    model.classic = !facts.skinned;
    model.scale = panel.hooks.scale;
    model.font_size = ImGui::GetFontSize();
    model.active_row = panel.row_state.active_row;
    model.popup_row = panel.row_state.popup_row;
    model.playhead = panel.playhead;
    model.current_clip_frames = panel.clip_frames;
    model.previous_rows = &layout.previous_rows;
    model.previous_kept = &layout.previous_rows_kept;
    ReadRamFitWith([&model](const RamFitPublished& fit) { model.available_ram = fit.plan.budget; });

    PlaylistRowsHooks hooks;
    hooks.is_row_picked = panel.row_hooks.is_row_picked;
    hooks.ram_fit_of = RowRamFitFactsOf;
    hooks.draw_decision_pill = [](int32_t decision, bool hovered, ImVec2 min, ImVec2 max, float font_size,
                                  float scale) {
        DrawDecisionPill(ImGui::GetWindowDrawList(), min, max, decision, hovered, nullptr, font_size, scale);
    };
    // A row card scrubbed to a frame not made yet asks the strip maker for it,
    // and asks again for one the maker dropped unread.
    for (const auto& [path, frame] : TakeDroppedRowFrameAsks()) ForgetRowFrameAsk(path, frame);
    hooks.push_strip_thumbnail = [](TimelineThumbnailRequest&& request) {
        return AskRowFrameThumbnail(request.row_index, request.path, request.frame, request.movie != 0);
    };
    hooks.interact_row = [&panel](const PlaylistRowDrawnArgs& drawn) {
        PlaylistRowInteractionArgs args = InteractionArgs(drawn, drawn.row_min, drawn.row_max, panel.rows_facts);
        RunPlaylistRowInteraction(args, panel.row_hooks, panel.row_state);
    };
    hooks.interact_pill = [&panel](const PlaylistRowDrawnArgs& drawn) {
        PlaylistRowInteractionArgs args = InteractionArgs(drawn, drawn.pill_min, drawn.pill_max, panel.rows_facts);
        RunRowStatusPill(args, panel.row_hooks, panel.row_state);
    };
    BeginPlaylistRowFrame(panel.row_state);
    PlaylistRowsOutput drawn = DrawPlaylistRows(model, hooks);
    EndPlaylistRowFrame(panel.row_state);
    for (const int32_t row : drawn.drawn_rows) NoteCardRowShown(row);
    SetPlaylistPanelRows(layout, std::move(drawn.rows), drawn.same_as_previous);
    layout.rows_kept = std::move(drawn.kept);
}

void DrawRows(MediaPanelWindowState& panel, const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
    DrawRowsLocked(panel, facts, layout);
    std::vector<std::function<void()>> asked;
    asked.swap(panel.after_rows);
    for (const std::function<void()>& step : asked) step();
}

void ConnectPanelHooks(PlayerLoop& loop, MediaPanelWindowState& panel) {
    MediaPanelHooks& hooks = panel.hooks;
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
    hooks.add_menu.import_shot_list = hooks.import_shot_list;
    hooks.add_menu.open_relink_window = OpenRelinkWindow;
    hooks.add_menu.save_session_config = [&loop] { SaveSettingsNow(loop); };
    hooks.add_menu.clear_playlist = hooks.clear_playlist;

    hooks.draw_rows = [&panel](const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
        DrawRows(panel, facts, layout);
    };
    hooks.handle_delete_key = [&panel](bool text_field_has_keyboard) {
        HandlePlaylistDeleteKey(text_field_has_keyboard, false, panel.delete_shots);
    };
    hooks.draw_search_clear_button = [](const char* id, char* text, size_t, float scale, const SessionUiRect& field) {
        return DrawColorDotItem(id, text, scale, ImVec2(field.x0, field.y0), ImVec2(field.x1, field.y1));
    };
    hooks.apply_summary_bar_click = DecideRows;
    hooks.filter_chip_widths = [](float scale) {
        const std::array<float, 4> widths = DecisionFilterChipWidths(scale);
        return std::vector<float>(widths.begin(), widths.end());
    };
    hooks.shown_count_width = ShownCountWidth;
    hooks.draw_filter_chips = DrawDecisionFilterChips;
    hooks.push_search_field_style = PushSearchFieldStyle;
    hooks.draw_search_decoration = DrawSearchFieldDecoration;
    hooks.draw_drop_zone = DrawPlaylistDropZone;
    ConnectMediaPanelRamFit(hooks, loop.owner, loop.state);
}

void RunPanelQuestions(MediaPanelWindowState& panel, float scale) {
    RunOpenMediaQuestion(panel.dialogs, scale);
    panel.open_folders_last = RunOpenFoldersConfirm(panel.open_folders, scale, panel.menu_hooks.open_folder);
    RunDeleteShotsConfirm(panel.delete_shots, scale, [] { DeletePickedRows(); });
}

}  // namespace

void ConnectMediaPanelWindow(PlayerLoop& loop) {
    MediaPanelWindowState& panel = loop.media_panel.window;
    panel.dialogs.hooks = DialogHooks(loop);
    panel.dialogs.pending_drop = &loop.state.drop.pending;
    panel.dialogs.open_question = &panel.open_question;
    ConnectRowOrderAndRemoval(loop);
    ConnectRowHooks(loop, panel);
    ConnectPanelHooks(loop, panel);
    ConnectFinishReview(loop, panel.dialogs);
}

nlohmann::json PlaylistUiReport(const PlayerLoop& loop) {
    const MediaPanelWindowState& panel = loop.media_panel.window;
    const PlaylistTabState& tab = PlaylistTab();
    PlaylistTraceInputs in;
    in.skinned = ActiveThemeId() != 0;
    in.filter = tab.status_filter;
    in.shown = tab.shown.load(std::memory_order_acquire);
    in.total = tab.total.load(std::memory_order_acquire);
    in.drag_allowed = in.shown >= in.total;
    in.continuous = panel.hooks.continuous_playback && panel.hooks.continuous_playback();
    in.auto_detect = panel.hooks.auto_detect_sequence && panel.hooks.auto_detect_sequence();
    // With nothing picked there is no row to find, and no copy of every row's path to make.
    if (!PlaylistPickState().picked_paths().empty()) {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        in.picked = PlaylistPickState().Picks(CopyRowPaths(Playlist())).rows;
    }
    in.remove_confirm = panel.delete_shots.last;
    in.remove_shots = panel.delete_shots.shown;
    in.open_confirm = panel.open_folders_last;
    in.open_folders = static_cast<int32_t>(panel.open_folders.shown.size());
    nlohmann::json out = nlohmann::json::object();
    PlaylistLayoutTrace(out, in);
    return out;
}

const std::string& PlaylistUiViewsText() { return PlaylistViewsText(PlaylistPanelLayouts(), ImGui::GetFrameCount()); }

namespace {

// What the current row's card follows, read before the rows are drawn.
void NoteRowsPlayhead(PlayerLoop& loop) {
    loop.media_panel.window.playhead = loop.state.current_frame;
    loop.media_panel.window.clip_frames = loop.facts.frame_count_a;
}

// The scale and the faces follow the interface: a theme change rebuilds the
// font atlas, and with it every face, so they are taken each frame.
void TakeInterfaceLook(MediaPanelHooks& hooks, const MainLoopState& state) {
    hooks.scale = state.ui_scale;
    hooks.title_font = LockupFont600();
    hooks.small_font = UiFontPlain();
}

}  // namespace

void DrawMediaPanelCopyContent(PlayerLoop& loop) {
    TakeInterfaceLook(loop.media_panel.window.hooks, loop.state);
    NoteRowsPlayhead(loop);
    PlayerContext context = TickPlayerContext(loop);
    DrawMediaSessionContent(context, loop.media_panel.window.hooks);
}

void DrawMediaPanelWindow(PlayerLoop& loop, float column_width, float bottom_strip_height, float reveal) {
    MediaPanelWindowState& panel = loop.media_panel.window;
    TakeInterfaceLook(panel.hooks, loop.state);
    NoteRowsPlayhead(loop);
    // The header's Save button presses the command; its keys do the same.
    if (SavePlaylistCommandFired()) SavePlaylistNowOrChoose(panel.dialogs, nullptr, false, nullptr);
    if (column_width > 0.0f && reveal > 0.0f) {
        const ImGuiViewport* main = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x - std::round((1.0f - reveal) * column_width), main->WorkPos.y));
        ImGui::SetNextWindowSize(ImVec2(column_width, std::max(main->WorkSize.y - bottom_strip_height, 1.0f)));
        constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                            ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_NoBringToFrontOnFocus;
        const bool enlarged = PreparePanelWindow(PanelKind::MediaSession);
        const bool padded = EssentialPanelPadding();
        PushLibraryTitleHidden();
        const bool shown = ImGui::Begin("Media & Session", nullptr, kFlags);
        PopLibraryTitleHidden();
        if (padded) ImGui::PopStyleVar();
        DrawTitleBesideButtons(kPanelMenuSlot);
        // Sliding over the viewer, the panel goes above it.
        if (reveal < 1.0f || enlarged || PanelsAutoHideActive()) BringPanelOverViewer(ImGui::GetCurrentWindow());
        if (DrawPanelPinButton(kPanelMedia, loop.state.current_frame))
            OpenPanelCopyOf(loop.state.ui_scale, PanelKind::MediaSession);
        if (shown) {
            PlayerContext context = TickPlayerContext(loop);
            if (!DrawEssentialDockedPanel(0, context)) DrawMediaSessionContent(context, panel.hooks);
        }
        if (RunPanelMenu(loop.state.ui_scale, PanelKind::MediaSession))
            ChooseMediaPanelClosed(loop.chrome.panels, true, PanelsAutoHideActive());
        ImGui::End();
    }
    RunPanelQuestions(panel, loop.state.ui_scale);
}
