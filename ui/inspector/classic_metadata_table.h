#pragma once
// The metadata tab's flat table on the classic theme: the track choice, a
// search, and one table row per key with its value(s), pins first. A pure
// view over the same search state as the themed panel.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/inspector/metadata_listing.h"
#include "ui/inspector/metadata_panel_view.h"

struct ClassicMetadataModel {
    bool ab_on = false;
    int32_t track = 0;  // 0 A, 1 B, 2 A|B
    const MetadataMap* a = nullptr;
    const MetadataMap* b = nullptr;  // read unless the track is 0
    std::string a_name;
    std::string b_name;
    const std::vector<std::string>* pinned = nullptr;
};

struct ClassicMetadataOutput {
    int32_t track = -1;  // a radio button clicked
    bool pin_toggle = false;
    std::string pin_key;
    int32_t rows = 0;  // table rows drawn
};

ClassicMetadataOutput ClassicMetadataTable(const ClassicMetadataModel& model, MetadataSearchState& state);
