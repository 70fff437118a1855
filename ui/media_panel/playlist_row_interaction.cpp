/*
 * Runs the mouse handling of one playlist row: clicks, loading, drag reordering, the context menu
 * and the decision popup. For each drawn row RunPlaylistRowInteraction places an invisible button,
 * and the press, drag and drop steps read that button's state; effects go through the hooks, of
 * which an empty one is skipped. Calls belong between BeginPlaylistRowFrame and
 * EndPlaylistRowFrame, because the rows share one state object that also carries a press from
 * frame to frame. PlaylistRowInteractionHooksForPlaylist binds the hooks to the real playlist,
 * taking its row lock for direct reads and writes of rows.
 */
#include "ui/media_panel/playlist_row_interaction.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "playback/toolbar/toolbar_controls.h"
#include "playlist/move_playlist_row.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/row_picks.h"
#include "ui/shortcut_label.h"
#include "ui/theme_palette.h"

namespace {

constexpr int kDropLineSlot = 145;
// Drop positions are playlist indices next to the row under the pointer. With rows hidden, two
// neighbours on screen may be far apart in the playlist, so a drop between them would be
// ambiguous.
constexpr const char* kReorderNeedsAllRows =
    "Reordering needs every shot shown: clear the search and set the filter to All.";

bool IsPicked(PlaylistRowInteractionHooks& hooks, int32_t row) {
    return hooks.is_row_picked && hooks.is_row_picked(row);
}

// True when the press that just ended stayed within the drag threshold.
bool PressStayedPut() {
    const ImGuiIO& io = ImGui::GetIO();
    // Both sides are squared distances: with a threshold of 6, a press that strayed 5 pixels gives
    // 25 against 36 and is still a click. The distance is the furthest reached, so dragging away
    // and back does not count as staying put.
    return io.MouseDragMaxDistanceSqr[0] <= io.MouseDragThreshold * io.MouseDragThreshold;
}

// The row's own button is under the pointer, not only its rectangle: a
// control drawn over the row before it (the decision pill) keeps its presses.
bool RowButtonUnderPointer() { return ImGui::IsItemHovered() && ImGui::GetHoveredID() == ImGui::GetItemID(); }
// Splits a press into what happens at once and what waits for the release. An unpicked row takes
// its click on the press; a picked row waits, so that dragging it keeps the whole pick. Loading by
// a single click waits as well, so that a drag loads nothing.
void RunPressSteps(const PlaylistRowInteractionArgs& args, PlaylistRowInteractionHooks& hooks,
                   PlaylistRowInteractionState& state, PlaylistRowInteractionOutput& out) {
    const int32_t row = args.row;
    if (RowButtonUnderPointer() && ImGui::IsMouseDoubleClicked(0)) {
        out.double_clicked = true;
        if (hooks.load_row) {
            hooks.load_row(row);
            out.loaded = true;
        }
    }
    if (RowButtonUnderPointer() && ImGui::IsMouseClicked(0)) {
        out.clicked = true;
        const ImGuiIO& io = ImGui::GetIO();
        // With rows 2, 3 and 4 picked, a plain press on 3 changes nothing yet. Released in place,
        // it is applied as a click on 3; dragged, it is dropped and the three stay picked.
        if (IsPicked(hooks, row)) {
            // A picked row may be the start of a drag of the whole pick.
            state.pending_click_row = row;
            // The modifiers are taken at the press, so letting go of Ctrl or Shift before the
            // button does not change what the click means.
            state.pending_ctrl = io.KeyCtrl;
            state.pending_shift = io.KeyShift;
        } else if (hooks.apply_row_click) {
            hooks.apply_row_click(args, io.KeyCtrl, io.KeyShift);
        }
        // A press with Ctrl or Shift only alters the pick, and it also cancels a load still
        // pending.
        state.pending_load_row = !io.KeyCtrl && !io.KeyShift ? row : -1;
    }
    if (state.pending_click_row == row && ImGui::IsMouseReleased(0)) {
        if (PressStayedPut() && ImGui::IsItemHovered() && hooks.apply_row_click) {
            hooks.apply_row_click(args, state.pending_ctrl, state.pending_shift);
        }
        // Cleared whether or not the click was applied, so a press that became a drag cannot be
        // taken up by a later release.
        state.pending_click_row = -1;
    }
    if (state.pending_load_row == row && ImGui::IsMouseReleased(0)) {
        // The row that is already current is not loaded again by a single click; a double click
        // above loads it regardless.
        if (PressStayedPut() && ImGui::IsItemHovered() && row != args.current_row && hooks.load_row) {
            hooks.load_row(row);
            out.loaded = true;
        }
        state.pending_load_row = -1;
    }
}

void RunDragSource(const PlaylistRowInteractionArgs& args, PlaylistRowInteractionState& state,
                   PlaylistRowInteractionOutput& out) {
    if (!args.all_rows_shown) {
        if (ImGui::IsItemActive() && ImGui::IsMouseDragging(0)) ImGui::SetTooltip("%s", kReorderNeedsAllRows);
        return;
    }
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
        const int32_t row = args.row;
        // ImGui copies the payload, so pointing at a local is fine. RunDropTarget checks for this
        // same size.
        ImGui::SetDragDropPayload(kPlaylistRowDragPayload, &row, sizeof row);
        // Read by RunDropTarget through drag_pick, so the drag source has to run before the drop
        // target.
        state.frame_dragged_row = row;
        out.dragging = true;
        ImGui::Text("Move %s", args.display_name.c_str());
        ImGui::EndDragDropSource();
    }
}

void RunDropTarget(const PlaylistRowInteractionArgs& args, PlaylistRowInteractionHooks& hooks,
                   PlaylistRowInteractionState& state, PlaylistRowInteractionOutput& out) {
    if (ImGui::BeginDragDropTarget()) {
        const int32_t position =
            InsertPositionForPointer(args.row, ImGui::GetIO().MousePos.y, args.rect.min_y, args.rect.max_y);
        // Accepting before delivery returns the payload while the button is still held, which is
        // what lets the insert line follow the pointer. ImGui's own target outline is turned off
        // in its favour.
        const ImGuiPayload* payload =
            ImGui::AcceptDragDropPayload(kPlaylistRowDragPayload, ImGuiDragDropFlags_AcceptBeforeDelivery |
                                                                      ImGuiDragDropFlags_AcceptNoDrawDefaultRect);
        if (payload != nullptr && payload->DataSize == static_cast<int>(sizeof(int32_t))) {
            int32_t source = -1;
            std::memcpy(&source, payload->Data, sizeof source);
            // No line is shown where a drop would leave the order as it is.
            if (IsRowMoveEffective(source, position)) {
                // The line sits outside the row's rectangle by half of the item spacing plus 4: a
                // spacing of 4 puts it 4 pixels above the top or below the bottom.
                const float h = (ImGui::GetStyle().ItemSpacing.y + 4.0f) * 0.5f;
                const float y = position == args.row + 1 ? args.rect.max_y + h : args.rect.min_y - h;
                const ThemePalette& palette = CurrentThemePalette();
                const ImU32 colour = palette.packed != nullptr ? palette.packed[kDropLineSlot] : IM_COL32_WHITE;
                ImGui::GetWindowDrawList()->AddLine(ImVec2(args.rect.min_x, y), ImVec2(args.rect.max_x, y), colour,
                                                    1.0f);
                // True only on the frame of the release; until then the move stays unset and
                // nothing is reordered.
                if (payload->IsDelivery()) {
                    out.move_source = source;
                    out.move_position = position;
                }
            }
        }
        ImGui::EndDragDropTarget();
    }
    // Runs for each row drawn, with -1 while no drag source has been seen this frame and with the
    // same row again for the rows after it. The hook must accept both.
    if (hooks.drag_pick) hooks.drag_pick(state.frame_dragged_row);
    if (out.move_source >= 0 && hooks.move_row) hooks.move_row(out.move_source, out.move_position);
}

// Takes no lock; set_decision calls it after releasing the row mutex.
void MarkRowChanged(int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    ++changes.row_change_count;
    ++changes.change_count;
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
}

}  // namespace

// Only the per-frame fields are reset. The pending press fields must survive, since a press and
// its release usually fall in different frames.
void BeginPlaylistRowFrame(PlaylistRowInteractionState& state) {
    state.frame_active_row = -1;
    state.frame_popup_row = -1;
    state.frame_dragged_row = -1;
    state.frame_drew_rows = false;
}

// Publishes the finished frame's result, so active_row and popup_row hold steady while the next
// frame's rows are still being drawn.
void EndPlaylistRowFrame(PlaylistRowInteractionState& state) {
    state.active_row = state.frame_drew_rows ? state.frame_active_row : -1;
    state.popup_row = state.frame_drew_rows ? state.frame_popup_row : -1;
}

// The button and popup names are the same for every row, so the caller must give each row its own
// ImGui ID scope. The rectangle is in screen coordinates.
PlaylistRowInteractionOutput RunPlaylistRowInteraction(const PlaylistRowInteractionArgs& args,
                                                       PlaylistRowInteractionHooks& hooks,
                                                       PlaylistRowInteractionState& state) {
    PlaylistRowInteractionOutput out;
    state.frame_drew_rows = true;
    // ImGui does not accept an invisible button of zero size, so an empty rectangle still gets one
    // pixel each way.
    const ImVec2 size(std::max(1.0f, args.rect.max_x - args.rect.min_x),
                      std::max(1.0f, args.rect.max_y - args.rect.min_y));
    ImGui::SetCursorScreenPos(ImVec2(args.rect.min_x, args.rect.min_y));
    ImGui::InvisibleButton("##item", size);
    // Lets controls drawn later on top of the row, such as the pill, take the pointer from it.
    ImGui::SetItemAllowOverlap();
    if (ImGui::IsItemActive()) state.frame_active_row = args.row;

    // These steps ask ImGui about the last item, so no other item may be submitted between the
    // button and them.
    RunPressSteps(args, hooks, state, out);
    RunDragSource(args, state, out);
    RunDropTarget(args, hooks, state, out);

    // Last, so the popup's own items never stand in for the row's hit target above.
    if (ImGui::BeginPopupContextItem("PlaylistContext")) {
        state.frame_popup_row = args.row;
        out.menu_open = true;
        if (hooks.run_row_menu) hooks.run_row_menu(args.row);
        ImGui::EndPopup();
    }
    return out;
}

// Acts on the last item submitted, so the caller draws the pill immediately before this call, in
// the row's ID scope.
RowStatusPillOutput RunRowStatusPill(const PlaylistRowInteractionArgs& args, PlaylistRowInteractionHooks& hooks,
                                     PlaylistRowInteractionState& state) {
    RowStatusPillOutput out;
    if (ImGui::IsItemClicked(0)) ImGui::OpenPopup("StatusPopup");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", DecisionName(args.decision));
    if (!ImGui::BeginPopup("StatusPopup")) return out;
    out.popup_open = true;
    state.frame_popup_row = args.row;
    // Tracker statuses take the place of the three plain decisions when the row has any.
    if (!DrawTrackerStatusPill(args.row, false, hooks)) {
        for (int32_t decision = 0; decision <= 2; ++decision) {
            // Selectable comes first in the condition because it also draws the entry; testing the
            // decision first would hide the current one. Choosing the current decision does
            // nothing.
            if (ImGui::Selectable(DecisionName(decision), args.decision == decision) && decision != args.decision) {
                if (hooks.set_decision) hooks.set_decision(args.row, decision);
            }
        }
    }
    ImGui::EndPopup();
    return out;
}

// False means nothing was drawn, so the caller can offer its own entries; true does not mean that
// a status was chosen. With as_menu the statuses are menu items, otherwise selectables.
bool DrawTrackerStatusPill(int32_t row, bool as_menu, PlaylistRowInteractionHooks& hooks) {
    if (row < 0 || !hooks.tracker_site_of_row) return false;
    const std::optional<TrackerStatusSite> site = hooks.tracker_site_of_row(row);
    if (!site || site->statuses.empty()) return false;

    const RowTrackerStatus stored = hooks.row_tracker_status ? hooks.row_tracker_status(row) : RowTrackerStatus{};
    // A code chosen under another decision no longer describes the row.
    const std::string status_text = stored.decision == stored.code_decision ? stored.code : std::string();
    const int32_t selected = SelectedTrackerStatus(site->statuses, status_text, stored.decision);

    for (size_t i = 0; i < site->statuses.size(); ++i) {
        const TrackerStatusChoice& status = site->statuses[i];
        const std::string shortcut =
            status.mapped ? ShortcutLabelForCommand(MarkThenNextCommandOf(status.kind)) : std::string();
        const std::string label = TrackerStatusLabel(status, shortcut, i);
        const bool is_selected = static_cast<int32_t>(i) == selected;
        const bool chosen = as_menu ? ImGui::MenuItem(label.c_str(), nullptr, is_selected)
                                    : ImGui::Selectable(label.c_str(), is_selected);
        if (!chosen) continue;
        // A status without a code stores -1, which matches no decision, so the row is later
        // highlighted by its decision alone.
        const int32_t code_decision = status.code.empty() ? -1 : status.kind;
        const bool changed = TrackerStatusChoiceChanges(stored, status);
        // The hook is called even when nothing changes and is told so, leaving it to decide what
        // to mark or share.
        if (hooks.apply_tracker_status)
            hooks.apply_tracker_status(row, status.kind, status.code, code_decision, changed);
    }
    return true;
}

// For a row from y 100 to 140, a pointer at 130 gives the slot after it and one at 110 the slot
// before. The exact middle, 120, counts as before.
int32_t InsertPositionForPointer(int32_t row, float pointer_y, float row_top, float row_bottom) {
    return pointer_y > (row_top + row_bottom) * 0.5f ? row + 1 : row;
}

// Positions are counted with the source still in place, so row 3 stays put for both 3 and 4, while
// 5 moves it past row 4. Negative values mean no move.
bool IsRowMoveEffective(int32_t source, int32_t position) {
    return source >= 0 && position >= 0 && position != source && position != source + 1;
}

// ImGui hides the part from ## on but uses it for the ID, so two statuses with the same name stay
// separate entries.
std::string TrackerStatusLabel(const TrackerStatusChoice& status, const std::string& shortcut, size_t index) {
    std::string label = status.display_name;
    if (status.mapped && !shortcut.empty()) label += " [" + shortcut + "]";
    return label + "##studio_status_" + std::to_string(index);
}

// A row's code decides alone when it has one: if no status carries it the result is -1, even if
// one fits the decision. Without a code the first mapped status of that decision wins.
int32_t SelectedTrackerStatus(const std::vector<TrackerStatusChoice>& statuses, const std::string& row_status_text,
                              int32_t decision) {
    for (size_t i = 0; i < statuses.size(); ++i) {
        const bool match = row_status_text.empty() ? statuses[i].mapped && statuses[i].kind == decision
                                                   : statuses[i].code == row_status_text;
        if (match) return static_cast<int32_t>(i);
    }
    return -1;
}

// Takes in the decision the code was chosen under. If "ok" was stored under decision 1 and the row
// was then set to 2, choosing "ok" of kind 1 again counts as a change, because the decision
// differs.
bool TrackerStatusChoiceChanges(const RowTrackerStatus& stored, const TrackerStatusChoice& status) {
    const int32_t code_decision = status.code.empty() ? -1 : status.kind;
    return status.kind != stored.decision || stored.code != status.code || stored.code_decision != code_decision;
}

// The command numbers do not follow the order of the decisions, so they cannot be computed from
// them. Any other decision gives 0.
int32_t MarkThenNextCommandOf(int32_t decision) {
    switch (decision) {
        case 2: return 91;
        case 0: return 92;
        case 1: return 93;
        default: return 0;
    }
}

// Rebuilds the list of shown rows with the current search and filter on each click, so the pick
// works on what the user sees. If only rows 1 and 4 pass, shown holds 1 then 4.
void ApplyRowClick(const PlaylistRowInteractionArgs& args, bool ctrl, bool shift) {
    PlaylistManager& playlist = Playlist();
    VisibleRows shown;
    {
        // Held for the scan alone; ClickPlaylistRow runs after it is released.
        std::lock_guard lock(playlist.RowMutex);
        const auto count = static_cast<int32_t>(playlist.size());
        for (int32_t i = 0; i < count; ++i) {
            const PlaylistItem& item = playlist.at(static_cast<uint64_t>(i));
            if (RowPassesFilters(item.display_name, item.path, item.status, args.search_text, args.status_filter)) {
                shown.Show(i);
            }
        }
    }
    ClickPlaylistRow(args.row, shown, ctrl, shift);
}

// The hooks for loading a row, its menu and its tracker site are not assigned here. Until a caller
// sets the last one, DrawTrackerStatusPill returns false and the pill offers the plain decisions.
PlaylistRowInteractionHooks PlaylistRowInteractionHooksForPlaylist(
    std::function<void(int32_t row)> share_row_decision) {
    PlaylistRowInteractionHooks hooks;
    hooks.is_row_picked = [](int32_t row) { return IsRowPicked(row); };
    hooks.apply_row_click = [](const PlaylistRowInteractionArgs& args, bool ctrl, bool shift) {
        ApplyRowClick(args, ctrl, shift);
    };
    hooks.drag_pick = [](int32_t dragged) {
        if (dragged >= 0) PickRowIfUnpicked(dragged);
    };
    hooks.move_row = [](int32_t source, int32_t position) { MovePlaylistRow(source, position); };
    hooks.set_decision = [share = std::move(share_row_decision)](int32_t row, int32_t decision) {
        PlaylistManager& playlist = Playlist();
        {
            std::lock_guard lock(playlist.RowMutex);
            // Checked under the lock, since the row number comes from drawing and the playlist may
            // have become shorter. A missing row is neither marked nor shared.
            if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
            playlist.at(static_cast<uint64_t>(row)).status = decision;
        }
        MarkRowChanged(row);
        // Called with the lock released, so the callback may read the row itself.
        if (share) share(row);
    };
    hooks.row_tracker_status = [](int32_t row) {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return RowTrackerStatus{};
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        return RowTrackerStatus{item.status, item.x_tracking->studio_status, item.x_tracking->studio_status_of};
    };
    // Captures a copy of set_decision, so that hook must be assigned first; replacing it
    // afterwards does not affect this one.
    hooks.apply_tracker_status = [share = hooks.set_decision](int32_t row, int32_t decision, const std::string& code,
                                                              int32_t code_decision, bool changed) {
        PlaylistManager& playlist = Playlist();
        {
            std::lock_guard lock(playlist.RowMutex);
            if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
            PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
            // The code is stored before the decision is shared, so the share callback finds both
            // already on the row.
            item.x_tracking.Edit().studio_status = code;
            item.x_tracking.Edit().studio_status_of = code_decision;
            // An unchanged choice ends here without marking the playlist as unsaved or sharing
            // anything.
            if (!changed) item.status = decision;
        }
        // A change is this seat's decision, marked and shared as a plain one.
        if (changed) share(row, decision);
    };
    return hooks;
}
