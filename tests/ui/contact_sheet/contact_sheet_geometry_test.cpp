#include <gtest/gtest.h>

#include <cmath>

#include "ui/contact_sheet/contact_sheet_geometry.h"

namespace {

TEST(ContactSheetGeometry, ColumnsCountWholeCellsAndNeverFallBelowOne) {
    struct Case {
        float width, card_w, gap;
        int32_t columns;
    };
    for (const Case& c : {Case{1000, 220, 24, 4}, Case{487, 220, 24, 1}, Case{488, 220, 24, 2}, Case{0, 220, 24, 1},
                          Case{500, -30, 24, 1}})
        EXPECT_EQ(ContactSheetColumnsFor(c.width, c.card_w, c.gap), c.columns) << c.width << " " << c.card_w;
}

TEST(ContactSheetGeometry, CardRectsOnACellPointAndOffIt) {
    ContactSheetGridGeometry grid;
    grid.origin_x = 100;
    grid.origin_y = 50;
    grid.top = 24;
    grid.columns = 3;
    // The second card of the second row: slot corner at canvas (256, 24 + 207.75).
    const ContactSheetCardRects on = ContactSheetCardRectsAt(grid, grid.SlotX(4), grid.SlotY(4));
    EXPECT_FLOAT_EQ(on.slot.x0, 356);
    EXPECT_FLOAT_EQ(on.slot.x1, 576);
    EXPECT_FLOAT_EQ(on.slot.y1 - on.slot.y0, 124);  // 220 x 0.5625, rounded at both ends
    EXPECT_FLOAT_EQ(on.cell.x0, 100 + 244);
    EXPECT_FLOAT_EQ(on.cell.x1, 100 + 488);
    EXPECT_FLOAT_EQ(on.label_band.y0, on.slot.y1);
    EXPECT_FLOAT_EQ(on.ground.x0, on.slot.x0 - 4);
    EXPECT_FLOAT_EQ(on.ground.y1, on.label_band.y1 + 4);
    // A free point off the grid: the cell follows the point.
    const ContactSheetCardRects off = ContactSheetCardRectsAt(grid, 30, 40);
    EXPECT_FLOAT_EQ(off.cell.x0, 100 + 18);
    EXPECT_FLOAT_EQ(off.cell.y0, 50 + 28);
}

TEST(ContactSheetGeometry, CellAtRoundsToTheNearestCardPointHalvesAwayFromZero) {
    ContactSheetGridGeometry grid;
    grid.top = 24;
    grid.columns = 3;
    struct Case {
        float x, y;
        int32_t column, row;
    };
    // Column step 244, row step 207.75; card points at 12 + 244 k, 24 + 207.75 l.
    for (const Case& c :
         {Case{grid.SlotX(4), grid.SlotY(4), 1, 1}, Case{12 + 121.9f, 24, 0, 0}, Case{12 + 122, 24, 1, 0},
          Case{12 - 122, 24 - 103.875f, -1, -1}, Case{12 - 121.9f, 24 - 103.8f, 0, 0}}) {
        const ContactSheetGridCell cell = grid.CellAt(c.x, c.y);
        EXPECT_EQ(cell.column, c.column) << c.x;
        EXPECT_EQ(cell.row, c.row) << c.y;
    }
}

TEST(ContactSheetGeometry, GridLinesCoverTheWholeRegionWhereverItIsScrolled) {
    struct Case {
        float zoom, scroll_x, scroll_y;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{1, -1500, -900}, Case{0.5f, 700, 300}, Case{2.5f, -333, 41}}) {
        ContactSheetGridGeometry grid;
        grid.origin_x = 100;
        grid.origin_y = 50;
        grid.width = 1000;
        grid.height = 500;
        grid.top = 24;
        grid.columns = 4;
        grid.zoom = c.zoom;
        grid.scroll_x = c.scroll_x;
        grid.scroll_y = c.scroll_y;
        const ContactSheetLineRange lines = grid.VisibleLineRange();
        // The first and last lines lie at or beyond the region's edges, so that
        // cards moved past the playlist's cells still sit in drawn cells.
        EXPECT_LE(grid.ColumnLineX(lines.first_column), grid.origin_x + 1) << c.scroll_x;
        EXPECT_GE(grid.ColumnLineX(lines.last_column), grid.origin_x + grid.width - 1) << c.scroll_x;
        EXPECT_LE(grid.RowLineY(lines.first_row), grid.origin_y + 1) << c.scroll_y;
        EXPECT_GE(grid.RowLineY(lines.last_row), grid.origin_y + grid.height - 1) << c.scroll_y;
        // Neither range runs far past the region: one step beyond each edge at most.
        EXPECT_GT(grid.ColumnLineX(lines.first_column + 1), grid.origin_x);
        EXPECT_LT(grid.ColumnLineX(lines.last_column - 1), grid.origin_x + grid.width);
    }
    // Lines are the cell boundaries: the card point of a cell lies half a gap inside.
    ContactSheetGridGeometry grid;
    grid.top = 24;
    grid.columns = 4;
    EXPECT_FLOAT_EQ(grid.ColumnLineX(2), std::round(grid.SlotX(2) - 12));
    EXPECT_FLOAT_EQ(grid.RowLineY(0), 12);
}

TEST(ContactSheetGeometry, PictureIsLetterboxedInTheSlot) {
    ContactSheetGridGeometry grid;
    grid.aspect = 1.0f;  // square picture: pillarboxed, centred
    const ContactSheetCardRects square = ContactSheetCardRectsAt(grid, 0, 0);
    EXPECT_FLOAT_EQ(square.picture.y0, square.slot.y0);
    EXPECT_FLOAT_EQ(square.picture.x1 - square.picture.x0, square.slot.y1 - square.slot.y0);
    EXPECT_FLOAT_EQ(square.picture.x0 - square.slot.x0, std::floor((220.0f - 124.0f) / 2.0f));
    grid.aspect = 2.39f;  // scope: letterboxed
    const ContactSheetCardRects scope = ContactSheetCardRectsAt(grid, 0, 0);
    EXPECT_FLOAT_EQ(scope.picture.x1 - scope.picture.x0, 220);
    EXPECT_LT(scope.picture.y1 - scope.picture.y0, 124);
}

TEST(ContactSheetGeometry, FitPicksTheWidestCardAndCentresTheBlock) {
    const ContactSheetLayoutFit none = FitContactSheetLayout(1000, 600, 0, 24, 60);
    EXPECT_EQ(none.columns, 1);
    EXPECT_EQ(none.rows, 0);
    const ContactSheetLayoutFit four = FitContactSheetLayout(1280, 600, 4, 24, 60);
    EXPECT_EQ(four.columns, 2);  // 384 wide in two rows beats 296 in one
    EXPECT_EQ(four.rows, 2);
    EXPECT_FLOAT_EQ(four.card_w, 384);
    EXPECT_FLOAT_EQ(four.offset_x, std::floor((1280 - 2 * (384 + 24)) / 2));
    EXPECT_FLOAT_EQ(four.offset_y, 0);
    // Too many cards for the area: 48 wide, as many columns as fit.
    const ContactSheetLayoutFit crowd = FitContactSheetLayout(300, 200, 500, 24, 60);
    EXPECT_FLOAT_EQ(crowd.card_w, 48);
    EXPECT_EQ(crowd.columns, 4);
    EXPECT_EQ(crowd.rows, 125);
}

TEST(ContactSheetGeometry, FitKeepsCardsAsWideAsAskedAndScrollsTheRest) {
    // 25 shots in a 1280x720 viewer beside the inspector: narrower cards would fit them all.
    EXPECT_LT(FitContactSheetLayout(704, 354, 25, 24, 60).card_w, 65);
    const ContactSheetLayoutFit wide = FitContactSheetLayout(704, 354, 25, 24, 60, 65);
    EXPECT_FLOAT_EQ(wide.card_w, 65);
    EXPECT_EQ(wide.columns, 7);  // floor(704 / (65 + 24))
    EXPECT_EQ(wide.rows, 4);
    EXPECT_GT(wide.total_h, 354);  // the block scrolls
    // A wish below the fitted width changes nothing; one wider than the area gives way.
    EXPECT_FLOAT_EQ(FitContactSheetLayout(1280, 600, 4, 24, 60, 100).card_w, 384);
    const ContactSheetLayoutFit narrow = FitContactSheetLayout(200, 354, 3, 24, 60, 400);
    EXPECT_FLOAT_EQ(narrow.card_w, 176);
    EXPECT_EQ(narrow.columns, 1);
}

TEST(ContactSheetGeometry, LayoutZoomKeepsThePointStillAndFallsBackToTheFit) {
    ContactSheetLayoutZoom zoom;
    zoom.PanBy(100, 50, 30, 30);  // the fit does not pan
    EXPECT_FALSE(zoom.moved);
    // Doubling about (300, 200) from the fitted offset (100, 50).
    zoom.ZoomAbout(100, 50, 2.0f, 300, 200);
    EXPECT_TRUE(zoom.moved);
    EXPECT_FLOAT_EQ(zoom.zoom, 2.0f);
    EXPECT_FLOAT_EQ(zoom.x, 300 - (300 - 100) * 2.0f);
    EXPECT_FLOAT_EQ(zoom.y, 200 - (200 - 50) * 2.0f);
    // Once moved, the fitted offset no longer counts.
    zoom.PanBy(999, 999, 10, -5);
    EXPECT_FLOAT_EQ(zoom.OffsetX(999), -100 + 10);
    EXPECT_FLOAT_EQ(zoom.OffsetY(999), -100 - 5);
    zoom.ZoomAbout(0, 0, 50.0f, 0, 0);
    EXPECT_FLOAT_EQ(zoom.zoom, 8.0f);
    zoom.ZoomAbout(0, 0, 1.00005f, 0, 0);
    EXPECT_FALSE(zoom.moved);
    EXPECT_FLOAT_EQ(zoom.zoom, 1.0f);
    EXPECT_FLOAT_EQ(zoom.OffsetX(100), 100);
    // One wheel notch zooms by 12 %.
    zoom.ZoomByWheel(0, 0, 1.0f, 0, 0);
    EXPECT_FLOAT_EQ(zoom.zoom, 1.12f);
}

TEST(ContactSheetGeometry, WheelScrollsOnlyAFittedBlockTallerThanTheView) {
    ContactSheetLayoutZoom zoom;
    EXPECT_TRUE(zoom.WheelScrolls(true, false));
    EXPECT_FALSE(zoom.WheelScrolls(true, true));
    EXPECT_FALSE(zoom.WheelScrolls(false, false));
    zoom.ZoomAbout(0, 0, 2.0f, 0, 0);
    EXPECT_FALSE(zoom.WheelScrolls(true, false));
    ContactSheetLayoutFit fit;
    fit.total_h = 1000;
    EXPECT_FLOAT_EQ(ClampLayoutScroll(900, fit, 600), 400);
    EXPECT_FLOAT_EQ(ClampLayoutScroll(-20, fit, 600), 0);
    EXPECT_FLOAT_EQ(ClampLayoutScroll(50, fit, 1200), 0);  // a block that fits never scrolls
}

}  // namespace

TEST(ContactSheetGeometry, DisplayModesAndControlNames) {
    EXPECT_STREQ(ContactSheetDisplayName(ContactSheetDisplayMode(false, 1)), "grid");
    EXPECT_STREQ(ContactSheetDisplayName(ContactSheetDisplayMode(true, 0)), "storyboard_all");
    EXPECT_STREQ(ContactSheetDisplayName(ContactSheetDisplayMode(true, 1)), "storyboard_active");
    EXPECT_STREQ(ContactSheetBarControlName(7), "paint");
    EXPECT_STREQ(ContactSheetBarControlName(8), "");
    EXPECT_STREQ(ContactSheetBarControlName(-1), "");
}
