/*
 * Tests the table that gives each grade parameter its id, range and field, and the operations
 * built on it. Clamping feeds SetValueAt, GradeEditTarget and ApplyGradeParamEdits, so a value
 * from any of these routes ends up rounded and in range. The later tests fix which members a
 * comparison, a look, a paste and a reset touch, and how a pixel aspect index is resolved.
 */
#include "model/grade_param_table.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(GradeParamTable, EveryRowSitsAtItsIdAndWritesTheFieldItNames) {
    const auto& table = GradeParamTable();
    for (int id = 0; id < kGradeParamCount; ++id) {
        const GradeParamSpec& row = table[static_cast<size_t>(id)];
        EXPECT_EQ(row.id, id);
        EXPECT_LT(row.min, row.max) << row.key;
        // A value inside the range lands in the field and reads back; no other field moves.
        GradingParams grade;
        // Integer rows use their maximum, since a fraction would be rounded and not read back
        // equal. For the others, the added 0.125 moves the value off the midpoint: a range
        // symmetric about zero would otherwise give 0, which can equal the default and hide a
        // missing write.
        const float value = row.integer ? row.max : (row.min + row.max) * 0.5f + 0.125f;
        EXPECT_EQ(grade.SetValueAt(id, value), value) << row.key;
        EXPECT_EQ(grade.ValueAt(id), value) << row.key;
        for (int other = 0; other < kGradeParamCount; ++other) {
            if (other != id)
                EXPECT_EQ(grade.ValueAt(other), DefaultGradeParamValue(other)) << row.key << " moved " << other;
        }
    }
    EXPECT_EQ(std::string(table[kParamGamma].key), "gamma");
    EXPECT_EQ(table[kParamGamma].stage, 8);
    EXPECT_EQ(std::string(table[kParamInGamma].label), "Midtones (Gamma)");
}

TEST(ClampGradeParam, RoundsClampsAndReplacesNonFiniteByNeutral) {
    struct Case {
        int32_t id;
        float value;
        float expected;
    };
    // 2.5 becomes 3, so halves do not round to even. A non-finite value gives the neutral value,
    // not a limit: infinity for gamma becomes 1. Ids outside the table still give a clamped
    // result, here 9 to 7.
    const Case cases[] = {
        {kParamInputSpace, 2.5f, 3.0f},
        {kParamInputSpace, -0.4f, 0.0f},
        {kParamInputSpace, 9.0f, 7.0f},
        {kParamExposure, kNaN, 0.0f},
        {kParamGamma, kInf, 1.0f},
        {kParamContrast, 7.0f, 5.0f},
        {kParamGainR, -1.0f, 0.0f},
        {kParamInGamma, 0.0f, 0.1f},
        {-3, 9.0f, 7.0f},
        {25, 9.0f, 7.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampGradeParam(c.id, c.value), c.expected) << c.id << " " << c.value;
    // EXPECT_EQ treats -0 and +0 as equal, so the sign bit is checked. The sign matters because
    // GradeDiffers compares bits and would report a change.
    EXPECT_FALSE(std::signbit(ClampGradeParam(kParamGainR, -0.0f)));
}

TEST(GradeEditTarget, RecordsOnlyRealChangesAndWritesTheWorkingGradeAtOnce) {
    GradingParams working;
    std::vector<GradeParamEdit> edits;
    // The target works on these two objects directly, so both must outlive it.
    GradeEditTarget target{working, edits};
    target.SetParam(kParamContrast, 1.0f);   // already the value
    target.SetParam(kParamContrast, 9.0f);   // clamps to 5
    target.SetParam(kParamContrast, 12.0f);  // clamps to 5 again: nothing
    EXPECT_EQ(working.contrast, 5.0f);
    // The record holds the clamped 5 and not the requested 9, so replaying it gives the same
    // grade.
    EXPECT_EQ(edits, (std::vector<GradeParamEdit>{{kParamContrast, 5.0f}}));

    GradingParams applied;
    // Replayed edits are clamped and rounded again, 40 to 20 and 2.6 to 3. The unknown id 99 in
    // the middle must not stop the edit after it.
    ApplyGradeParamEdits(applied, {{kParamExposure, 40.0f}, {99, 1.0f}, {kParamDisplaySpace, 2.6f}});
    EXPECT_EQ(applied.exposure, 20.0f);
    EXPECT_EQ(applied.display_space, 3);
}

TEST(GradingParams, SetValueAtOutsideTheTableStoresNothing) {
    GradingParams grade;
    // The returned value does not prove that anything was stored: an id outside the table gives a
    // clamped number while the grade stays as it was.
    EXPECT_EQ(grade.SetValueAt(25, 3.6f), 4.0f);  // clamped as the last row
    EXPECT_FALSE(GradeDiffers(grade, GradingParams{}));
    EXPECT_EQ(grade.ValueAt(-1), 0.0f);
}

TEST(GradeDiffers, IgnoresOnlyTheChannelViewAndComparesBits) {
    GradingParams a, b;
    b.mask = kMaskLuminance;
    EXPECT_FALSE(GradeDiffers(a, b));
    b.brightness = -0.0f;
    EXPECT_TRUE(GradeDiffers(a, b));
    GradingParams c;
    c.curves.channels[kCurveRed].points[5] = {0.5f, 0.5f};  // a slot past the count
    EXPECT_TRUE(GradeDiffers(a, c));
    GradingParams n1, n2;
    // Both hold the same NaN bits, so they count as unchanged. With a float comparison a grade
    // holding NaN would differ from itself forever.
    n1.exposure = n2.exposure = kNaN;
    EXPECT_FALSE(GradeDiffers(n1, n2));
}

TEST(WholeGradeOperations, LookCopyPasteAndResetKeepWhatTheyShould) {
    GradingParams source;
    source.exposure = 1.5f;
    source.input_space = kInputLinearAcescg;
    source.mask = kMaskRed;
    GradingParams target;
    target.input_space = kInputLinearSrgb;
    target.display_space = kDisplayRec709;
    target.mask = kMaskBlue;
    // A look carries the adjustments only; the target keeps its own input space, display space and
    // channel view.
    ApplyGradeLook(source, target);
    EXPECT_EQ(target.exposure, 1.5f);
    EXPECT_EQ(target.input_space, kInputLinearSrgb);
    EXPECT_EQ(target.display_space, kDisplayRec709);
    EXPECT_EQ(target.mask, kMaskBlue);

    GradeClipboard clipboard;
    GradingParams pasted;
    // An empty clipboard is reported by the return value.
    EXPECT_FALSE(PasteGrade(clipboard, pasted));
    CopyGrade(source, clipboard);
    pasted.mask = kMaskGreen;
    ASSERT_TRUE(PasteGrade(clipboard, pasted));
    EXPECT_EQ(pasted.input_space, kInputLinearAcescg);  // spaces come with a pasted grade
    EXPECT_EQ(pasted.mask, kMaskGreen);

    ResetGradeToNeutral(pasted);
    EXPECT_EQ(pasted, GradingParams{});
}

TEST(PixelAspectOfIndex, GivesTheChoicesAndTheCustomValueOnlyForFive) {
    // The custom value 3 differs from each fixed choice, so it would show if it leaked into
    // another index. Index 9 is outside the list and falls back to 1.
    EXPECT_EQ(PixelAspectOfIndex(0, 3.0f), 1.0f);
    EXPECT_EQ(PixelAspectOfIndex(2, 3.0f), 1.33f);
    EXPECT_EQ(PixelAspectOfIndex(3, 3.0f), 1.5f);
    EXPECT_EQ(PixelAspectOfIndex(4, 3.0f), 2.0f);
    EXPECT_EQ(PixelAspectOfIndex(5, 3.0f), 3.0f);
    EXPECT_EQ(PixelAspectOfIndex(9, 3.0f), 1.0f);
}

}  // namespace
