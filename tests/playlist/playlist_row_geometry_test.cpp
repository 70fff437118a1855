#include "playlist/playlist_row_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(PlaylistRowLayoutTest, WideListHasTwoLinesAndAFullThumbnail) {
    const PlaylistRowLayout wide = PlaylistRowLayoutFor(600.0f, 1.0f, 13.0f);
    EXPECT_EQ(wide.lines, 2);
    EXPECT_FLOAT_EQ(wide.thumb_width, 120.0f);
    EXPECT_FLOAT_EQ(wide.thumb_height, 75.0f);
    EXPECT_FALSE(wide.narrow);
    EXPECT_FLOAT_EQ(wide.text_width, 600.0f - 108.0f - 120.0f);
    EXPECT_FLOAT_EQ(wide.row_height, 16.0f + 75.0f);  // the thumbnail is taller than two lines
    EXPECT_FLOAT_EQ(ClassicRowPitch(wide, 4.0f), 91.0f + 8.0f);
}

TEST(PlaylistRowLayoutTest, NarrowListShrinksTheThumbnailWithinItsLimits) {
    // 228 + 23 x 13 = 527 is the two-line threshold.
    EXPECT_FLOAT_EQ(PlaylistRowLayoutFor(527.0f, 1.0f, 13.0f).two_line_width, 527.0f);
    EXPECT_EQ(PlaylistRowLayoutFor(527.0f, 1.0f, 13.0f).lines, 2);
    const PlaylistRowLayout three = PlaylistRowLayoutFor(300.0f, 1.0f, 13.0f);
    EXPECT_EQ(three.lines, 3);
    EXPECT_FLOAT_EQ(three.thumb_width, 64.0f);  // 300 - 108 - 130 = 62, raised to 64
    EXPECT_FLOAT_EQ(three.thumb_height, 40.0f);
    const PlaylistRowLayout middle = PlaylistRowLayoutFor(400.0f, 1.0f, 13.0f);
    EXPECT_EQ(middle.lines, 3);
    EXPECT_FLOAT_EQ(middle.thumb_width, 120.0f);  // 400 - 108 - 130 = 162, clamped to 120
    const PlaylistRowLayout thin = PlaylistRowLayoutFor(240.0f, 2.0f, 13.0f);
    EXPECT_FLOAT_EQ(thin.thumb_width, 128.0f);  // clamped up to 64 s
    EXPECT_TRUE(thin.narrow);
    EXPECT_FLOAT_EQ(thin.text_width, 0.0f);
    EXPECT_FLOAT_EQ(thin.row_height, std::max(3 * 13.0f + 32.0f, 13.0f + 32.0f + 80.0f));
    // A scale of 0 counts as 1.
    EXPECT_FLOAT_EQ(PlaylistRowLayoutFor(600.0f, 0.0f, 13.0f).thumb_width, 120.0f);
}

PlaylistRowGeometryInput SkinnedInput(float width, float scale = 1.0f) {
    PlaylistRowGeometryInput input;
    input.list_width = width;
    input.scale = scale;
    input.classic_thumb_width = 120.0f * scale;
    input.full_thumb_width = 120.0f * scale;
    input.line1_height = RoundScaled(13.0f, scale);
    input.line2_height = RoundScaled(12.0f, scale);
    input.line3_height = RoundScaled(11.0f, scale);
    input.pill_width = 110.0f * scale;
    input.compact_width = 90.0f * scale;
    return input;
}

TEST(PlaylistRowGeometryTest, WideListPutsTheFullPillInline) {
    const SkinnedRowLayout g = PlaylistRowGeometry(SkinnedInput(600.0f));
    EXPECT_FLOAT_EQ(g.thumb_height, 63.0f);
    EXPECT_FLOAT_EQ(g.thumb_width, 112.0f);
    EXPECT_FLOAT_EQ(g.text_x, 22.0f + 8.0f + 12.0f + 112.0f + 12.0f);
    EXPECT_FLOAT_EQ(g.text_block_height, 13.0f + 12.0f + 11.0f + 8.0f);
    EXPECT_TRUE(g.pill_inline);
    EXPECT_TRUE(g.full_pill);
    EXPECT_FLOAT_EQ(g.rest, 600.0f - 166.0f - 8.0f - 12.0f - 110.0f);
    EXPECT_FLOAT_EQ(g.text_width, g.rest);
    EXPECT_FLOAT_EQ(g.row_height, 16.0f + 63.0f);
    EXPECT_FLOAT_EQ(g.text_top, std::round((79.0f - 44.0f) / 2.0f));
    EXPECT_FLOAT_EQ(g.pill_x, 600.0f - 8.0f - 110.0f);
    EXPECT_FLOAT_EQ(g.pill_y, std::round((79.0f - 26.0f) / 2.0f));
    EXPECT_FLOAT_EQ(g.pitch, 81.0f);
    EXPECT_FLOAT_EQ(g.ram_bar_height, 3.0f);
}

TEST(PlaylistRowGeometryTest, BelowTheInlineThresholdThePillGoesUnderTheTexts) {
    // rest = 420 - 166 - 130 = 124 < 130: under the text; text width 246 holds the pill.
    const SkinnedRowLayout full = PlaylistRowGeometry(SkinnedInput(420.0f));
    EXPECT_FALSE(full.pill_inline);
    EXPECT_TRUE(full.full_pill);
    EXPECT_FLOAT_EQ(full.text_width, 420.0f - 166.0f - 8.0f);
    EXPECT_FLOAT_EQ(full.pill_height, 26.0f);
    EXPECT_FLOAT_EQ(full.row_height, std::round(44.0f + 4.0f + 26.0f + 16.0f));
    EXPECT_FLOAT_EQ(full.text_top, std::round((full.row_height - 74.0f) / 2.0f));
    EXPECT_FLOAT_EQ(full.pill_y, full.text_top + 44.0f + 4.0f);
    EXPECT_FLOAT_EQ(full.pill_x, 420.0f - 8.0f - 110.0f);

    // Text width 100 cannot hold the 110 pill: the compact badge.
    const SkinnedRowLayout compact = PlaylistRowGeometry(SkinnedInput(274.0f));
    EXPECT_FALSE(compact.full_pill);
    EXPECT_FLOAT_EQ(compact.pill_width, 90.0f);
    EXPECT_FLOAT_EQ(compact.pill_height, 15.0f);
    EXPECT_FLOAT_EQ(compact.pill_x, 274.0f - 8.0f - 90.0f);
}

// The facts line (the clip's size in RAM) is clipped beside an inline pill,
// and has the whole text width once the pill sits below: a narrow panel
// (at 720p) clipped it at a rest that counted the absent pill, so it vanished.
TEST(PlaylistRowGeometryTest, TheFactsLineKeepsTheTextWidthWhenThePillSitsBelow) {
    for (const float width : {600.0f, 420.0f, 274.0f}) {
        const SkinnedRowLayout g = PlaylistRowGeometry(SkinnedInput(width));
        EXPECT_FLOAT_EQ(g.facts_width, g.pill_inline ? g.rest : g.text_width) << width;
        EXPECT_GT(g.facts_width, 0.0f) << width;
    }
}

// At every panel width, with the name on one line or two, the pill stands
// clear of the thumbnail and inside its row: a pill wider than the texts'
// column covered the picture's bottom right corner.
TEST(PlaylistRowGeometryTest, ThePillNeverCoversTheThumbnail) {
    for (const float line1 : {13.0f, 26.0f})
        for (float width = 200.0f; width <= 600.0f; width += 2.0f) {
            PlaylistRowGeometryInput input = SkinnedInput(width);
            input.classic_thumb_width = PlaylistRowLayoutFor(width, 1.0f, 13.0f).thumb_width;
            input.line1_height = line1;
            input.compact_width = 112.0f;  // the caption badge "PENDING" with its chevron room
            const SkinnedRowLayout g = PlaylistRowGeometry(input);
            const float thumb_left = g.pad + g.number_width + g.gap;
            const bool beside = g.pill_x >= thumb_left + g.thumb_width + g.line_gap;
            const bool below = g.pill_y >= g.thumb_top + g.thumb_height + g.line_gap;
            EXPECT_TRUE(beside || below) << width << " " << line1;
            EXPECT_GE(g.thumb_top, 0.0f) << width;
            EXPECT_LE(g.pill_y + g.pill_height, g.row_height) << width;
            EXPECT_LE(g.thumb_top + g.thumb_height, g.row_height) << width;
            EXPECT_LE(g.text_top + g.text_block_height, g.row_height) << width;
        }
}

// Beside the thumbnail a narrow panel left the name a column of 28 to 48 px
// ("…v001"): below its least width the texts go under the number and the
// thumbnail, across the row, and the row still holds everything clear of
// everything else. A panel wide enough keeps them beside it.
TEST(PlaylistRowGeometryTest, TextsGoBelowTheThumbnailRatherThanNarrowerThanTheirLeastWidth) {
    for (const float width : {82.0f, 150.0f, 170.0f, 226.0f, 600.0f}) {
        PlaylistRowGeometryInput input = SkinnedInput(width);
        input.classic_thumb_width = PlaylistRowLayoutFor(width, 1.0f, 13.0f).thumb_width;
        input.compact_width = 112.0f;
        input.least_text_width = 96.0f;
        const SkinnedRowLayout g = PlaylistRowGeometry(input);
        SCOPED_TRACE(width);
        EXPECT_GE(g.text_width, std::min(96.0f, width - 2.0f * g.pad));
        const float thumb_left = g.pad + g.number_width + g.gap;
        const float thumb_bottom = g.thumb_top + g.thumb_height;
        const bool texts_below = g.text_x < thumb_left + g.thumb_width;
        EXPECT_EQ(texts_below, width < 226.0f);
        if (texts_below) {
            EXPECT_GE(g.text_top, thumb_bottom + g.line_gap);
            EXPECT_LE(g.number_bottom, g.text_top);
            EXPECT_GE(g.pill_y, g.text_top + g.text_block_height);
        } else {
            EXPECT_GE(g.text_x, thumb_left + g.thumb_width);
            EXPECT_FLOAT_EQ(g.number_bottom, g.row_height);
        }
        EXPECT_GE(g.pill_x, g.pad);
        EXPECT_LE(g.pill_x + g.pill_width, width - g.pad + 0.5f);
        EXPECT_LE(g.pill_y + g.pill_height, g.row_height);
        EXPECT_FLOAT_EQ(g.pitch, g.row_height + g.row_gap);
    }
}

TEST(PlaylistRowGeometryTest, SmallerClassicThumbnailShrinksTheSkinnedOne) {
    PlaylistRowGeometryInput input = SkinnedInput(600.0f, 2.0f);
    input.classic_thumb_width = 120.0f;  // half of 120 s
    const SkinnedRowLayout g = PlaylistRowGeometry(input);
    EXPECT_FLOAT_EQ(g.thumb_height, 63.0f);
    EXPECT_FLOAT_EQ(g.thumb_width, 112.0f);
    input.full_thumb_width = 0.0f;
    EXPECT_FLOAT_EQ(PlaylistRowGeometry(input).thumb_height, 126.0f);
}

TEST(ThumbnailFrameTest, ScrubbingAndSnapping) {
    EXPECT_EQ(SnapMovieFrame(ScrubFrameAtPointer(50.0f, 0.0f, 100.0f, 90), true, 90), 45);
    EXPECT_EQ(SnapMovieFrame(ScrubFrameAtPointer(55.5f, 0.0f, 100.0f, 1000), true, 1000), 550);
    EXPECT_EQ(ScrubFrameAtPointer(-5.0f, 0.0f, 100.0f, 90), 0);
    EXPECT_EQ(ScrubFrameAtPointer(100.0f, 0.0f, 100.0f, 90), 89);
    EXPECT_EQ(SnapMovieFrame(1000, true, 1000), 999);
}

TEST(ThumbnailFrameTest, MovieFramesSnapToAGridOfTheClipsLength) {
    struct SnapCase {
        int32_t frame;
        bool movie;
        int32_t count;
        int32_t snapped;
    };
    const SnapCase cases[] = {
        {100, true, 250, 99},   {249, true, 250, 249},  // step 3
        {537, true, 1000, 530},                         // step 10
        {398, true, 399, 396},  {399, true, 400, 396},  // 399 / 100 is 3, still step 3; 400 gives step 4
        {5, true, 400, 4},      {7, true, 399, 6},     {537, false, 1000, 537},  // an image sequence keeps every frame
        {537, true, 0, 537},    {12, true, -1, 12},                              // unknown length
        {2, true, 1, 0},        {0, true, 1, 0},
    };
    for (const SnapCase& c : cases)
        EXPECT_EQ(SnapMovieFrame(c.frame, c.movie, c.count), c.snapped) << c.frame << " of " << c.count;
}

TEST(ThumbnailFrameTest, RestingFrameKeepsTheScrubFollowsThePlayheadOrShowsTheMiddle) {
    EXPECT_EQ(RestingThumbnailFrame(30, true, 5, 100, 90), 30);
    EXPECT_EQ(RestingThumbnailFrame(500, false, 0, 0, 90), 89);
    EXPECT_EQ(RestingThumbnailFrame(std::nullopt, true, 50, 100, 90), 45);
    EXPECT_EQ(RestingThumbnailFrame(std::nullopt, true, 120, 0, 90), 89);
    EXPECT_EQ(RestingThumbnailFrame(std::nullopt, false, 50, 100, 91), 45);
}

TEST(ShownRowsTest, FiltersRowsAndFindsTheirPlaces) {
    const std::vector<ShownRowFacts> rows = {
        {"Shot_A", "/m/a.mov", 0}, {"Shot_B", "/m/b.mov", 1}, {"shot_c", "/m/c.mov", 2}, {"Other", "/m/d.mov", 1}};
    std::vector<int32_t> shown = {7, 8, 9, 10, 11};
    BuildShownRows(rows, "shot", 0, shown);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2}));
    BuildShownRows(rows, "", 3, shown);
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ShownPositionOf(shown, 3), 1);
    EXPECT_EQ(ShownPositionOf(shown, 2), -1);
}

}  // namespace
