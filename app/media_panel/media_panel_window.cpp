/*
 * Draws the "Media & Session" window and its playlist rows, and reports their state as JSON. Each
 * frame first takes the interface's scale and faces and the playhead, then draws the window's
 * content, and last the questions the panel asks. The row list is built from a model and a set of
 * hooks while the rows' lock is held; changes the hooks put off are kept in MediaPanelWindowState
 * and run after the lock is let go. That state also carries the row facts and the playhead, so
 * both must be written before the rows are drawn.
 */
#include "ui/layout/window_order.h"
#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/player_media_panel.h"
#include "app/thumbnails/shown_card_rows.h"
#include "app/media_panel/media_panel_ram_fit.h"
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
#include "app/panel_chrome/panel_pins.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "ui/media_panel/playlist_layout_trace.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/media_panel/playlist_tab_styles.h"
#include "app/media_panel/window_drop.h"
#include "app/shared_state/loop_rules.h"
#include "playback/panels/player_context.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/layout/panel_menu.h"
#include "ui/layout/panel_titles.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/clear_rows.h"
#include "playlist/delete_rows.h"
#include "playlist/playlist_manager.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "ui/media_panel/media_session_content.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/toolkit/pointer_helpers.h"

namespace {

// Reads the row in place, so the caller holds RowMutex and drawn.row is an index into the current
// rows. The corners passed in decide what takes the pointer: the whole card for one hook, the pill
// alone for the other.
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

// The lock is recursive, so a hook that takes RowMutex again on this thread during the draw does
// not deadlock.
void DrawRowsLocked(MediaPanelWindowState& panel, const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
    PlaylistManager& playlist = Playlist();
    // The threads filling rows (probes, thumbnails) hold the lock; the list
    // reads the rows in place for the whole draw.
    std::lock_guard<std::recursive_mutex> rows(playlist.RowMutex);
    // Stored before the draw because both interaction hooks build their arguments from this copy;
    // without it a click would be judged by the search and filter of an earlier frame.
    panel.rows_facts = facts;
    PlaylistRowsModel model;
    // A pointer to the live list, not a copy. Adding or removing a row during the draw would
    // change the list under the model, which is why such changes wait in after_rows.
    model.rows = &playlist.rows();
    model.current_row = CurrentRowIndex();
    model.search_lower = facts.search_text;
    model.status_filter = facts.status_filter;
    model.classic = !facts.skinned;
    model.scale = panel.hooks.scale;
    model.font_size = ImGui::GetFontSize();
    // Read before BeginPlaylistRowFrame, so the model shows the active and popup rows as they
    // stood when this draw began, not what the hooks make of them during it.
    model.active_row = panel.row_state.active_row;
    model.popup_row = panel.row_state.popup_row;
    model.playhead = panel.playhead;
    model.current_clip_frames = panel.clip_frames;
    // Both point into the layout, which takes its new rows only after DrawPlaylistRows has
    // returned.
    model.previous_rows = &layout.previous_rows;
    model.previous_kept = &layout.previous_rows_kept;
    // Only the budget is copied out, so nothing of the published fit is held once the callback
    // ends.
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
    // The interaction hooks borrow the panel by reference; that holds because the hooks object is
    // local and ends with this draw.
    hooks.interact_row = [&panel](const PlaylistRowDrawnArgs& drawn) {
        PlaylistRowInteractionArgs args = InteractionArgs(drawn, drawn.row_min, drawn.row_max, panel.rows_facts);
        RunPlaylistRowInteraction(args, panel.row_hooks, panel.row_state);
    };
    hooks.interact_pill = [&panel](const PlaylistRowDrawnArgs& drawn) {
        PlaylistRowInteractionArgs args = InteractionArgs(drawn, drawn.pill_min, drawn.pill_max, panel.rows_facts);
        RunRowStatusPill(args, panel.row_hooks, panel.row_state);
    };
    // The hooks pass row_state to their handlers during the draw, so the begin and end calls must
    // enclose DrawPlaylistRows.
    BeginPlaylistRowFrame(panel.row_state);
    PlaylistRowsOutput drawn = DrawPlaylistRows(model, hooks);
    EndPlaylistRowFrame(panel.row_state);
    for (const int32_t row : drawn.drawn_rows) NoteCardRowShown(row);
    SetPlaylistPanelRows(layout, std::move(drawn.rows), drawn.same_as_previous);
    layout.rows_kept = std::move(drawn.kept);
}

}  // namespace

// The lock ends with DrawRowsLocked, so the steps below run after it is released and may add, move
// or delete rows.
void DrawMediaPanelRows(MediaPanelWindowState& panel, const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
    DrawRowsLocked(panel, facts, layout);
    std::vector<std::function<void()>> asked;
    // Swapped out before running, since a step may queue another and growing the vector would
    // break the loop over it. If A and B are queued and A adds C, then A and B run now and C waits
    // for the next call.
    asked.swap(panel.after_rows);
    for (const std::function<void()>& step : asked) step();
}

namespace {

void RunPanelQuestions(MediaPanelWindowState& panel, float scale) {
    RunOpenMediaQuestion(panel.dialogs, scale);
    panel.open_folders_last = RunOpenFoldersConfirm(panel.open_folders, scale, panel.menu_hooks.open_folder);
    RunDeleteShotsConfirm(panel.delete_shots, scale, [] { DeletePickedRows(); });
}

}  // namespace

nlohmann::json PlaylistUiReport(const MediaPanelWindowState& panel) {
    const PlaylistTabState& tab = PlaylistTab();
    PlaylistTraceInputs in;
    in.skinned = ActiveThemeId() != 0;
    in.filter = tab.status_filter;
    in.shown = tab.shown.load(std::memory_order_acquire);
    in.total = tab.total.load(std::memory_order_acquire);
    // Dragging is allowed only when no row is hidden: 5 shown of 8 gives false, 8 of 8 gives true,
    // and so does an empty list with 0 of 0.
    in.drag_allowed = in.shown >= in.total;
    // Calling an empty std::function throws, so a hook that is not set is tested first and
    // reported as off.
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
void NoteRowsPlayhead(const MediaPanelFrame& frame) {
    frame.panel.playhead = frame.state.current_frame;
    frame.panel.clip_frames = frame.facts.frame_count_a;
}

// The scale and the faces follow the interface: a theme change rebuilds the
// font atlas, and with it every face, so they are taken each frame.
void TakeInterfaceLook(MediaPanelHooks& hooks, const MainLoopState& state) {
    hooks.scale = state.ui_scale;
    hooks.title_font = LockupFont600();
    hooks.small_font = UiFontPlain();
}

}  // namespace

// Opens no window of its own, so the caller must have begun one. The save command and the
// questions are left to DrawMediaPanelWindow, so a copy does not run them a second time.
void DrawMediaPanelCopyContent(const MediaPanelFrame& frame) {
    TakeInterfaceLook(frame.panel.hooks, frame.state);
    NoteRowsPlayhead(frame);
    PlayerContext context = frame.context;
    DrawMediaSessionContent(context, frame.panel.hooks);
}

// The save command and the questions stand outside the visibility test, so both still work while
// the panel is hidden.
void DrawMediaPanelWindow(const MediaPanelFrame& frame, float column_width, float bottom_strip_height, float reveal) {
    MediaPanelWindowState& panel = frame.panel;
    const MainLoopState& state = frame.state;
    TakeInterfaceLook(panel.hooks, state);
    NoteRowsPlayhead(frame);
    // The header's Save button presses the command; its keys do the same.
    if (SavePlaylistCommandFired()) SavePlaylistNowOrChoose(panel.dialogs, nullptr, false, nullptr);
    if (column_width > 0.0f && reveal > 0.0f) {
        const ImGuiViewport* main = ImGui::GetMainViewport();
        // Slides by the hidden share of the width, rounded to whole pixels: a width of 400 at
        // reveal 0.25 starts 300 left of the work area, and at reveal 1 exactly on its edge.
        ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x - std::round((1.0f - reveal) * column_width), main->WorkPos.y));
        // The floor of 1 matters because ImGui takes a size of 0 as a request to fit the content:
        // a work area 600 high with a strip of 640 gives 1, not -40.
        ImGui::SetNextWindowSize(ImVec2(column_width, std::max(main->WorkSize.y - bottom_strip_height, 1.0f)));
        constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                            ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_NoBringToFrontOnFocus;
        const bool enlarged = PreparePanelWindow(PanelKind::MediaSession);
        // True means a style variable was pushed, so it is popped only then, and right after
        // Begin, which keeps it from reaching the content.
        const bool padded = EssentialPanelPadding();
        PushLibraryTitleHidden();
        const bool shown = ImGui::Begin("Media & Session", nullptr, kFlags);
        PopLibraryTitleHidden();
        if (padded) ImGui::PopStyleVar();
        DrawTitleBesideButtons(kPanelMenuSlot);
        // Sliding over the viewer, the panel goes above it.
        if (reveal < 1.0f || enlarged || PanelsAutoHideActive()) BringPanelOverViewer(ImGui::GetCurrentWindow());
        if (DrawPanelPinButton(kPanelMedia, state.current_frame))
            OpenPanelCopyOf(state.ui_scale, PanelKind::MediaSession);
        // Begin returns false for a collapsed or fully clipped window, and the content is then
        // skipped; ImGui still needs the End below in either case.
        if (shown) {
            PlayerContext context = frame.context;
            // The essential panel is offered the space first; the regular content is drawn only
            // when it returns false.
            if (!DrawEssentialDockedPanel(0, context)) DrawMediaSessionContent(context, panel.hooks);
        }
        if (RunPanelMenu(state.ui_scale, PanelKind::MediaSession))
            ChooseMediaPanelClosed(frame.panels, true, PanelsAutoHideActive());
        ImGui::End();
    }
    // Runs after End, so the questions do not belong to the panel's window and outlast its
    // closing.
    RunPanelQuestions(panel, state.ui_scale);
}
