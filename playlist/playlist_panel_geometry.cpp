/*
 * Works out positions, heights and counts from plain numbers and row facts, keeping no state
 * between calls. The search row is first tried on one line; failing that, the chips go below the
 * field, squeezed if that saves a line and wrapped if not. Both list heights end in FitList, which
 * subtracts the reserved parts and applies the minimum. The row counts and bar widths depend on
 * their arguments alone.
 */
#include "playlist/playlist_panel_geometry.h"

#include <algorithm>
#include <cmath>

#include "playlist/decision_counts.h"
#include "playlist/row_picks.h"

namespace {

// A NaN fails the comparison too and becomes 1.
float UsableScale(float scale) { return scale > 0.0f ? scale : 1.0f; }

float RoundedPx(float px, float scale) { return std::round(px * UsableScale(scale)); }

// The minimum grows with the scale but does not shrink below 48: 1.5 gives 72, 0.5 still 48.
float MinimumListHeight(float scale) { return std::max(48.0f, 48.0f * scale); }

// With 400 available, scale 1, spacing 4, a footer of 60 and no notice, 64 is reserved and the
// list gets 336. With 100 available, 36 would be left, so the list is held at 48; list and
// reserved parts then need 112, more than there is, and minimum_used tells the caller.
PlaylistListHeightResult FitList(float available_height, float scale, float spacing_y, float footer_part,
                                 float banner_part, bool not_empty, bool notice) {
    PlaylistListHeightResult result;
    result.footer_part = not_empty ? footer_part : 0.0f;
    result.banner_part = notice ? banner_part : 0.0f;
    result.reserved_total = (notice ? banner_part + spacing_y : 0.0f) + (not_empty ? footer_part + spacing_y : 0.0f);
    const float minimum = MinimumListHeight(scale);
    result.list_height = available_height - result.reserved_total;
    if (result.list_height < minimum) {
        result.list_height = minimum;
        result.minimum_used = true;
    }
    return result;
}

// Bytes outside A to Z stay as they are, so UTF-8 sequences are not broken.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

// How far each chip and gap narrow (0 to 1 of what they may give) for the
// chips to stand on one line of `available_width`; above 1 when they cannot.
float ChipSqueeze(float available_width, float scale, const std::vector<float>& chip_widths, float chip_give) {
    const float gap = RoundedPx(8.0f, scale);
    // Starts one gap short because the loop adds a gap after each chip, the last included. Three
    // chips of 100 with gaps of 8 make 316.
    float line = -gap;
    for (float width : chip_widths) line += width + gap;
    if (line <= available_width) return 0.0f;
    const float chips = static_cast<float>(chip_widths.size());
    // Each chip may give chip_give, and each gap between chips what it has above its narrow size.
    // For those three chips with a chip_give of 6 at scale 1 that is 18 + 8 = 26; in a width of
    // 300 they are 16 over, a squeeze of about 0.62.
    const float most = chips * chip_give + (chips - 1.0f) * (gap - RoundedPx(4.0f, scale));
    // With nothing to give there is no ratio to form; 2 is simply a value above 1, which the
    // caller takes as "wrap".
    return most > 0.0f ? (line - available_width) / most : 2.0f;
}

SearchRowLayoutResult SearchRowLayout(float available_width, float scale, const std::vector<float>& chip_widths,
                                      float count_width, float chip_give) {
    SearchRowLayoutResult result;
    result.chip_widths = chip_widths;
    const float gap = RoundedPx(8.0f, scale);
    float needed = 0.0f;
    for (float width : chip_widths) needed += width + gap;
    // The extra gap makes the count end exactly at the right edge. At scale 1, a width of 500,
    // chips of 60 and 70 and a count of 40 need 194, leaving 306 for the field: the chips stand at
    // 314 and 382, the count from 460 to 500.
    if (count_width > 0.0f) needed += gap + count_width;
    const float rest = available_width - needed;

    if (rest >= RoundedPx(150.0f, scale)) {
        result.chips_inline = true;
        result.search_width = rest;
        float x = rest + gap;
        for (float width : chip_widths) {
            result.chips.push_back({x, 0});
            x += width + gap;
        }
        result.trailing_x = x;
        result.count = {x, 0};
        result.line_count = 0;
        return result;
    }

    result.search_width = available_width;
    float chip_gap = gap;
    if (const float squeeze = ChipSqueeze(available_width, scale, chip_widths, chip_give);
        squeeze > 0.0f && squeeze <= 1.0f) {
        // Rounding down keeps the narrowed line from growing past the width again. At a squeeze of
        // about 0.62, chips of 100 become 96 and gaps of 8 become 5, so three take 298 of 300. A
        // squeeze above 1 skips this, and the chips wrap at full width.
        for (float& width : result.chip_widths) width = std::floor(width - squeeze * chip_give);
        chip_gap = std::floor(gap - squeeze * (gap - RoundedPx(4.0f, scale)));
    }
    float x = 0.0f;
    int32_t line = 0;
    auto place = [&](float width, float after) {
        // Something wider than the whole line stays where it is when it is first on its line;
        // moving it down would only leave an empty line above.
        if (x > 0.0f && x + width > available_width) {
            ++line;
            x = 0.0f;
        }
        const SearchRowPlace placed{x, line};
        x += width + after;
        return placed;
    };
    for (float width : result.chip_widths) result.chips.push_back(place(width, chip_gap));
    if (count_width > 0.0f) {
        // The last chip advanced x by the narrowed gap; this restores the full gap before the
        // count.
        x += gap - chip_gap;
        result.count = place(count_width, gap);
    }
    result.trailing_x = x;
    result.line_count = chip_widths.empty() ? 0 : line + 1;
    return result;
}

PlaylistListHeightResult PlaylistListHeight(float available_height, float scale, float spacing_y, float footer_part,
                                            float banner_height, bool not_empty, bool notice) {
    return FitList(available_height, scale, spacing_y, footer_part, banner_height, not_empty, notice);
}

PlaylistListHeightResult ClassicPlaylistListHeight(float available_height, float scale, float font_size,
                                                   float spacing_y, float frame_padding_y, float window_padding_y,
                                                   bool not_empty, bool notice) {
    const float summary_part = std::max(42.0f, 42.0f * scale) + spacing_y + font_size;
    const float banner_part = 2.0f * window_padding_y + font_size + spacing_y + 2.0f * frame_padding_y + font_size;
    return FitList(available_height, scale, spacing_y, summary_part, banner_part, not_empty, notice);
}

ShownRowCount CountShownRows(const std::vector<PlaylistRowFilterFacts>& rows, std::string_view search_text,
                             int32_t status_filter) {
    // Lowered once for all rows, not anew for each.
    const std::string needle = LowerAscii(search_text);
    ShownRowCount count;
    count.total = static_cast<int32_t>(rows.size());
    for (const PlaylistRowFilterFacts& row : rows) {
        if (RowPassesFilters(row.display_name, row.path, row.status, needle, status_filter)) ++count.shown;
    }
    // An empty playlist counts as fully shown, 0 of 0.
    count.every_row_shown = count.shown >= count.total;
    return count;
}

DecisionCountsRecord CountRowDecisions(const std::vector<int32_t>& statuses) {
    DecisionCountsRecord totals;
    for (int32_t status : statuses) {
        if (status == 0) {
            ++totals.pending;
        } else if (status == 1) {
            ++totals.approved;
        } else {
            ++totals.not_approved;
        }
    }
    return totals;
}

bool ClassicFilterVisible(const DecisionCountsRecord& counts, int32_t status_filter) {
    int32_t statuses_with_rows = 0;
    // Each comparison adds 0 or 1, so this counts statuses, not rows: five pending rows alone give
    // 1.
    for (int32_t status = 0; status <= 2; ++status) statuses_with_rows += DecisionCountOf(counts, status) > 0;
    return status_filter != 0 || statuses_with_rows >= 2;
}

std::array<float, 3> SummarySegmentWidths(float width, const DecisionCountsRecord& counts) {
    // Summed in 64 bits so that large counts cannot overflow. The test below also keeps an empty
    // playlist from dividing by zero.
    const int64_t total = int64_t{counts.pending} + counts.approved + counts.not_approved;
    if (total <= 0) return {0.0f, 0.0f, 0.0f};
    const float pending = width * static_cast<float>(counts.pending) / static_cast<float>(total);
    const float approved = width * static_cast<float>(counts.approved) / static_cast<float>(total);
    // Taking the rest keeps rounding from leaving a gap at the end. A width of 300 with counts 2,
    // 3 and 1 gives 100, 150 and 50.
    return {pending, approved, width - pending - approved};
}
