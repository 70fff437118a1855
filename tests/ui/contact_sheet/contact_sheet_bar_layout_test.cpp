#include <gtest/gtest.h>

#include "ui/contact_sheet/contact_sheet_bar_layout.h"

namespace {

const std::array<float, kContactSheetBarItems> kWidths = {300, 180, 100, 110, 80, 70, 120, 60};

TEST(ContactSheetBarLayout, WideBarKeepsEveryItemLeftAndRight) {
    const ContactSheetBarLayout layout = LayoutContactSheetBar(kWidths, 2000.0f, 1.0f);
    EXPECT_EQ(layout.level, 0);
    EXPECT_FALSE(layout.more);
    ASSERT_EQ(layout.placed.size(), 8u);
    EXPECT_EQ(layout.placed[0].x, 14.0f);
    EXPECT_EQ(layout.placed[1].x, 14.0f + 300 + 12);
    // The right group ends P from the right edge.
    const ContactSheetBarPlacement& paint = layout.placed.back();
    EXPECT_EQ(paint.item, kBarPaint);
    EXPECT_EQ(paint.x + paint.width, 2000.0f - 14.0f);
    EXPECT_EQ(layout.bar_h, 56.0f);
    EXPECT_EQ(layout.placed[0].y, 10.0f);  // the segments fill the row
    EXPECT_EQ(layout.placed[1].y, 12.0f);
}

TEST(ContactSheetBarLayout, NarrowingFoldsItemsInTheirOrder) {
    const std::vector<std::vector<int32_t>> folds = {{kBarMatch},
                                                     {kBarMatch, kBarPaint},
                                                     {kBarAutoReflow, kBarMatch, kBarPaint},
                                                     {kBarMultiPlay, kBarAutoReflow, kBarMatch, kBarPaint}};
    size_t seen = 0;
    for (float width = 1400.0f; width > 100.0f && seen < folds.size(); width -= 5.0f) {
        const ContactSheetBarLayout layout = LayoutContactSheetBar(kWidths, width, 1.0f);
        if (layout.in_more.size() == seen + 1) {
            EXPECT_EQ(layout.in_more, folds[seen]) << width;
            EXPECT_LE(layout.needed, width + 0.5f);
            ++seen;
        }
    }
    EXPECT_EQ(seen, folds.size());
    const ContactSheetBarLayout narrowest = LayoutContactSheetBar(kWidths, 20.0f, 1.0f);
    EXPECT_EQ(narrowest.level, 8);
    EXPECT_TRUE(narrowest.too_wide);
    EXPECT_TRUE(narrowest.placed.empty());  // only the More button remains
    EXPECT_EQ(narrowest.in_more.size(), 8u);
    EXPECT_EQ(narrowest.more_x, 14.0f);
}

}  // namespace

namespace {

// The bars hand the canvas only what it carries out: a status chosen on the
// selection bar first, then its "Apply Order to Playlist", then the bar's own
// canvas commands; the codes of settings the bars apply are no action.
TEST(ContactSheetBarsCode, TheSelectionBarGoesFirstAndSettingsCodesAreNoAction) {
    struct Case {
        int32_t bar;
        ContactSheetSelectionChoice chosen;
        int32_t code, status;
    };
    const Case cases[] = {
        {kBarNoAction, {}, kBarNoAction, -1},
        {kBarTidyUp, {}, kBarTidyUp, -1},
        {kBarFitAll, {}, kBarFitAll, -1},
        {kBarOpenAutoMatch, {}, kBarOpenAutoMatch, -1},
        {kBarFlipLabels, {}, kBarNoAction, -1},
        {kBarFlipBadges, {}, kBarNoAction, -1},
        {kBarSlicesPerClip, {}, kBarNoAction, -1},
        {kBarFlipPaint, {}, kBarNoAction, -1},
        {kBarResetZoom, {-1, true, false}, kBarApplyOrder, -1},
        {kBarResetZoom, {2, true, false}, kBarMarkSelected, 2},
        {kBarNoAction, {0, false, true}, kBarMarkSelected, 0},
        {kBarPlaybackOrder, {-1, false, true}, kBarPlaybackOrder, -1},
    };
    for (const Case& c : cases) {
        int32_t status = -1;
        EXPECT_EQ(ContactSheetBarsCode(c.bar, c.chosen, status), c.code) << "bar code " << c.bar;
        EXPECT_EQ(status, c.status) << "bar code " << c.bar;
    }
}

// The classic header is the font and 32 units high; the themed bar (56) and
// one line of the selection bar (42) reach past it by the rest.
TEST(ContactSheetBarInset, TheBarsOutreachTheClassicHeaderByTheirDifference) {
    EXPECT_FLOAT_EQ(ContactSheetHeaderHeight(1.0f, 13.0f), 45.0f);
    EXPECT_FLOAT_EQ(ContactSheetHeaderHeight(2.0f, 26.0f), 90.0f);
    EXPECT_FLOAT_EQ(ContactSheetBarInset(1.0f, 13.0f), 98.0f - 45.0f);
    EXPECT_FLOAT_EQ(ContactSheetBarInset(1.5f, 20.0f), 54.0f + 15.0f + 15.0f + 24.0f + 39.0f - 68.0f);
    EXPECT_FLOAT_EQ(ContactSheetBarInset(1.0f, 200.0f), 0.0f) << "a header taller than the bars";
    // No scale: the bars are measured at 1, the header at what it is given.
    EXPECT_FLOAT_EQ(ContactSheetBarInset(0.0f, 13.0f), 98.0f - 13.0f);
}

}  // namespace
