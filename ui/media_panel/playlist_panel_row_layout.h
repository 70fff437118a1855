#pragma once
// One shown playlist row as the panel last laid it out, for the panel's
// layout record and the automation snapshot.
#include <cstdint>
#include <string>
#include <vector>

#include "model/item_rect.h"

struct PlaylistPanelRowLayout {
    int32_t row_index = -1;
    int32_t decision = 0;
    ItemRect row_rect;
    ItemRect pill_rect;
    bool full_pill = true;  // false: the compact caption badge stands for the pill
    bool current = false;
    bool in_view = false;  // drawn whole inside the list's visible part
    bool thumbnail_ready = false;
    int32_t thumbnail_frame = -1;  // the frame of the clip the card's picture shows
    // The row's three text lines on the skinned layout; empty on the classic one.
    std::string title_text;
    std::string title_shown;  // the title as drawn
    ItemRect title_rect;      // around its one or two lines
    std::string second_text;
    std::string third_text;

    bool operator==(const PlaylistPanelRowLayout&) const = default;
};

// What one frame's row records were laid out from. While it stands from one
// frame to the next, a row drawn in neither frame has the same record in both
// (its place, decision and current mark only), so only the drawn rows need
// laying out and comparing again.
struct PlaylistRowsBasis {
    uint64_t shown_generation = 0;  // the shown rows' list; 0 never kept
    int32_t current_row = -1;
    bool classic = false;
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    float pitch = 0.0f;
    float list_width = 0.0f;
    float row_height = 0.0f;
    float pill_x = 0.0f;
    float pill_y = 0.0f;
    float pill_width = 0.0f;
    float pill_height = 0.0f;
    bool full_pill = true;

    bool operator==(const PlaylistRowsBasis&) const = default;
};

struct PlaylistRowsKept {
    PlaylistRowsBasis basis;
    std::vector<int32_t> drawn_positions;  // shown positions drawn, ascending
};
