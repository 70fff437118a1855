/*
 * Checks the short texts that describe the grading pipeline: one per stage and one summary per
 * section. A stage's text depends on whether its values differ from neutral, and the section
 * summary joins the texts of its changed stages. Stages are addressed by running index, so
 * sections, parameters and texts must agree on that numbering. The byte escapes in the expected
 * strings are UTF-8 for a middle dot, an arrow and a long dash.
 */
#include "colour/grade_stage_texts.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "colour/builtin_colour_spaces.h"

namespace grade_stage_texts_test {

// Supplies the built-in name lists that the first and last stage print, so a case needs to give
// just the grade, the stage and, for the last stage, the LUT.
std::string Compact(const GradingParams& g, int32_t stage, const std::string& lut = "", bool lut_on = false) {
    return StageCompactText(g, stage, BuiltinInputSpaceNames(), DisplaySpaceNames(), lut, lut_on);
}

TEST(GradeStageTexts, SectionsCoverEveryStageOnceInRunningOrder) {
    std::vector<int32_t> seen;
    for (const PipelineSection& section : PipelineSections())
        for (const int32_t stage : section.stages) seen.push_back(stage);
    // After sorting, the indices must read 0, 1, 2 and so on. Together with the size check this
    // finds a stage listed twice as well as one left out.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), static_cast<size_t>(kGradeStageCount));
    for (int32_t i = 0; i < kGradeStageCount; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_EQ(PipelineSections()[2].key, std::string("tone"));
    EXPECT_EQ(ParamsOfStage(4).size(), 5u) << "the five levels";
    EXPECT_TRUE(ParamsOfStage(7).empty()) << "the curves have no scalar";
}

TEST(GradeStageTexts, CompactTextsOfChangedStages) {
    GradingParams g;
    struct Case {
        int32_t stage;
        std::function<void(GradingParams&)> change;
        const char* text;
    };
    // Stages differ in how much they print. A change to out_white alone prints all five levels,
    // and a temperature change prints the tint too, but a contrast change leaves out the untouched
    // brightness.
    const Case cases[] = {
        {1, [](GradingParams& p) { p.white_balance_temp = 0.25f; }, "T +0.25  Ti +0.00"},
        {1,
         [](GradingParams& p) {
             // With temperature and tint still neutral, their part of the stage's text is left out
             // and the three offsets stand alone.
             p.offset = {0.1f, 0.0f, -0.1f};
         },
         "Lift +0.10 +0.00 -0.10"},
        {2,
         [](GradingParams& p) {
             p.rgb = {1.5f, 1.0f, 0.5f};
         },
         "1.50 \xC2\xB7 1.00 \xC2\xB7 0.50"},
        {3, [](GradingParams& p) { p.exposure = 1.2f; }, "+1.20 EV"},
        {4, [](GradingParams& p) { p.out_white = 0.9f; },
         "0.00 \xC2\xB7 1.00 \xC2\xB7 1.00 \xE2\x86\x92 0.00 \xC2\xB7 0.90"},
        {5, [](GradingParams& p) { p.contrast = 1.3f; }, "Ct 1.30"},
        {6, [](GradingParams& p) { p.hue = 20.0f; }, "Hue +20"},
        {7, [](GradingParams& p) { p.curves.channels[2].points[1].y = 0.8f; }, "G"},
        {8, [](GradingParams& p) { p.gamma = 1.4f; }, "1.40"},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so g stays neutral for the second check and for the
        // cases that follow.
        GradingParams changed = g;
        c.change(changed);
        EXPECT_EQ(Compact(changed, c.stage), c.text) << c.stage;
        EXPECT_EQ(Compact(g, c.stage), "") << "a neutral stage reads nothing: " << c.stage;
    }
    // The first and last stage print their colour space even on a neutral grade, unlike the stages
    // in the table.
    EXPECT_EQ(Compact(g, 0), "sRGB \xE2\x86\x92 ACEScg");
    EXPECT_EQ(Compact(g, 9), "sRGB \xC2\xB7 LUT: none (load...)");
    // The LUT name is kept when the LUT is off, with the state added after it; "none" appears when
    // no name is given.
    EXPECT_EQ(Compact(g, 9, "look.cube", false), "sRGB \xC2\xB7 LUT: look.cube (off)");
    EXPECT_EQ(Compact(g, 9, "look.cube", true), "sRGB \xC2\xB7 LUT: look.cube");
}

TEST(GradeStageTexts, NeutralityComparesEveryValueAndNaNIsNeverNeutral) {
    GradingParams g;
    for (int32_t stage = 0; stage < kGradeStageCount; ++stage) EXPECT_TRUE(StageIsNeutral(g, stage)) << stage;
    g.exposure = std::nanf("");
    EXPECT_FALSE(StageIsNeutral(g, 3));
    g = {};
    g.ranges.lightness = 0.2f;
    EXPECT_FALSE(StageIsNeutral(g, 6)) << "the global lightness belongs to hue & saturation";
    g = {};
    // The default curve uses two points, so slot 5 lies outside it. Neutrality still compares the
    // whole array, not just the slots in use.
    g.curves.channels[0].points[5] = {0.3f, 0.0f};
    EXPECT_FALSE(StageIsNeutral(g, 7)) << "a stray slot is a change";
}

TEST(GradeStageTexts, SectionSummaryListsChangedStagesAndMarksTheOffOnes) {
    GradingParams g;
    const PipelineSection& tone = PipelineSections()[2];
    // A section without changes shows a dash instead of an empty string.
    EXPECT_EQ(SectionSummary(tone, g), "\xE2\x80\x94");
    g.exposure = 1.2f;
    g.stages_off = kStageLevels;  // off, but neutral: not listed
    EXPECT_EQ(SectionSummary(tone, g), "Exposure +1.20 EV");
    // Adds to the flags, so levels stay off as well and must still be missing from the summary
    // below.
    g.stages_off |= kStageExposure;
    g.brightness = 0.1f;
    // Switching a stage off does not hide it: a changed stage keeps its values and gains "(off)".
    // Contrast is neutral, so the second stage prints brightness alone.
    EXPECT_EQ(SectionSummary(tone, g), "Exposure +1.20 EV (off) \xC2\xB7 Brightness & Contrast Br +0.10");
}

}  // namespace grade_stage_texts_test
