#include "review/annotations/paint_bar_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

PaintBarLayout Measured(float width) {
    PaintBarLayout bar;
    bar.width = width;
    bar.separators = {120.0f, 260.0f};
    return bar;
}

TEST(PaintBarLayout, EndButtonsFollowTheLastGroupAndWidenTheBar) {
    PaintBarLayout measured = Measured(500.0f);
    PaintBarLayout result;
    PaintBarLayout& given = AppendPaintBarEndButtons(result, measured, 1.0f);
    EXPECT_EQ(&given, &result);
    EXPECT_EQ(result.separators, (std::vector<float>{120.0f, 260.0f, 502.0f}));
    EXPECT_EQ(result.presets_x, 511.0f);
    EXPECT_EQ(result.close_x, 549.0f);
    EXPECT_EQ(result.presets_width, 34.0f);
    EXPECT_EQ(result.close_width, 34.0f);
    EXPECT_EQ(result.width, 589.0f);
    EXPECT_EQ(measured, PaintBarLayout{}) << "the measured record is moved out, lists included";

    measured = Measured(500.0f);
    AppendPaintBarEndButtons(result, measured, 1.5f);
    // a = 500 - 9 + 12 = 503; presets round(516.5) = 517; close round(6 + 51 + 517) = 574.
    EXPECT_EQ(result.separators.back(), 503.0f);
    EXPECT_EQ(result.presets_x, 517.0f);
    EXPECT_EQ(result.presets_width, 51.0f);
    EXPECT_EQ(result.close_x, 574.0f);
    EXPECT_EQ(result.width, 634.0f);
}

TEST(PaintBarLayout, AScaleThatIsNotPositiveCountsAsOne) {
    PaintBarLayout at_one;
    PaintBarLayout measured = Measured(500.0f);
    AppendPaintBarEndButtons(at_one, measured, 1.0f);
    for (const float scale : {0.0f, -2.0f, std::nanf("")}) {
        PaintBarLayout result;
        measured = Measured(500.0f);
        AppendPaintBarEndButtons(result, measured, scale);
        EXPECT_EQ(result, at_one) << scale;
    }
}

// The fullest form within the room wins; a width equal to the room fits.
TEST(PaintBarLayout, TheBarTakesTheFullestFormThatFitsItsRoom) {
    const std::array<float, 4> widths = {900.0f, 800.0f, 600.0f, 300.0f};
    struct Case {
        float room;
        PaintBarForm form;
    };
    const Case cases[] = {
        {0.0f, {true, true, true, false}},      // no limit
        {-5.0f, {true, true, true, false}},     // no limit either
        {1500.0f, {true, true, true, false}},   // plenty of room
        {900.0f, {true, true, true, false}},    // exactly the full form
        {899.5f, {true, false, true, false}},   // the labels go first
        {800.0f, {true, false, true, false}},   //
        {799.0f, {false, false, true, false}},  // then the tool names
        {600.0f, {false, false, true, false}},  //
        {599.0f, {false, false, true, true}},   // then the tools and colours fold
        {300.0f, {false, false, true, true}},   //
        {299.0f, {false, false, false, true}},  // drawn folded, and said not to fit
    };
    for (const Case& one : cases) EXPECT_EQ(ChoosePaintBarForm(widths, one.room), one.form) << one.room;
}

}  // namespace
