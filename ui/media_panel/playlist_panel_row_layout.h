#pragma once
// One shown playlist row as the panel last laid it out, for the panel's
// layout record and the automation snapshot.
#include <cstdint>
#include <string>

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
    // The row's three text lines on the skinned layout; empty on the classic one.
    std::string title_text;
    std::string title_shown;  // the title as drawn
    std::string second_text;
    std::string third_text;

    bool operator==(const PlaylistPanelRowLayout&) const = default;
};
