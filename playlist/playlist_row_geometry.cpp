/*
 * Lays out one playlist row from the panel's width and scale, and picks the frame its thumbnail
 * shows. The skinned geometry chooses by width: the pill beside the texts, the pill under them, or
 * the texts and pill below the thumbnail in the narrowest lists. Pointer, playhead and middle
 * frame all pass one clamp to the clip's range. The shown list is built in ascending row order,
 * which the position lookup needs for its binary search.
 */
#include "playlist/playlist_row_geometry.h"

#include <algorithm>
#include <cmath>

#include "playlist/row_picks.h"

namespace {

float UsableRowScale(float scale) { return scale > 0.0f ? scale : 1.0f; }

// A count of 0 gives frame 0, since the outer max wins over -1. The 64-bit sum lets callers pass
// products that would not fit in 32 bits. Frame 120 of 100 gives 99.
int32_t ClampFrame(int64_t frame, int32_t count) {
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(frame, int64_t{count} - 1)));
}

// The number and the thumbnail in a band at the top; below it the texts,
// then the pill, across the row's whole width: a name keeps its shot and
// version where, beside the picture, it kept only its version.
void PlaceTextsBelowThumbnail(const PlaylistRowGeometryInput& input, SkinnedRowLayout& g) {
    // Relies on the pad, gaps, thumbnail size and text block height that PlaylistRowGeometry has
    // already put in `g`.
    const float a = input.list_width;
    g.pill_inline = false;
    g.text_x = g.pad;
    g.text_width = std::max(a - 2.0f * g.pad, 0.0f);
    g.facts_width = g.text_width;
    g.full_pill = input.pill_width <= g.text_width;
    // Even the compact pill is cut to the text width here, so it cannot start left of the texts.
    g.pill_width = std::min(g.full_pill ? input.pill_width : input.compact_width, g.text_width);
    g.pill_height = g.full_pill ? RoundScaled(26.0f, input.scale) : RoundScaled(15.0f, input.scale);
    g.thumb_top = g.pad;
    // The number shares the band with the thumbnail and ends with it; in the other arrangements it
    // has the row's whole height.
    g.number_bottom = g.pad + g.thumb_height;
    g.text_top = g.number_bottom + g.line_gap;
    g.pill_x = a - g.pad - g.pill_width;
    g.pill_y = g.text_top + g.text_block_height + g.line_gap;
    g.row_height = std::round(g.pill_y + g.pill_height + g.pad);
    g.rest = 0.0f;
    g.pitch = g.row_height + g.row_gap;
}

}  // namespace

float RoundScaled(float value, float scale) { return std::round(value * UsableRowScale(scale)); }

// At scale 1 and font size 13 the limit for two lines is 527. A list of 600 gets two lines, a
// thumbnail of 120 by 75 and a row of 91. A list of 300 gets three lines; 62 would be left for the
// thumbnail, so it is held at 64 by 40 and the row is 69 high.
PlaylistRowLayout PlaylistRowLayoutFor(float list_width, float scale, float font_size) {
    const float s = UsableRowScale(scale);
    PlaylistRowLayout layout;
    layout.two_line_width = 228.0f * s + 23.0f * font_size;
    const bool roomy = list_width >= layout.two_line_width;
    layout.lines = roomy ? 2 : 3;
    layout.thumb_width =
        roomy ? 120.0f * s : std::clamp(list_width - 108.0f * s - 10.0f * font_size, 64.0f * s, 120.0f * s);
    layout.thumb_height = layout.thumb_width / 1.6f;
    layout.narrow = list_width < 260.0f * s;
    layout.text_width = std::max(list_width - 108.0f * s - layout.thumb_width, 0.0f);
    const float lines = static_cast<float>(layout.lines);
    // The larger of two needs: all lines plus padding, or the thumbnail plus padding and whatever
    // lines exceed two.
    layout.row_height =
        std::max(lines * font_size + 16.0f * s, (lines - 2.0f) * font_size + 16.0f * s + layout.thumb_height);
    return layout;
}

float ClassicRowPitch(const PlaylistRowLayout& layout, float item_spacing_y) {
    // The 4 is added as it is, not scaled.
    return layout.row_height + 4.0f + item_spacing_y;
}

SkinnedRowLayout PlaylistRowGeometry(const PlaylistRowGeometryInput& input) {
    // Already usable, so passing it on to RoundScaled does not alter it again.
    const float s = UsableRowScale(input.scale);
    const float a = input.list_width;
    SkinnedRowLayout g;
    g.pad = RoundScaled(8.0f, s);
    g.number_width = RoundScaled(22.0f, s);
    g.gap = RoundScaled(12.0f, s);
    g.line_gap = RoundScaled(4.0f, s);
    // Kept at one pixel at least; at small scales the rounding would give 0 and the bar would
    // vanish.
    g.ram_bar_height = std::max(RoundScaled(3.0f, s), 1.0f);
    g.row_gap = RoundScaled(2.0f, s);
    // The thumbnail shrinks with the classic one but never grows past full size, and a full width
    // of 0 means no shrinking. At scale 1, 60 of 120 gives k 0.5, a height of 31.5 rounded to 32
    // and a width of 57.
    const float k = input.full_thumb_width == 0.0f
                        ? 1.0f
                        : std::clamp(input.classic_thumb_width / input.full_thumb_width, 0.0f, 1.0f);
    g.thumb_height = std::round(63.0f * s * k);
    g.thumb_width = std::round(g.thumb_height * 16.0f / 9.0f);
    g.text_x = g.number_width + g.pad + g.gap + g.thumb_width + g.gap;
    g.text_block_height = input.line1_height + input.line2_height + input.line3_height + 2.0f * g.line_gap;
    // At scale 1 with a full thumbnail of 112 by 63, text_x is 166. If the texts need at least
    // 120, lists narrower than 294 take this branch.
    if (a - g.text_x - g.pad < input.least_text_width) {
        PlaceTextsBelowThumbnail(input, g);
        return g;
    }
    // What the texts would have with the pill beside them. With that thumbnail and a pill of 100,
    // a list of 500 leaves 214, enough for the inline pill; a list of 400 leaves 114, so the pill
    // goes below.
    g.rest = a - g.text_x - g.pad - g.gap - input.pill_width;
    const float full_pill_height = RoundScaled(26.0f, s);
    const float h = g.text_block_height;
    if (RoundScaled(130.0f, s) <= g.rest) {
        g.pill_inline = true;
        g.full_pill = true;
        g.pill_width = input.pill_width;
        g.pill_height = full_pill_height;
        g.text_width = std::max(g.rest, 0.0f);
        g.facts_width = g.rest;
        g.row_height = std::round(2.0f * g.pad + std::max(g.thumb_height, h));
        g.text_top = std::round((g.row_height - h) / 2.0f);
        g.pill_x = a - g.pad - g.pill_width;
        g.pill_y = std::round((g.row_height - full_pill_height) / 2.0f);
        g.thumb_top = std::round((g.row_height - g.thumb_height) / 2.0f);
    } else {
        g.pill_inline = false;
        g.text_width = std::max(a - g.text_x - g.pad, 0.0f);
        // With the pill below, nothing stands right of the texts: the facts
        // line (the clip's size in RAM) has the whole text width. Clipped at
        // `rest`, which counts a pill that is not there, a narrow panel cut
        // the line away whole.
        g.facts_width = g.text_width;
        g.full_pill = input.pill_width <= g.text_width;
        g.pill_width = g.full_pill ? input.pill_width : input.compact_width;
        g.pill_height = g.full_pill ? full_pill_height : RoundScaled(15.0f, s);
        // Texts and pill are centred as one block. For texts of 56 and a full pill of 26 at scale
        // 1 it is 86 high, the row 102, the texts start at 8 and the pill at 68.
        const float stacked = h + g.line_gap + g.pill_height;
        g.row_height = std::round(std::max(stacked, g.thumb_height) + 2.0f * g.pad);
        g.text_top = std::round((g.row_height - stacked) / 2.0f);
        g.pill_x = a - g.pad - g.pill_width;
        g.pill_y = g.text_top + h + g.line_gap;
        // A pill wider than the texts' column reaches under the thumbnail:
        // it goes below the thumbnail as well, the two starting at one top,
        // so that it never covers the picture's corner.
        if (g.pill_x < g.text_x) {
            // The pill goes under the taller of the two. With texts of 56, a thumbnail of 63 and a
            // compact pill of 15 at scale 1, the pill starts at 75 and the row is 98 high.
            const float above = std::max(h, g.thumb_height);
            g.row_height = std::round(above + g.line_gap + g.pill_height + 2.0f * g.pad);
            g.text_top = g.pad;
            g.thumb_top = g.pad;
            g.pill_y = g.pad + above + g.line_gap;
        } else {
            g.thumb_top = std::round((g.row_height - g.thumb_height) / 2.0f);
        }
    }
    g.pitch = g.row_height + g.row_gap;
    g.number_bottom = g.row_height;
    return g;
}

// A pointer 50 into a width of 200 gives frame 25 of 100. At the right edge the product is 100,
// which the clamp brings to 99; left of the thumbnail, or with no width, it is frame 0.
int32_t ScrubFrameAtPointer(float pointer_x, float left, float width, int32_t count) {
    const float ratio = width > 0.0f ? std::min((pointer_x - left) / width, 1.0f) : 0.0f;
    return ClampFrame(static_cast<int64_t>(std::max(ratio, 0.0f) * static_cast<float>(count)), count);
}

// A scrubbed frame wins, then the playhead for the current row, then the middle of the clip. For a
// row of 200 frames, playhead 50 in a clip of 100 shows frame 100. The product is formed in
// double, so long clips do not overflow it.
int32_t RestingThumbnailFrame(std::optional<int32_t> scrubbed, bool current, int32_t playhead,
                              int32_t current_clip_frames, int32_t count) {
    if (scrubbed) return ClampFrame(*scrubbed, count);
    if (current) {
        // Follow the playhead proportionally: the clip on screen may be another
        // track's or layer's length.
        const int64_t frame = current_clip_frames > 0
                                  ? static_cast<int64_t>(static_cast<double>(count) * playhead / current_clip_frames)
                                  : int64_t{playhead};
        return ClampFrame(frame, count);
    }
    return ClampFrame(count / 2, count);
}

int32_t SnapMovieFrame(int32_t frame, bool is_movie, int32_t frame_count) {
    if (!is_movie || frame_count <= 0) return frame;
    // Movies move in steps of a hundredth of their length, but at least 3 frames. With 1000 frames
    // the step is 10 and frame 47 becomes 40; with 90 it is 3 and 47 becomes 45.
    const int32_t step = std::max(3, frame_count / 100);
    return std::min(frame - frame % step, frame_count - 1);
}

void BuildShownRows(const std::vector<ShownRowFacts>& rows, std::string_view search_lower, int32_t status_filter,
                    std::vector<int32_t>& shown) {
    // The caller's vector is refilled, so its storage is reused from call to call.
    shown.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (RowPassesFilters(rows[i].name, rows[i].path, rows[i].decision, search_lower, status_filter)) {
            shown.push_back(static_cast<int32_t>(i));
        }
    }
}

// Gives the place in the shown list, or -1 for a row the filters hide. With 2, 5, 9 shown, row 5
// is at 1 and row 6 gives -1. The list has to be ascending.
int32_t ShownPositionOf(const std::vector<int32_t>& shown, int32_t row) {
    const auto found = std::lower_bound(shown.begin(), shown.end(), row);
    return found != shown.end() && *found == row ? static_cast<int32_t>(found - shown.begin()) : -1;
}
