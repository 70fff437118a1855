#pragma once
// The measures of the playlist panel's rows: where the thumbnail, texts and
// decision pill sit for a list width, the row pitch, which frame a thumbnail
// shows, and which rows the list shows. Pure numbers so the layout can be
// checked without a window. Lengths are pixels at interface scale 1 times
// the scale s (a scale of 0 or less counts as 1).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// round(value x s) with s counted as 1 when not positive.
float RoundScaled(float value, float scale);

// The classic theme's row: thumbnail left of two or three text lines.
struct PlaylistRowLayout {
    float thumb_width = 0.0f;
    float thumb_height = 0.0f;
    int32_t lines = 2;
    bool narrow = false;  // the name is shortened to the text width
    float text_width = 0.0f;
    float row_height = 0.0f;
    float two_line_width = 0.0f;  // from this list width on, two lines
};

// For the list width, the scale and the font size of the row texts.
PlaylistRowLayout PlaylistRowLayoutFor(float list_width, float scale, float font_size);

// Classic rows follow each other at the row height + 4 + the vertical item spacing.
float ClassicRowPitch(const PlaylistRowLayout& layout, float item_spacing_y);

// The skinned themes' row: number column, thumbnail, a three-line text block
// and the decision pill, inline at the right or under the texts.
struct SkinnedRowLayout {
    float pad = 0.0f;           // round(8s) around the row's content
    float number_width = 0.0f;  // round(22s)
    float gap = 0.0f;           // round(12s) between columns
    float line_gap = 0.0f;      // round(4s)
    float ram_bar_height = 0.0f;
    float row_gap = 0.0f;  // round(2s) between rows
    float thumb_width = 0.0f;
    float thumb_height = 0.0f;
    float text_x = 0.0f;  // from the row's left
    float text_block_height = 0.0f;
    float rest = 0.0f;  // what is left right of the texts when the pill is inline
    bool pill_inline = false;
    bool full_pill = true;  // false: the compact caption badge
    float pill_width = 0.0f;
    float pill_height = 0.0f;
    float text_width = 0.0f;
    float facts_width = 0.0f;  // where the facts line is clipped: `rest` beside the pill, else the text width
    float row_height = 0.0f;
    float text_top = 0.0f;   // from the row's top
    float thumb_top = 0.0f;  // from the row's top
    float pill_x = 0.0f;     // from the row's left
    float pill_y = 0.0f;     // from the row's top
    float pitch = 0.0f;      // row height + row gap
    // From the row's top, where the number's column ends: the row's height,
    // or where the texts, too narrow beside the thumbnail, go below it.
    float number_bottom = 0.0f;
};

// What the skinned geometry is measured from.
struct PlaylistRowGeometryInput {
    float list_width = 0.0f;
    float scale = 1.0f;
    float classic_thumb_width = 0.0f;  // PlaylistRowLayoutFor's thumbnail width
    float full_thumb_width = 0.0f;     // 120 s
    float line1_height = 0.0f;         // round(13s), round(12s), round(11s)
    float line2_height = 0.0f;
    float line3_height = 0.0f;
    float pill_width = 0.0f;        // the full pill, as wide for every decision
    float compact_width = 0.0f;     // the caption badge with its chevron room
    float least_text_width = 0.0f;  // narrower beside the thumbnail, the texts go below it; 0 never
};

SkinnedRowLayout PlaylistRowGeometry(const PlaylistRowGeometryInput& input);

// The frame under the pointer at `pointer_x` over a thumbnail of `width`
// starting at `left`, for a clip of `count` frames (count > 0).
int32_t ScrubFrameAtPointer(float pointer_x, float left, float width, int32_t count);

// The frame a thumbnail shows when it is not hovered: the last scrubbed frame,
// else on the current row the playhead's place in the clip on screen, else
// the middle. `count` > 0.
int32_t RestingThumbnailFrame(std::optional<int32_t> scrubbed, bool current, int32_t playhead,
                              int32_t current_clip_frames, int32_t count);

// The frame a movie row shows (its thumbnail, the notes tab's pictures):
// snapped down to steps of count / 100, at least 3, and at most the last
// frame. Image sequences (`is_movie` false) and rows of unknown length keep
// `frame`.
int32_t SnapMovieFrame(int32_t frame, bool is_movie, int32_t frame_count);

// A row as the list filters see it.
struct ShownRowFacts {
    std::string_view name;
    std::string_view path;
    int32_t decision = 0;
};

// Refills `shown` (keeping its storage) with the rows, ascending, that pass
// the lower-cased search text and the status filter.
void BuildShownRows(const std::vector<ShownRowFacts>& rows, std::string_view search_lower, int32_t status_filter,
                    std::vector<int32_t>& shown);

// The place of `row` among the ascending shown rows, or -1.
int32_t ShownPositionOf(const std::vector<int32_t>& shown, int32_t row);
