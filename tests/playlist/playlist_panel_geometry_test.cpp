/*
 * Checks the arithmetic behind the playlist panel: where the search field, chips and row count go,
 * how much height the list gets, which rows a search and filter leave, and how decisions are
 * tallied. The functions take plain numbers and return plain results, so no window is needed.
 * Expected values are worked out from the widths, gaps and scale passed in.
 */
#include "playlist/playlist_panel_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(SearchRowLayoutTest, ChipsStayInlineWhileTheFieldKeepsItsMinimum) {
    // Gap 8; needed = (50+8) + (60+8) + 8 + 40 = 174; rest = 400 - 174 = 226 >= 150.
    const SearchRowLayoutResult layout = SearchRowLayout(400.0f, 1.0f, {50.0f, 60.0f}, 40.0f);
    EXPECT_TRUE(layout.chips_inline);
    EXPECT_FLOAT_EQ(layout.search_width, 226.0f);
    ASSERT_EQ(layout.chips.size(), 2u);
    // The first chip starts one gap after the field, 226 + 8 = 234, and the second at 234 + 50 + 8
    // = 292. The trailing part is set against the right edge, 400 - 40 = 360.
    EXPECT_EQ(layout.chips[0], (SearchRowPlace{234.0f, 0}));
    EXPECT_EQ(layout.chips[1], (SearchRowPlace{292.0f, 0}));
    EXPECT_FLOAT_EQ(layout.trailing_x, 360.0f);
    EXPECT_EQ(layout.line_count, 0);
}

TEST(SearchRowLayoutTest, ExactlyTheMinimumStillFitsInline) {
    // Scale 2: gap 16, minimum 300. needed = 100 + 16 = 116; W = 416 leaves 300.
    EXPECT_TRUE(SearchRowLayout(416.0f, 2.0f, {100.0f}, 0.0f).chips_inline);
    // One unit less leaves 299 for the field, just under its minimum of 300 at scale 2.
    EXPECT_FALSE(SearchRowLayout(415.0f, 2.0f, {100.0f}, 0.0f).chips_inline);
}

TEST(SearchRowLayoutTest, NarrowRowWrapsChipsThenCountBelowTheField) {
    const SearchRowLayoutResult layout = SearchRowLayout(200.0f, 1.0f, {90.0f, 90.0f, 90.0f}, 70.0f);
    EXPECT_FALSE(layout.chips_inline);
    EXPECT_FLOAT_EQ(layout.search_width, 200.0f);
    ASSERT_EQ(layout.chips.size(), 3u);
    EXPECT_EQ(layout.chips[0], (SearchRowPlace{0.0f, 0}));
    EXPECT_EQ(layout.chips[1], (SearchRowPlace{98.0f, 0}));
    EXPECT_EQ(layout.chips[2], (SearchRowPlace{0.0f, 1}));
    EXPECT_EQ(layout.count, (SearchRowPlace{98.0f, 1}));
    EXPECT_EQ(layout.line_count, 2);
}

TEST(SearchRowLayoutTest, ChipWiderThanTheRowStillGetsItsOwnLineAndNothingElseMoves) {
    const SearchRowLayoutResult layout = SearchRowLayout(100.0f, 0.0f, {300.0f, 20.0f}, 0.0f);
    ASSERT_EQ(layout.chips.size(), 2u);
    EXPECT_EQ(layout.chips[0], (SearchRowPlace{0.0f, 0}));
    EXPECT_EQ(layout.chips[1], (SearchRowPlace{0.0f, 1}));
    EXPECT_EQ(layout.line_count, 2);
    EXPECT_EQ(SearchRowLayout(100.0f, 1.0f, {}, 0.0f).line_count, 0);
}

// The four decision chips of the media panel at 1280x720 (232 wide): 280
// with their margins and gaps of 8, so they narrow alike to keep one line.
TEST(SearchRowLayoutTest, ChipsBelowTheFieldNarrowToKeepOneLineAsFarAsTheyMayGive) {
    const std::vector<float> chips{33.0f, 62.0f, 91.0f, 70.0f};
    struct Case {
        float available;
        bool one_line;
    };
    // The chips add up to 256 and may give up 12 each, which leaves 208. At 220 that leaves 12 for
    // three gaps, the 4 apiece checked below; at 219 it no longer works and the narrowing is
    // dropped altogether.
    for (const Case c : {Case{280.0f, true}, Case{232.0f, true}, Case{220.0f, true}, Case{219.0f, false}}) {
        const SearchRowLayoutResult layout = SearchRowLayout(c.available, 1.0f, chips, 60.0f, 12.0f);
        ASSERT_EQ(layout.chips.size(), 4u);
        ASSERT_EQ(layout.chip_widths.size(), 4u);
        EXPECT_FALSE(layout.chips_inline);
        int32_t last_line = 0;
        for (size_t i = 0; i < 4; ++i) {
            last_line = std::max(last_line, layout.chips[i].line);
            EXPECT_GE(layout.chip_widths[i], chips[i] - 12.0f) << c.available;  // never past their margins
            if (i > 0 && layout.chips[i].line == layout.chips[i - 1].line)
                EXPECT_GE(layout.chips[i].x, layout.chips[i - 1].x + layout.chip_widths[i - 1] + 4.0f) << c.available;
        }
        EXPECT_EQ(last_line == 0, c.one_line) << c.available;
        if (c.one_line) {
            EXPECT_LE(layout.chips[3].x + layout.chip_widths[3], c.available) << c.available;
            // The count follows on a line of its own, at the usual gap from nothing.
            EXPECT_EQ(layout.count, (SearchRowPlace{0.0f, 1})) << c.available;
        } else {
            EXPECT_EQ(layout.chip_widths, chips) << "too narrow to help: the chips keep their widths and wrap";
        }
    }
    // Without anything to give, the chips wrap as they always did.
    EXPECT_EQ(SearchRowLayout(232.0f, 1.0f, chips, 0.0f).chips[3].line, 1);
}

TEST(PlaylistListHeightTest, ReservesFooterAndBannerEachWithSpacing) {
    const PlaylistListHeightResult both = PlaylistListHeight(600.0f, 1.0f, 4.0f, 100.0f, 50.0f, true, true);
    // Each part brings one spacing of 4: 104 for the footer and 54 for the banner make 158, and
    // 600 - 158 = 442. The parts are reported without that spacing.
    EXPECT_FLOAT_EQ(both.reserved_total, 158.0f);
    EXPECT_FLOAT_EQ(both.list_height, 442.0f);
    EXPECT_FLOAT_EQ(both.footer_part, 100.0f);
    EXPECT_FLOAT_EQ(both.banner_part, 50.0f);
    EXPECT_FALSE(both.minimum_used);

    const PlaylistListHeightResult empty = PlaylistListHeight(600.0f, 1.0f, 4.0f, 100.0f, 50.0f, false, false);
    EXPECT_FLOAT_EQ(empty.list_height, 600.0f);
    EXPECT_FLOAT_EQ(empty.footer_part, 0.0f);
    EXPECT_FLOAT_EQ(empty.banner_part, 0.0f);
}

TEST(PlaylistListHeightTest, ShortPanelHoldsTheListAtItsScaledMinimum) {
    // The footer and its spacing take 104 and leave only 16, so the minimum of 48 times scale 2
    // applies. The list is then taller than the space that remains, and minimum_used tells the
    // caller so.
    const PlaylistListHeightResult small = PlaylistListHeight(120.0f, 2.0f, 4.0f, 100.0f, 0.0f, true, false);
    EXPECT_FLOAT_EQ(small.list_height, 96.0f);
    EXPECT_TRUE(small.minimum_used);
    // Below scale 1 the minimum stays 48.
    EXPECT_FLOAT_EQ(PlaylistListHeight(10.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, false).list_height, 48.0f);
}

TEST(PlaylistListHeightTest, ClassicReservesSummaryAndBannerFromTheStyle) {
    // Font 13, spacing 4, frame padding 3, window padding 8, scale 1.5.
    // Summary: 63 + 4 + 13 = 80; banner: 16 + 13 + 4 + 6 + 13 = 52.
    const PlaylistListHeightResult result =
        ClassicPlaylistListHeight(500.0f, 1.5f, 13.0f, 4.0f, 3.0f, 8.0f, true, true);
    EXPECT_FLOAT_EQ(result.footer_part, 80.0f);
    EXPECT_FLOAT_EQ(result.banner_part, 52.0f);
    // The spacing of 4 is added to each part again, 80 + 4 and 52 + 4, leaving 360.
    EXPECT_FLOAT_EQ(result.list_height, 500.0f - 84.0f - 56.0f);
}

TEST(CountShownRowsTest, SearchIgnoresAsciiCaseInNameOrPathAndCombinesWithTheFilter) {
    // The third row has no name, so "lighting" can match it only through its path; "/b/" likewise
    // finds the second row by its folder.
    const std::vector<PlaylistRowFilterFacts> rows = {
        {"Shot_010", "/show/a/shot_010.mov", 0},
        {"Shot_020", "/show/B/plate.exr", 1},
        {"", "/show/c/LIGHTING.mov", 2},
    };
    struct Case {
        const char* search;
        int32_t filter;
        int32_t shown;
    };
    const Case cases[] = {
        {"", 0, 3}, {"SHOT_0", 0, 2}, {"/b/", 0, 1},  {"lighting", 0, 1}, {"", 1, 1},
        {"", 2, 1}, {"", 3, 1},       {"shot", 3, 1}, {"nothing", 0, 0},  {"shot_010", 2, 0},
    };
    for (const Case& c : cases) {
        const ShownRowCount count = CountShownRows(rows, c.search, c.filter);
        EXPECT_EQ(count.shown, c.shown) << '"' << c.search << "\" filter " << c.filter;
        EXPECT_EQ(count.total, 3);
        EXPECT_EQ(count.every_row_shown, c.shown == 3) << c.search;
    }
    // With no rows nothing is hidden, so the flag holds even though a search and a filter are set.
    EXPECT_TRUE(CountShownRows({}, "x", 2).every_row_shown);
}

TEST(RowDecisionsTest, UnknownStatusesCountAsNotApprovedAndDriveTheRadiosAndBar) {
    // The 2, the -1 and the 7 all land in not_approved, so the three totals still add up to the
    // number of rows.
    const DecisionCountsRecord totals = CountRowDecisions({0, 1, 1, 2, -1, 7});
    EXPECT_EQ(totals.pending, 1);
    EXPECT_EQ(totals.approved, 2);
    EXPECT_EQ(totals.not_approved, 3);

    // With a single kind of decision the filter has nothing to separate and is hidden, unless one
    // is already active: the user must be able to switch it off.
    EXPECT_FALSE(ClassicFilterVisible({3, 0, 0}, 0));
    EXPECT_TRUE(ClassicFilterVisible({3, 0, 0}, 1));
    EXPECT_TRUE(ClassicFilterVisible({1, 0, 1}, 0));

    // Each width is its share of six rows: 300 * 1/6 = 50, 300 * 2/6 = 100 and 300 * 3/6 = 150.
    const std::array<float, 3> widths = SummarySegmentWidths(300.0f, totals);
    EXPECT_FLOAT_EQ(widths[0], 50.0f);
    EXPECT_FLOAT_EQ(widths[1], 100.0f);
    EXPECT_FLOAT_EQ(widths[2], 150.0f);
    // Zero counts must give zero widths, not the result of dividing by an empty total.
    const std::array<float, 3> none = SummarySegmentWidths(300.0f, {});
    EXPECT_FLOAT_EQ(none[0] + none[1] + none[2], 0.0f);
}

}  // namespace
