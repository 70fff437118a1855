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
