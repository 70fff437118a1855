// The main loop's small decisions.
#include "app/shared/loop_step_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(LoopStepRules, TrackBIsRestoredOnlyWhenItsFileIsThere) {
    EXPECT_EQ(TrackBRestoreStep("", true), 0) << "nothing was kept";
    EXPECT_EQ(TrackBRestoreStep("/shots/b.mov", true), 1);
    // The three results are told apart by number: 0 when no path was kept, 1 when the path was
    // kept and its file is there, 2 when it was kept but the file is missing.
    EXPECT_EQ(TrackBRestoreStep("/shots/b.mov", false), 2);
}

TEST(LoopStepRules, BarSpacingAndTextTests) {
    EXPECT_FLOAT_EQ(BarSpacing(1.25f, true), 10.0f);
    EXPECT_FLOAT_EQ(BarSpacing(1.25f, false), 30.0f);
    // The figures fit 8 and 24 units times the scale: 1.3 × 8 = 10.4 must come out as 10, so bars
    // land on pixel edges.
    EXPECT_FLOAT_EQ(BarSpacing(1.3f, true), 10.0f) << "whole pixels";
    const char empty[4] = {'\0', 'x', 'y', '\0'};
    EXPECT_TRUE(IsEmptyText(empty)) << "only the first byte counts";
    EXPECT_FALSE(IsEmptyText("a"));
    EXPECT_TRUE(AnyOf3(false, false, true));
    EXPECT_FALSE(AnyOf3(false, false, false));
}

// A row needs a gap only between texts that are there: widths 100, 0 and 100 need 12 + 200 + 12 =
// 224, and around the picture's centre at 500 that is 388 to 612. Around a centre at 50 it would
// start at -62, so it is moved to 0 to 224. In a window 200 wide it can't fit, which gives the
// full window, the overflow flag and two lines.
TEST(LoopStepRules, ABurnInRowTakesThePictureWidensOrStacks) {
    struct Case {
        const char* what;
        float band_left, band_right, area_left, area_right, wl, wc, wr;
        BurnInRowBand want;
    };
    // Spacing 6: three texts need 12 + widths + 2 gaps × 12.
    const Case cases[] = {
        {"no text: the visible picture", 100, 700, 0, 600, 0, 0, 0, {100, 600, false, 1}},
        {"fits the picture", 100, 700, 0, 1000, 50, 50, 50, {100, 700, false, 1}},
        {"centre kept centred: 2 × 200 + 50 + 36", 100, 500, 0, 1000, 200, 50, 10, {57, 543, false, 1}},
        {"wider than the picture: centred on it", 400, 600, 0, 1000, 100, 0, 100, {388, 612, false, 1}},
        {"kept inside the window", 0, 100, 0, 1000, 100, 0, 100, {0, 224, false, 1}},
        {"wider than the window: stacked", 0, 100, 0, 200, 100, 0, 100, {0, 200, true, 2}},
        {"one text, no gaps", 400, 420, 0, 1000, 0, 0, 88, {360, 460, false, 1}},
    };
    for (const Case& c : cases) {
        const BurnInRowBand got =
            LayoutBurnInRow(c.band_left, c.band_right, c.area_left, c.area_right, c.wl, c.wc, c.wr, 6.0f);
        EXPECT_FLOAT_EQ(got.left, c.want.left) << c.what;
        EXPECT_FLOAT_EQ(got.right, c.want.right) << c.what;
        EXPECT_EQ(got.overflow, c.want.overflow) << c.what;
        EXPECT_EQ(got.lines, c.want.lines) << c.what;
    }
}

}  // namespace
