#pragma once
// What the playback, timeline and playlist panels record about track B, the
// picked rows and the row being dragged. The main loop fills these from the
// subsystems that own the state and hands them to the snapshot writers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/item_rect.h"

// Drag-and-drop payload type of a playlist row; its data is the row index (4 bytes).
inline constexpr const char* kPlaylistRowPayloadType = "PLAYLIST_ITEM";

// The row last put on track B by "Compare as B" and how it got there
// ("picture_b", "track_b_row", "selection", "selection_next", "selection_prev",
// or "none" once a row was dropped on another target).
struct TrackBCompareRecord {
    int32_t row = -1;
    std::string how;
};

// What track B's drop targets recorded.
struct TrackBDropTargets {
    std::optional<int64_t> row_hover_frame;  // interface frame a dragged row last hovered them
    ItemRect track_b_row;                    // track B's timeline row, when drawn
};

// The playlist row menu's "Compare as B" and "Compare Selection" entries.
struct PlaylistRowMenu {
    std::optional<int64_t> drawn_frame;  // interface frame the menu was last drawn
    ItemRect compare_as_b;
    ItemRect compare_selection;
};

// The rows picked in the playlist, in order, and where the anchor row is among them.
struct PlaylistPickRecord {
    std::vector<int32_t> rows;
    int32_t anchor = -1;
};

// The last Compare Selection step and whether the A/B compare is on.
struct CompareSelectionState {
    std::string last;  // "selection", "selection_next", "selection_prev"; empty after a reset
    bool ab_compare_on = false;
};

// The interface's current drag-and-drop payload.
struct InterfaceDragPayload {
    int32_t data_frame_count = -1;  // -1: no payload is active
    std::string type;
    std::vector<uint8_t> data;
};

// The row index a drag carries, or -1 unless it is an active playlist-row payload.
int32_t DraggedPlaylistRow(const InterfaceDragPayload& payload);
