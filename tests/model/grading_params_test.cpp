/*
 * Fixes the default values, stage bits and copy behaviour of GradingParams, the plain block of
 * numbers that describes a grade. Other code relies on the default being neutral, on spare slots
 * being zero and on the block being copyable as raw bytes. Equality looks at the members as
 * stored, including curve slots that are not in use.
 */
#include "model/grading_params.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(GradingParams, DefaultIsTheNeutralGradeWithSrgbInAndOut) {
    const GradingParams grade;
    EXPECT_EQ(grade.exposure, 0.0f);
    EXPECT_EQ(grade.gamma, 1.0f);
    EXPECT_EQ(grade.rgb, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(grade.brightness, 0.0f);
    EXPECT_EQ(grade.contrast, 1.0f);
    EXPECT_EQ(grade.in_black, 0.0f);
    EXPECT_EQ(grade.in_white, 1.0f);
    EXPECT_EQ(grade.in_gamma, 1.0f);
    EXPECT_EQ(grade.out_black, 0.0f);
    EXPECT_EQ(grade.out_white, 1.0f);
    EXPECT_EQ(grade.hue, 0.0f);
    EXPECT_EQ(grade.saturation, 1.0f);
    EXPECT_EQ(grade.white_balance_temp, 0.0f);
    EXPECT_EQ(grade.white_balance_tint, 0.0f);
    EXPECT_EQ(grade.offset, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(grade.mask, kMaskAll);
    EXPECT_EQ(grade.input_space, kInputSrgb);
    EXPECT_EQ(grade.display_space, kDisplaySrgb);
    EXPECT_EQ(grade.stages_off, 0);
}

TEST(GradingParams, DefaultCurvesAreIdentityWithZeroedSpareSlots) {
    const GradingParams grade;
    for (const GradeCurve& curve : grade.curves.channels) {
        ASSERT_EQ(curve.count, 2);
        EXPECT_EQ(curve.points[0], (CurvePoint{0.0f, 0.0f}));
        EXPECT_EQ(curve.points[1], (CurvePoint{1.0f, 1.0f}));
        // Slots past the count take part in comparisons, so leftover values there would make two
        // grades with the same curves unequal.
        for (int i = 2; i < GradeCurve::kMaxPoints; ++i) EXPECT_EQ(curve.points[i], CurvePoint{});
    }
}

TEST(GradingParams, DefaultHueRangesChangeNothing) {
    const GradingParams grade;
    for (const HueRange& range : grade.ranges.ranges) {
        EXPECT_EQ(range.hue, 0.0f);
        // Neutral saturation is 1, while hue and lightness rest at 0.
        EXPECT_EQ(range.saturation, 1.0f);
        EXPECT_EQ(range.lightness, 0.0f);
    }
    EXPECT_EQ(grade.ranges.lightness, 0.0f);
}

TEST(GradingParams, StageBitsAndNamesFollowTheRunOrder) {
    // The first stage is bit 0 and the last is bit 9, so the two together are 1 + 512 = 513. The
    // mask of all ten stages is 1024 - 1 = 1023.
    EXPECT_EQ(kStageInputSpace | kStageDisplayLut, 513);
    EXPECT_EQ(kGradeStageMask, 1023);
    EXPECT_EQ(kGradeStageNames.front(), "input_space");
    EXPECT_EQ(kGradeStageNames[6], "hue_saturation");
    EXPECT_EQ(kGradeStageNames.back(), "display_lut");
}

TEST(GradingParams, CopiesAsOneBlockAndComparesMemberWise) {
    GradingParams grade;
    grade.exposure = 1.5f;
    grade.curves.channels[kCurveRed].count = 3;
    // The points are not in x order here, as (1, 1) still stands in slot 1. Copying and comparing
    // do not depend on the order.
    grade.curves.channels[kCurveRed].points[2] = {0.5f, 0.7f};
    grade.ranges.ranges[kHueRangeBlues].hue = -20.0f;
    grade.ranges.lightness = 0.25f;  // fractional: must survive storage
    grade.stages_off = kStageInputSpace | kStageDisplayLut;

    GradingParams block;
    // This is only defined while GradingParams is trivially copyable; a member such as a
    // std::string or a vector would break it.
    std::memcpy(&block, &grade, sizeof grade);
    EXPECT_EQ(block, grade);
    const GradingParams copy = grade;
    EXPECT_EQ(copy, grade);
    EXPECT_EQ(copy.ranges.lightness, 0.25f);

    GradingParams changed = grade;
    changed.curves.channels[kCurveRed].points[15].x = 0.1f;  // a slot past the count still counts
    EXPECT_NE(changed, grade);
    changed = grade;
    changed.exposure = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself under the float comparison, so operator== cannot tell whether a
    // grade holding NaN has changed. GradeDiffers compares bits for that purpose.
    EXPECT_NE(changed, changed);
}

}  // namespace
