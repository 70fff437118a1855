#include "ui/viewport/info_bar_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr float kPad = 6.0f;

TEST(InfoBarRow, TakesThePictureThenACentredBandThenTheWindowStacked) {
    const InfoBarSpan picture{200.0f, 600.0f}, window{0.0f, 1000.0f};
    const float fits[3] = {100.0f, 0.0f, 100.0f};
    InfoBarRowPlace row = PlaceInfoBarRow(fits, kPad, picture, window);
    EXPECT_FLOAT_EQ(row.left, 200.0f);
    EXPECT_FLOAT_EQ(row.right, 600.0f);
    EXPECT_FALSE(row.stacked);

    // 2p + 300 + 300 + 2p = 624: wider than the picture, centred on it.
    const float wide[3] = {300.0f, 0.0f, 300.0f};
    row = PlaceInfoBarRow(wide, kPad, picture, window);
    EXPECT_FLOAT_EQ(row.right - row.left, 624.0f);
    EXPECT_FLOAT_EQ((row.left + row.right) * 0.5f, 400.0f);

    // Centred on a picture near the window's edge, the band stays inside.
    row = PlaceInfoBarRow(wide, kPad, InfoBarSpan{700.0f, 1000.0f}, window);
    EXPECT_FLOAT_EQ(row.right, 1000.0f);

    const float too_wide[3] = {600.0f, 200.0f, 600.0f};
    row = PlaceInfoBarRow(too_wide, kPad, picture, window);
    EXPECT_TRUE(row.stacked);
    EXPECT_EQ(row.lines, 3);
    EXPECT_FLOAT_EQ(row.left, 0.0f);
    EXPECT_FLOAT_EQ(row.right, 1000.0f);
}

TEST(InfoBarRow, ACentreTextBesideASideTextKeepsTheCentre) {
    // Plain sum: 2p + 250 + 50 + 2·2p = 336; a centred centre text needs
    // 2·250 + 50 + 6p = 586.
    const float widths[3] = {250.0f, 50.0f, 0.0f};
    const InfoBarRowPlace row = PlaceInfoBarRow(widths, kPad, InfoBarSpan{200.0f, 600.0f}, InfoBarSpan{0.0f, 1000.0f});
    EXPECT_FLOAT_EQ(row.right - row.left, 586.0f);
}

TEST(InfoBarTop, BelowOrAboveInsideTheWindowAndClearOfTheInfoLine) {
    InfoBarSurroundings around;
    around.picture = {100.0f, 500.0f};
    around.window = {0.0f, 600.0f};
    EXPECT_FLOAT_EQ(InfoBarTop(false, 40.0f, kPad, 0.0f, 100.0f, around), 506.0f);
    EXPECT_FLOAT_EQ(InfoBarTop(true, 40.0f, kPad, 0.0f, 100.0f, around), 54.0f);
    around.picture = {100.0f, 590.0f};
    EXPECT_FLOAT_EQ(InfoBarTop(false, 40.0f, kPad, 0.0f, 100.0f, around), 554.0f) << "pulled up off the bottom";

    // On top, the info line sits where the bar would: the bar goes above it,
    // or below it when there is no room above.
    around.picture = {100.0f, 500.0f};
    around.line_x0 = 50.0f, around.line_x1 = 150.0f, around.line_y0 = 80.0f, around.line_y1 = 95.0f;
    EXPECT_FLOAT_EQ(InfoBarTop(true, 40.0f, kPad, 0.0f, 100.0f, around), 34.0f);
    around.line_y0 = 20.0f, around.line_y1 = 35.0f;
    around.picture = {50.0f, 500.0f};
    EXPECT_FLOAT_EQ(InfoBarTop(true, 40.0f, kPad, 0.0f, 100.0f, around), 41.0f);
    // A bar beside the line, not over it, stays where it is.
    EXPECT_FLOAT_EQ(InfoBarTop(true, 40.0f, kPad, 200.0f, 300.0f, around), 6.0f);
}

}  // namespace
