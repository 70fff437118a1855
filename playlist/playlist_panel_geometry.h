#pragma once
// The Playlist tab's sums that need no window: where the filter chips go
// beside the search field, how tall the row list may be once the summary,
// footer and memory banner have their room, which rows pass the search and
// status filter, and how the decision counts split the classic summary bar.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/decision_counts.h"

// One chip's (or the count text's) place relative to the search row's origin.
struct SearchRowPlace {
    float x = 0.0f;
    int32_t line = 0;
    bool operator==(const SearchRowPlace&) const = default;
};

struct SearchRowLayoutResult {
    bool chips_inline = false;  // the chips stand on the search field's line
    float search_width = 0.0f;
    std::vector<SearchRowPlace> chips;
    std::vector<float> chip_widths;  // as drawn: narrowed when that keeps them on one line
    SearchRowPlace count;            // meaningful when the count width is above 0
    float trailing_x = 0.0f;         // where the next chip would start on one line
    int32_t line_count = 0;          // lines under the field when wrapped; 0 inline
};

// The chips go on the field's line when at least round(150 s) is left for
// the field; otherwise the field takes the whole width and the chips (then
// the count text) wrap below it. Gap round(8 s); a scale of 0 or less is 1.
// Below the field, chips that would wrap first give up to `chip_give` of
// their width each (their margins) and their gaps narrow toward round(4 s),
// all alike, so that they keep one line: a second line of chips is a row
// of the playlist fewer in sight.
SearchRowLayoutResult SearchRowLayout(float available_width, float scale, const std::vector<float>& chip_widths,
                                      float count_width, float chip_give = 0.0f);

struct PlaylistListHeightResult {
    float list_height = 0.0f;
    float footer_part = 0.0f;  // the summary/footer room reserved (0 when empty)
    float banner_part = 0.0f;  // the memory banner room reserved (0 without notice)
    float reserved_total = 0.0f;
    bool minimum_used = false;  // the list was held at its minimum height
};

// Skinned layout: the list gets the available height less the footer part
// (when rows exist) and the banner (when the notice shows), each with one
// item spacing, but never less than max(48, 48 s).
PlaylistListHeightResult PlaylistListHeight(float available_height, float scale, float spacing_y, float footer_part,
                                            float banner_height, bool not_empty, bool notice);

// Classic layout: the summary bar and RAM line take max(42, 42 s) + spacing
// + font size; the notice banner 2 x window padding + 2 x font size + spacing
// + 2 x frame padding.
PlaylistListHeightResult ClassicPlaylistListHeight(float available_height, float scale, float font_size,
                                                   float spacing_y, float frame_padding_y, float window_padding_y,
                                                   bool not_empty, bool notice);

// The facts of one row the search and filter read.
struct PlaylistRowFilterFacts {
    std::string_view display_name;
    std::string_view path;
    int32_t status = 0;
};

struct ShownRowCount {
    int32_t shown = 0;
    int32_t total = 0;
    bool every_row_shown = true;  // reordering by drag is allowed only then
};

// The rows that pass the search (ASCII case ignored, in the name or the
// path) and the status filter (0 all, 1 pending, 2 not approved, 3 approved).
ShownRowCount CountShownRows(const std::vector<PlaylistRowFilterFacts>& rows, std::string_view search_text,
                             int32_t status_filter);

// The summary bar's counts over every row: unlike DecisionCounts, any status
// other than pending (0) and approved (1) counts as not approved.
DecisionCountsRecord CountRowDecisions(const std::vector<int32_t>& statuses);

// The classic radios show when a filter is on or at least two statuses have rows.
bool ClassicFilterVisible(const DecisionCountsRecord& counts, int32_t status_filter);

// The classic summary bar's pending, approved and not approved widths: the
// first two in proportion to the total, the third the rest of `width`.
std::array<float, 3> SummarySegmentWidths(float width, const DecisionCountsRecord& counts);
