#pragma once
// What the user does with one drawn playlist row: picking with click, Ctrl and
// Shift, loading by click or double click, the row menu, reordering by drag and
// drop, and the decision pill's popup. The row list calls these inside the
// row's ID scope (the row index pushed as the ID): RunPlaylistRowInteraction
// right after the row's rectangle is known and before its texts, then
// RunRowStatusPill right after it has drawn the pill's invisible button.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/item_rect.h"

// Drag-and-drop payload of a playlist row: the row index as 4 bytes.
inline constexpr const char* kPlaylistRowDragPayload = "PLAYLIST_ITEM";

// What the row list knows of one drawn row.
struct PlaylistRowInteractionArgs {
    int32_t row = -1;
    ItemRect rect;               // the row's screen rectangle
    std::string display_name;    // shown in the drag tooltip "Move <name>"
    int32_t decision = 0;        // 0 pending, 1 approved, 2 not approved
    int32_t current_row = -1;    // the row on screen, -1 for none
    bool all_rows_shown = true;  // false while a search or a filter hides rows: no reordering
    std::string search_text;     // the panel's search text, already lower-case
    int32_t status_filter = 0;   // 0 all, 1 pending, 2 not approved, 3 approved
};

// One status of the connected tracker site.
struct TrackerStatusChoice {
    std::string display_name;
    std::string code;
    int32_t kind = 0;     // the decision it stands for, 0..2
    bool mapped = false;  // bound to one of the "Mark ..., Then Next Shot" commands
};

// The connected site's statuses for a row of that site and project.
struct TrackerStatusSite {
    std::vector<TrackerStatusChoice> statuses;
};

// What a row holds of its tracker status.
struct RowTrackerStatus {
    int32_t decision = 0;
    std::string code;            // the tracker status code stored on the row
    int32_t code_decision = -1;  // the decision the code was chosen under; -1 none
};

// What the row interaction calls above itself. Every member may be empty: the
// step that needs it then does nothing (a missing picked test counts as "not
// picked", a missing tracker as "not a tracker row").
struct PlaylistRowInteractionHooks {
    std::function<void(int32_t row)> load_row;
    std::function<bool(int32_t row)> is_row_picked;
    // The pick click of the panel: Ctrl and Shift as held at the press.
    std::function<void(const PlaylistRowInteractionArgs& args, bool ctrl, bool shift)> apply_row_click;
    // The drag-pick rule: a dragged row (-1 for none) that is not picked becomes the only pick.
    std::function<void(int32_t dragged_row)> drag_pick;
    // Moves row `source` to insert position `position` (0..count).
    std::function<void(int32_t source, int32_t position)> move_row;
    // Draws the row menu's items; called inside the open "PlaylistContext" popup.
    std::function<void(int32_t row)> run_row_menu;
    // Sets the row's decision; called only when it differs from the row's own.
    std::function<void(int32_t row, int32_t decision)> set_decision;
    // The tracker statuses offered for the row, or none when the row is not a
    // row of the connected site (or the seat decides with the built-in decisions).
    std::function<std::optional<TrackerStatusSite>(int32_t row)> tracker_site_of_row;
    std::function<RowTrackerStatus(int32_t row)> row_tracker_status;
    // Stores a chosen tracker status on the row (decision, code, stored decision
    // code) and, when `changed`, marks and shares the decision.
    std::function<void(int32_t row, int32_t decision, const std::string& code, int32_t code_decision, bool changed)>
        apply_tracker_status;
};

// Interaction state that lives across frames. Main thread only.
struct PlaylistRowInteractionState {
    int32_t pending_click_row = -1;
    bool pending_ctrl = false;
    bool pending_shift = false;
    int32_t pending_load_row = -1;
    // Rows the list must keep drawn next frame: the row whose hit target was
    // active and the row whose popup was open, as of the last frame that drew rows.
    int32_t active_row = -1;
    int32_t popup_row = -1;
    // This frame's values while the rows are drawn.
    int32_t frame_active_row = -1;
    int32_t frame_popup_row = -1;
    int32_t frame_dragged_row = -1;  // the row whose drag source is active this frame
    bool frame_drew_rows = false;
};

// What one row's interaction saw this frame.
struct PlaylistRowInteractionOutput {
    bool clicked = false;
    bool double_clicked = false;
    bool menu_open = false;
    bool dragging = false;     // this row is the drag source
    bool loaded = false;       // the load hook was called for this row
    int32_t move_source = -1;  // a delivered move, -1 for none
    int32_t move_position = -1;
};

struct RowStatusPillOutput {
    bool popup_open = false;
};

// Before the first row of the frame and after the last one.
void BeginPlaylistRowFrame(PlaylistRowInteractionState& state);
void EndPlaylistRowFrame(PlaylistRowInteractionState& state);

// Steps of one row, from its hit target "##item" to the drop target.
PlaylistRowInteractionOutput RunPlaylistRowInteraction(const PlaylistRowInteractionArgs& args,
                                                       PlaylistRowInteractionHooks& hooks,
                                                       PlaylistRowInteractionState& state);

// The pill whose invisible button is the last item: a click opens
// "StatusPopup", hovering names the decision; then the popup itself.
RowStatusPillOutput RunRowStatusPill(const PlaylistRowInteractionArgs& args, PlaylistRowInteractionHooks& hooks,
                                     PlaylistRowInteractionState& state);

// Draws the tracker's statuses for the row into the open popup (selectables)
// or menu (menu items, `as_menu`) and applies a choice. False, having drawn
// nothing, when the row is not a row of the connected tracker site.
bool DrawTrackerStatusPill(int32_t row, bool as_menu, PlaylistRowInteractionHooks& hooks);

// Where a dragged row would go when dropped on `row`: the row itself, or the
// next position when the pointer is below the row's vertical middle.
int32_t InsertPositionForPointer(int32_t row, float pointer_y, float row_top, float row_bottom);

// True when dropping `source` at `position` changes the order.
bool IsRowMoveEffective(int32_t source, int32_t position);

// The label of a tracker status entry: name, " [shortcut]" for a mapped
// status with a shortcut, then "##studio_status_" and its index.
std::string TrackerStatusLabel(const TrackerStatusChoice& status, const std::string& shortcut, size_t index);

// The index of the status shown selected for a row: the one whose code is the
// row's tracker status text when that is set, else a mapped one of the row's
// decision; -1 when none.
int32_t SelectedTrackerStatus(const std::vector<TrackerStatusChoice>& statuses, const std::string& row_status_text,
                              int32_t decision);

// Whether choosing `status` changes the row: a different decision, or the
// same decision under another code or stored decision code.
bool TrackerStatusChoiceChanges(const RowTrackerStatus& stored, const TrackerStatusChoice& status);

// The command that marks a decision and moves on: 91, 92, 93; 0 for others.
int32_t MarkThenNextCommandOf(int32_t decision);

// The pick click of the media panel on the process's playlist: the shown rows
// are those passing the captured search text and status filter.
void ApplyRowClick(const PlaylistRowInteractionArgs& args, bool ctrl, bool shift);

// Hooks wired to the process's playlist and picks: picked test, pick click,
// drag-pick rule, move, and a decision change that marks the playlist changed
// and calls `share_row_decision` (may be empty). Load, menu, tracker and
// shortcut hooks are left for the caller.
PlaylistRowInteractionHooks PlaylistRowInteractionHooksForPlaylist(std::function<void(int32_t row)> share_row_decision);
