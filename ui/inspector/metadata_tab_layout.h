#pragma once
// Where the pieces of the inspector's metadata tab go for the tab's size: the
// "Key or value" search field, the A / B / A|B selector (track B loaded),
// the "Differences only" box (both columns shown), the header row ("KEY" and
// the tracks' names) and the list. Five layouts are tried from the widest
// (everything on one row, columns side by side) to the most compact (one
// piece a row, values under their keys); the first that fits is taken.
// Rectangles only: drawing and input are the tab's.
#include <cstdint>
#include <vector>

struct MetadataTabMetrics {
    float availWidth = 0.0f;
    float availHeight = 0.0f;
    float scale = 1.0f;  // <= 0 counts as 1
    bool hasB = false;
    int32_t view = 0;          // 0 "A", 1 "B", 2 "A|B"; read only with hasB
    float searchWidth = 0.0f;  // the search field's least width
    float selectorWidth = 0.0f;
    float diffOnlyWidth = 0.0f;
    float keyHeaderWidth = 0.0f;
    float aNameWidth = 0.0f;
    float bNameWidth = 0.0f;
};

enum MetadataTabPiece : int32_t {
    kMetadataSearch = 0,
    kMetadataSelector = 1,
    kMetadataDiffOnly = 2,
    kMetadataKeyHeader = 3,
    kMetadataAHeader = 4,
    kMetadataBHeader = 5,
    kMetadataList = 6,
};

// One placed piece of the layout; `kind` is one of the ids above.
struct PlacedLayoutItem {
    int32_t kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const PlacedLayoutItem&) const = default;
};

struct PlacedLayout {
    std::vector<PlacedLayoutItem> items;
    bool fits = true;  // set by the layout before it starts placing
};

// Appends the item (a negative width stored as 0) and clears `fits` when the
// item, with its width as given, reaches more than half a pixel past the
// layout's left edge or its inner right edge. Never sets `fits`.
void PlaceLayoutItem(PlacedLayout& layout, float left, float inner_width, int32_t kind, float x, float y, float width,
                     float height);

struct MetadataTabLayout {
    int32_t level = 0;            // 0 ... 4
    bool stacked = false;         // level >= 1: the selector under the search field
    bool compactKey = false;      // level >= 2: a narrower key column
    bool stackedColumns = false;  // level >= 3: values under their keys
    bool separateRows = false;    // level >= 4: one toolbar piece a row
    bool overflow = false;        // not even level 4 fits
    int32_t valueColumns = 1;
    float keyX = 0.0f, keyWidth = 0.0f;
    float aX = -1.0f, bX = -1.0f;  // -1: the column is hidden
    float valueWidth = 0.0f;
    float toolbarEnd = 0.0f;
    float headerY = 0.0f, headerHeight = 0.0f;
    float tableY = 0.0f, tableHeight = 0.0f;
    float rowHeight = 0.0f, groupHeaderHeight = 0.0f, lineHeight = 0.0f;
    std::vector<PlacedLayoutItem> rects;
};

MetadataTabLayout LayoutMetadataPanel(const MetadataTabMetrics& metrics);
// One layout level; clears `fits` when a piece does not fit.
MetadataTabLayout LayoutMetadataPanelAtFold(const MetadataTabMetrics& metrics, int32_t level, bool& fits);
