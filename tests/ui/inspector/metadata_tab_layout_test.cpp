/*
 * Checks the arithmetic of the metadata tab's layout as plain numbers, with no interface context.
 * A set of metrics goes into LayoutMetadataPanel, and the level, column positions and placed
 * rectangles that come back are compared with sums written out in the tests. Metrics builds the
 * input and Piece looks up one rectangle of the result by its kind. Many widths sit right at a
 * limit or one pixel under it, so a changed gap, padding or minimum shows up as a different level.
 * The cases share no state and can run in any order.
 */
#include "ui/inspector/metadata_tab_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Content widths as a font of about 13 px gives them.
MetadataTabMetrics Metrics(float width, bool has_b = false, int32_t view = 0) {
    // With B loaded the view picks the value columns: 0 shows A, 1 shows B and 2 shows both. The
    // scale stays at the struct's own default unless a test sets it.
    MetadataTabMetrics m;
    m.availWidth = width;
    m.availHeight = 500.0f;
    m.hasB = has_b;
    m.view = view;
    m.searchWidth = 200.0f;
    m.selectorWidth = 100.0f;
    m.diffOnlyWidth = 100.0f;
    m.keyHeaderWidth = 40.0f;
    m.aNameWidth = 120.0f;
    m.bNameWidth = 120.0f;
    return m;
}

std::optional<PlacedLayoutItem> Piece(const MetadataTabLayout& layout, int32_t id) {
    // The first rectangle of the kind wins. An empty result means the piece was not placed at all,
    // which is different from a piece placed with width 0.
    for (const PlacedLayoutItem& rect : layout.rects)
        if (rect.kind == id) return rect;
    return std::nullopt;
}

// A piece is tested with its width as given, half a pixel of slack on each
// side; a negative width is stored as 0; nothing here sets `fits` again.
TEST(PlaceLayoutItem, ClearsFitsForAPiecePastEitherEdge) {
    // One layout runs through all four calls because the flag is sticky: the last piece, from 20
    // to 30, lies well inside and still leaves fits false.
    PlacedLayout layout;
    PlaceLayoutItem(layout, 10.0f, 100.0f, 2, 9.6f, 0.0f, 50.0f, 12.0f);
    EXPECT_TRUE(layout.fits) << "0.4 left of the edge";
    PlaceLayoutItem(layout, 10.0f, 100.0f, 3, 60.0f, 0.0f, -20.0f, 12.0f);
    EXPECT_EQ(layout.items.back(), (PlacedLayoutItem{3, 60.0f, 0.0f, 0.0f, 12.0f}));
    EXPECT_TRUE(layout.fits);
    PlaceLayoutItem(layout, 10.0f, 100.0f, 1, 9.4f, 0.0f, 10.0f, 12.0f);
    EXPECT_FALSE(layout.fits) << "0.6 left of the edge";
    PlaceLayoutItem(layout, 10.0f, 100.0f, 1, 20.0f, 0.0f, 10.0f, 12.0f);
    EXPECT_FALSE(layout.fits);

    // This needs a fresh layout, as the first can no longer show a change. The piece ends at 50 +
    // 50.6 = 100.6, more than the half pixel past the right edge at 100.
    PlacedLayout wide;
    PlaceLayoutItem(wide, 0.0f, 100.0f, 0, 50.0f, 0.0f, 50.6f, 10.0f);
    EXPECT_FALSE(wide.fits);
}

TEST(LayoutMetadataPanel, WithoutTrackBTheSearchFieldStandsAloneOverOneColumn) {
    // inner = width - 28: level 0 needs inner >= 200 and inner - 170 - 8 >= 120.
    const MetadataTabLayout wide = LayoutMetadataPanel(Metrics(298.0f + 28.0f));
    EXPECT_EQ(wide.level, 0);
    EXPECT_FALSE(wide.overflow);
    EXPECT_EQ(wide.valueColumns, 1);
    EXPECT_FALSE(Piece(wide, kMetadataSelector).has_value());
    EXPECT_FALSE(Piece(wide, kMetadataDiffOnly).has_value());
    EXPECT_FALSE(Piece(wide, kMetadataBHeader).has_value());
    // With no selector or box beside it, the search field takes the whole inner width.
    EXPECT_FLOAT_EQ(Piece(wide, kMetadataSearch)->width, 298.0f);
    EXPECT_FLOAT_EQ(wide.keyWidth, 170.0f);
    EXPECT_FLOAT_EQ(wide.aX, 14.0f + 170.0f + 8.0f);
    // -1 marks a column that is not shown.
    EXPECT_FLOAT_EQ(wide.bX, -1.0f);
    EXPECT_FLOAT_EQ(wide.valueWidth, 120.0f);
    // Padding, field and padding give 60; the 20 px header follows, and the table takes what is
    // left of the height: 500 - 80 = 420.
    EXPECT_FLOAT_EQ(wide.toolbarEnd, 12.0f + 36.0f + 12.0f);
    EXPECT_FLOAT_EQ(wide.headerY, wide.toolbarEnd);
    EXPECT_FLOAT_EQ(wide.headerHeight, 20.0f);
    EXPECT_FLOAT_EQ(wide.tableY, 80.0f);
    EXPECT_FLOAT_EQ(wide.tableHeight, 420.0f);
    EXPECT_FLOAT_EQ(Piece(wide, kMetadataList)->height, 420.0f);

    // 297 - 170 - 8 leaves 119 for the value, one short of 120. Level 1 keeps the 170 px key and
    // would fail the same way, so the result goes from 0 straight to 2.
    const MetadataTabLayout narrower = LayoutMetadataPanel(Metrics(297.0f + 28.0f));
    EXPECT_EQ(narrower.level, 2) << "one pixel less: the key column narrows";
    EXPECT_FLOAT_EQ(narrower.keyWidth, 101.0f);  // round(0.34 x 297)
    EXPECT_FLOAT_EQ(narrower.valueWidth, 297.0f - 101.0f - 8.0f);
}

TEST(LayoutMetadataPanel, BothColumnsFallBackLevelByLevel) {
    struct LevelCase {
        float inner;
        int32_t level;
    };
    // Level 0 needs a 240 px search field beside 108 + 108; level 1 a 170 px
    // key and two 120 px values; level 2 a key of at least 96 px and two 80 px
    // values; level 3 the selector and the box side by side (208 px).
    const LevelCase cases[] = {{700.0f, 0}, {456.0f, 0}, {455.0f, 1}, {426.0f, 1}, {425.0f, 2},
                               {272.0f, 2}, {271.0f, 3}, {208.0f, 3}, {207.0f, 4}};
    // Each limit is a sum with 8 px gaps: 240 + 108 + 108 = 456, 170 + 2 x (8 + 120) = 426, 96 + 2
    // x (8 + 80) = 272 and 100 + 8 + 100 = 208. The width at the limit keeps its level and one
    // pixel less falls to the next.
    for (const LevelCase& c : cases) {
        const MetadataTabLayout layout = LayoutMetadataPanel(Metrics(c.inner + 28.0f, true, 2));
        EXPECT_EQ(layout.level, c.level) << c.inner;
        EXPECT_EQ(layout.valueColumns, 2);
        // A level keeps the changes of the levels before it, hence the comparisons with >=. No
        // level drops a piece, so the count stays at 7.
        EXPECT_EQ(layout.stacked, c.level >= 1);
        EXPECT_EQ(layout.compactKey, c.level >= 2);
        EXPECT_EQ(layout.stackedColumns, c.level >= 3);
        EXPECT_EQ(layout.separateRows, c.level >= 4);
        EXPECT_EQ(layout.rects.size(), 7u);
    }
}

TEST(LayoutMetadataPanel, StackedColumnsWrapTheTrackNamesUnderKey) {
    const MetadataTabLayout layout = LayoutMetadataPanel(Metrics(250.0f + 28.0f, true, 2));
    ASSERT_EQ(layout.level, 3);
    const PlacedLayoutItem selector = *Piece(layout, kMetadataSelector), diff = *Piece(layout, kMetadataDiffOnly);
    EXPECT_FLOAT_EQ(selector.x, 14.0f);
    EXPECT_FLOAT_EQ(selector.y, 12.0f + 36.0f + 8.0f);
    EXPECT_FLOAT_EQ(diff.x, 14.0f + 100.0f + 8.0f);
    EXPECT_FLOAT_EQ(diff.y, selector.y);
    const float header = selector.y + 36.0f + 12.0f;
    EXPECT_FLOAT_EQ(layout.headerY, header);
    // The names flow like words on a line: Key covers 14 to 54 and A's name 62 to 182. B's would
    // run from 190 to 310, past the right edge at 14 + 250 = 264, so it wraps and the header
    // becomes two 20 px lines high.
    const PlacedLayoutItem key = *Piece(layout, kMetadataKeyHeader), a = *Piece(layout, kMetadataAHeader),
                           b = *Piece(layout, kMetadataBHeader);
    EXPECT_FLOAT_EQ(key.y, header);
    EXPECT_FLOAT_EQ(a.x, 14.0f + 40.0f + 8.0f);
    EXPECT_FLOAT_EQ(a.y, header);
    EXPECT_FLOAT_EQ(b.x, 14.0f) << "B's name goes to a line of its own";
    EXPECT_FLOAT_EQ(b.y, header + 20.0f);
    EXPECT_FLOAT_EQ(layout.headerHeight, 40.0f);
    // The values stand under each other, so both share one 16 px indent and get 250 - 16 = 234,
    // while the key has the full inner width.
    EXPECT_FLOAT_EQ(layout.aX, 14.0f + 16.0f);
    EXPECT_FLOAT_EQ(layout.bX, 14.0f + 16.0f);
    EXPECT_FLOAT_EQ(layout.keyWidth, 250.0f);
    EXPECT_FLOAT_EQ(layout.valueWidth, 234.0f);
    EXPECT_FLOAT_EQ(layout.tableY, header + 40.0f);
}

TEST(LayoutMetadataPanel, TheSelectorChoosesTheColumns) {
    // 800 - 28 = 772 is ample for level 0, so only the choice of view tells these cases apart. B
    // alone takes the first value position, x = 192.
    const MetadataTabLayout only_b = LayoutMetadataPanel(Metrics(800.0f, true, 1));
    EXPECT_EQ(only_b.level, 0);
    EXPECT_EQ(only_b.valueColumns, 1);
    EXPECT_FLOAT_EQ(only_b.aX, -1.0f);
    EXPECT_FLOAT_EQ(only_b.bX, 14.0f + 170.0f + 8.0f);
    EXPECT_TRUE(Piece(only_b, kMetadataSelector).has_value());
    EXPECT_FALSE(Piece(only_b, kMetadataDiffOnly).has_value()) << "one column: nothing to compare";
    EXPECT_FALSE(Piece(only_b, kMetadataAHeader).has_value());
    const MetadataTabLayout only_a = LayoutMetadataPanel(Metrics(800.0f, true, 0));
    EXPECT_FLOAT_EQ(only_a.bX, -1.0f);
    // The selector takes 100 plus a gap of 8, which leaves the search field 664. The selector then
    // starts at 686 and ends at 786, the 14 px padding short of the tab's edge.
    EXPECT_FLOAT_EQ(Piece(only_a, kMetadataSelector)->x, 14.0f + (772.0f - 108.0f) + 8.0f);
    const MetadataTabLayout no_b = LayoutMetadataPanel(Metrics(800.0f, false, 2));
    EXPECT_EQ(no_b.valueColumns, 1) << "the choice counts only with track B loaded";
}

TEST(LayoutMetadataPanel, ATabTooNarrowForAnythingOverflowsWithEveryPiece) {
    // The inner width is 20 - 28 = -8. Level 4 is the last fallback, so the overflow flag is what
    // separates a width that nothing fits from a level 4 that does.
    const MetadataTabLayout layout = LayoutMetadataPanel(Metrics(20.0f, true, 2));
    EXPECT_EQ(layout.level, 4);
    EXPECT_TRUE(layout.overflow);
    // The loop relies on the kinds being consecutive values from the search field to the list.
    for (int32_t id = kMetadataSearch; id <= kMetadataList; ++id) EXPECT_TRUE(Piece(layout, id).has_value()) << id;
    for (const PlacedLayoutItem& rect : layout.rects) EXPECT_GE(rect.width, 0.0f) << rect.kind;
    EXPECT_FALSE(LayoutMetadataPanel(Metrics(207.0f + 28.0f, true, 2)).overflow) << "level 4 that fits";
}

TEST(LayoutMetadataPanel, SizesFollowTheScaleAndNoScaleCountsAsOne) {
    MetadataTabMetrics one = Metrics(600.0f, true, 2);
    // Multiplying by zero or a negative scale would collapse or mirror the sizes, so both must
    // give the layout of the unscaled metrics.
    for (const float scale : {0.0f, -2.0f}) {
        MetadataTabMetrics none = one;
        none.scale = scale;
        const MetadataTabLayout a = LayoutMetadataPanel(one), b = LayoutMetadataPanel(none);
        EXPECT_EQ(a.level, b.level);
        EXPECT_FLOAT_EQ(a.tableY, b.tableY);
        EXPECT_FLOAT_EQ(a.valueWidth, b.valueWidth);
        EXPECT_FLOAT_EQ(a.rowHeight, 26.0f);
        EXPECT_FLOAT_EQ(b.rowHeight, 26.0f);
    }
    // The scale multiplies the fixed sizes, for example 26 x 1.5 = 39 for a row, 14 x 1.5 = 21 for
    // the padding and 170 x 1.5 = 255 for the key.
    MetadataTabMetrics big = Metrics(1200.0f);
    big.scale = 1.5f;
    const MetadataTabLayout layout = LayoutMetadataPanel(big);
    EXPECT_FLOAT_EQ(layout.rowHeight, 39.0f);
    EXPECT_FLOAT_EQ(layout.groupHeaderHeight, 42.0f);
    EXPECT_FLOAT_EQ(layout.lineHeight, 27.0f);
    EXPECT_FLOAT_EQ(layout.keyX, 21.0f);
    EXPECT_FLOAT_EQ(layout.keyWidth, 255.0f);
    EXPECT_FLOAT_EQ(layout.toolbarEnd, 18.0f + 54.0f + 18.0f);
}

}  // namespace
