#pragma once
// One value cell of the metadata panel: "—" for a key the side lacks, a
// read-only field the user can select and copy for a plain value, or a 3 × 3
// or 4 × 4 matrix folded behind a "3×3 · show" header whose rows unfold
// under the row. A copy button at the cell's right end while the row is
// hovered.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "model/item_rect.h"
#include "ui/inspector/metadata_listing.h"

// "3×3 · show", or "· hide" while unfolded.
std::string MatrixHeader(int32_t n, bool expanded);
// The value's n rows of n numbers, each column padded on the left to its
// widest number, columns joined by two blanks; empty unless the value has
// n × n numbers.
std::vector<std::string> MatrixRows(std::string_view value, int32_t n);

// The text a copy button asked to put on the clipboard.
struct MetadataCopyRequest {
    bool requested = false;
    std::string value;
    std::string key;
    int32_t side = 0;  // 0 A, 1 B
};

struct MetadataCellContext {
    float right = 0.0f;        // the cell's right edge
    float row_height = 0.0f;   // one row, without unfolded matrix lines
    float line_height = 0.0f;  // one unfolded matrix line
    float scale = 1.0f;
    float copy_width = 0.0f;                    // the copy button's side
    std::set<std::string>* expanded = nullptr;  // keys whose matrices are unfolded
    bool both_shown = false;                    // A and B side by side
    bool copy_buttons = false;
    MetadataCopyRequest* copy = nullptr;
};

struct MetadataCellResult {
    ItemRect cell;
    ItemRect toggle;  // the matrix header's region; not drawn for other values
    bool drawn = false;
};

// The unfolded lines a row takes below itself: the larger matrix shown of
// an unfolded key, else 0.
int32_t UnfoldedMatrixLines(const MetadataCompareRow& row, bool show_a, bool show_b,
                            const std::set<std::string>& expanded);

MetadataCellResult DrawMetadataValueCell(const MetadataCellContext& context, const MetadataCompareRow& row,
                                         int32_t side, ImVec2 corner);
