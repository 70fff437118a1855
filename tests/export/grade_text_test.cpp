/*
 * Parses a comma-separated line of key=value items into a GradingParams, and checks both the
 * values set and the keys handed back as not applied. Items that cannot be read leave the grade as
 * it was, while finite numbers out of range are pulled to the nearest limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "export/grade_text.h"

namespace {

TEST(GradeText, ItemsApplyWithBlanksAndCaseIgnoredInKeys) {
    GradingParams grade;
    // Both gain_r and r set the red gain, and the later item wins: 3, not 2.
    EXPECT_TRUE(ParseGradeText("Exposure = 1.5 , SAT=0.8, in _ black=0.1, gain_r=2, r=3", grade).empty());
    EXPECT_FLOAT_EQ(grade.exposure, 1.5f);
    EXPECT_FLOAT_EQ(grade.saturation, 0.8f);
    EXPECT_FLOAT_EQ(grade.in_black, 0.1f);
    EXPECT_FLOAT_EQ(grade.rgb[0], 3.0f);
    GradingParams untouched;
    EXPECT_TRUE(ParseGradeText(" , ,", untouched).empty());
    EXPECT_EQ(untouched, GradingParams{});
}

TEST(GradeText, WhatIsNotAppliedIsReturnedInOrder) {
    GradingParams grade;
    // The empty string stands for the item without a key. A trailing semicolon spoils the curve.
    EXPECT_EQ(
        ParseGradeText("exposure, foo=1, =1, stages_off=3|curves, curve_g=0:0;1:1;, gamma=inf, exposure=nan", grade),
        (std::vector<std::string>{"exposure", "foo", "", "stages_off", "curve_g", "gamma", "exposure"}));
    EXPECT_EQ(grade, GradingParams{});
}

TEST(GradeText, StagesCurvesAndHueRanges) {
    GradingParams grade;
    EXPECT_TRUE(ParseGradeText("stages_off=Curves + Levels, curve_master=0:0;0.5:0.6;1:1, range_reds_hue=500, "
                               "range_blues_saturation=-1, lightness=-3",
                               grade)
                    .empty());
    // Two stage bits: 16 + 128 = 144.
    EXPECT_EQ(grade.stages_off, 144);
    EXPECT_EQ(grade.curves.channels[0].count, 3);
    EXPECT_FLOAT_EQ(grade.ranges.ranges[kHueRangeReds].hue, 180.0f);
    EXPECT_FLOAT_EQ(grade.ranges.ranges[kHueRangeBlues].saturation, 0.0f);
    EXPECT_FLOAT_EQ(grade.ranges.lightness, -1.0f);
    EXPECT_TRUE(ParseGradeText("stages_off=2047, curve_master=none", grade).empty());
    EXPECT_EQ(grade.stages_off, 1023);
    EXPECT_EQ(grade.curves.channels[0], GradeCurve{});
    int32_t mask = 7;
    // The number would fit 32 bits but is refused, and the mask keeps its value.
    EXPECT_FALSE(ParseStagesOff("1234567890", mask));
    EXPECT_EQ(mask, 7);
}

}  // namespace
