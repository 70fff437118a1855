#pragma once
// The inspector's metadata panel: the search, the A / B / A|B choice,
// "Differences only", the column heads and the groups of keys with their pin
// stars and values. A pure view over the model; it keeps only the search
// state between frames.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "ui/inspector/metadata_listing.h"

struct MetadataSearchState {
    std::array<char, 128> search{};
    bool differences_only = false;
    std::array<bool, kMetadataGroupCount> folded{};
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
};

struct MetadataPanelOutput {
    int32_t track = -1;
    bool pin_toggle = false;
    std::string pin_key;
    MetadataListing listing;
    ItemRect search, segment, diff_only, head_key, head_a, head_b, rows;
    std::array<ItemRect, 3> segments{};
    std::vector<MetadataGroupHead> groups;
    std::vector<MetadataRowRects> row_rects;  // every row of open groups, drawn or not
    int32_t rows_drawn = 0;                   // the rows in view, the only ones drawn
};

MetadataPanelOutput DrawMetadataPanelView(const MetadataPanelModel& model, MetadataSearchState& state);
