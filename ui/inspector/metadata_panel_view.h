#pragma once
// The inspector's metadata panel: the search, the A / B / A|B choice,
// "Differences only", the column heads and the groups of keys with their pin
// stars and values. A pure view over the model; it keeps only the search
// state between frames.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "ui/inspector/metadata_listing.h"
#include "ui/inspector/metadata_value_cell.h"

struct MetadataSearchState {
    std::array<char, 128> search{};
    bool differences_only = false;
    std::array<bool, kMetadataGroupCount> folded{};
    std::set<std::string> expanded_matrices;  // keys whose matrix values are unfolded
    // The listing of the last frame, kept while its inputs stay the same.
    MetadataListing listing;
    std::string listing_inputs;
};

struct MetadataPanelModel {
    float scale = 1.0f;
    bool ab_on = false;
    int32_t track = 0;  // 0 A, 1 B, 2 A|B
    const MetadataMap* a = nullptr;
    const MetadataMap* b = nullptr;
    std::string a_name;
    std::string b_name;
    const std::vector<std::string>* pinned = nullptr;
    // Moves whenever A's or B's metadata may have changed.
    uint64_t content_stamp = 0;
};

struct MetadataGroupHead {
    int32_t group = 0;
    int32_t count = 0;
    bool open = true;
    ItemRect head;
};

struct MetadataRowRects {
    std::string key;
    int32_t group = 0;
    ItemRect row, star, value_a, value_b;
    ItemRect matrix_a, matrix_b;  // the matrix headers, for rows drawn with one
};

// Where an open group laid its rows out: enough to place every one of them.
struct MetadataRowsPlacement {
    size_t group_index = 0;  // into the listing's groups
    float x = 0.0f, y = 0.0f, width = 0.0f;
    float row_height = 0.0f, key_width = 0.0f, value_width = 0.0f;
    float line_height = 0.0f;
    std::vector<float> tops;  // each row's top below y; a row's unfolded matrix pushes the next down
    float scale = 1.0f;
    bool value_a = true, value_b = false;    // which value columns are shown
    bool stacked = false;                    // values on lines of their own under the key
    float a_offset = 0.0f, b_offset = 0.0f;  // the value columns' x from the row's left
    std::set<std::string> expanded;          // stacked: the unfolded matrices, which move B's line down
};

struct MetadataPanelOutput {
    int32_t track = -1;
    bool pin_toggle = false;
    std::string pin_key;
    int32_t shown = 0;       // rows after the filters
    int32_t empty_kind = 0;  // MetadataEmptyText
    ItemRect search, segment, diff_only, head_key, head_a, head_b, rows;
    std::string head_a_title, head_b_title;  // the value columns' titles, before they are fitted to their heads
    int32_t fold = 0;                        // how far the layout had to fold to fit, 0 .. 4
    bool stacked = false;
    bool overflows = false;  // not even the last fold fits
    std::array<ItemRect, 3> segments{};
    std::vector<MetadataGroupHead> groups;
    std::vector<MetadataRowsPlacement> placements;                  // one per open group
    int32_t rows_drawn = 0;                                         // the rows in view, the only ones drawn
    MetadataCopyRequest copy;                                       // a copy button was clicked
    std::map<std::string, std::array<ItemRect, 2>> matrix_toggles;  // of the rows drawn, by key
    std::map<std::string, std::string> shown_keys;                  // of the rows drawn: each key as drawn
    std::string head_a_shown, head_b_shown;                         // the titles as drawn
};

// The rectangles of every row of the open groups, drawn or not, in order.
std::vector<MetadataRowRects> AllMetadataRowRects(const MetadataPanelOutput& out, const MetadataListing& listing);

MetadataPanelOutput DrawMetadataPanelView(const MetadataPanelModel& model, MetadataSearchState& state);

// The last drawing of the panel in one top-level window: a copy of the
// inspector in a window of its own reports under that window's name.
struct MetadataViewRecord {
    std::string window;
    int64_t frame = 0;  // the interface frame it was last drawn in
    MetadataPanelOutput last;
};

// The record of `window` stamped with `frame` (appended when new); records
// not drawn for more than 3 frames are dropped first, the rest keep their order.
MetadataViewRecord& MetadataViewFor(std::vector<MetadataViewRecord>& records, const std::string& window, int64_t frame);
// The same for the top-level window being drawn, at this interface frame.
MetadataViewRecord& MetadataViewForWindow(std::vector<MetadataViewRecord>& records);
