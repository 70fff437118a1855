// The curves and hue-range editors driven with a headless mouse: a click on
// empty plot adds a point and a drag moves it, a right click takes it away,
// nothing changes while disabled, Reset of a straight curve is no change;
// the hue editor's "Global" shows the global hue and saturation only where
// asked, and its After strip is the Before strip until something changes.
#include "ui/colour_panel/curves_editor.h"
#include "ui/colour_panel/hue_ranges_editor.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

ImVec2 Centre(const ScopeRect& r) { return ImVec2((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f); }
ImVec2 PlotAt(const ScopeRect& plot, float x, float y) {
    return ImVec2(plot.x0 + x * plot.Width(), plot.y1 - y * plot.Height());
}

class CurvesEditorDrive : public ::testing::Test {
protected:
    CurvesEditorResult Step(ImVec2 mouse, bool down, bool right = false) {
        CurvesEditorResult out;
        frames_.Io().MouseDown[1] = right;
        frames_.Step(mouse, down, [&] { out = DrawCurvesEditor(curves_, state_, context_); });
        return out;
    }
    // Button down over `at`, then up.
    CurvesEditorResult Click(ImVec2 at, bool right = false) {
        CurvesEditorResult down = Step(at, !right, right);
        CurvesEditorResult up = Step(at, false);
        down.changed |= up.changed;
        down.reset_pressed |= up.reset_pressed;
        return down;
    }

    testsupport::HeadlessFrames frames_{ImVec2(800.0f, 600.0f)};
    GradeCurves curves_;
    CurvesEditorState state_;
    CurvesEditorContext context_;
};

TEST_F(CurvesEditorDrive, ClickAddsAPointADragMovesItAndARightClickRemovesIt) {
    const ScopeRect plot = Step(ImVec2(-100, -100), false).plot;
    ASSERT_GT(plot.Width(), 300.0f);
    const CurvesEditorResult added = Step(PlotAt(plot, 0.5f, 0.8f), true);
    EXPECT_TRUE(added.changed);
    ASSERT_EQ(curves_.channels[0].count, 3);
    EXPECT_EQ(state_.selected, 1);
    EXPECT_NEAR(curves_.channels[0].points[1].y, 0.8f, 0.01f);
    // Dragged past the end point, it stops short of it.
    EXPECT_TRUE(Step(PlotAt(plot, 1.2f, 0.3f), true).changed);
    EXPECT_NEAR(curves_.channels[0].points[1].x, 0.99f, 1e-5f);
    EXPECT_NEAR(curves_.channels[0].points[1].y, 0.3f, 0.01f);
    const CurvesEditorResult up = Step(PlotAt(plot, 0.99f, 0.3f), false);
    EXPECT_EQ(state_.dragged, -1);
    EXPECT_EQ(up.points.size(), 3u);
    // A right click on an end point does nothing; on the new point it removes it.
    EXPECT_FALSE(Click(PlotAt(plot, 1.0f, 1.0f), true).changed);
    EXPECT_TRUE(Click(PlotAt(plot, 0.99f, 0.3f), true).changed);
    EXPECT_TRUE(curves_.channels[0] == GradeCurve{});
    EXPECT_EQ(state_.selected, -1);
}

TEST_F(CurvesEditorDrive, TheTabPicksTheCurveAndResetOfAStraightCurveIsNoChange) {
    const CurvesEditorResult first = Step(ImVec2(-100, -100), false);
    Click(Centre(first.tabs[2]));
    EXPECT_EQ(state_.tab, 2);
    EXPECT_TRUE(Click(PlotAt(first.plot, 0.4f, 0.6f)).changed);
    EXPECT_EQ(curves_.channels[2].count, 3);
    EXPECT_EQ(curves_.channels[0].count, 2);
    CurvesEditorResult reset = Click(Centre(first.reset));
    EXPECT_TRUE(reset.reset_pressed);
    EXPECT_TRUE(reset.changed);
    EXPECT_TRUE(curves_.channels[2] == GradeCurve{});
    reset = Click(Centre(first.reset));
    EXPECT_TRUE(reset.reset_pressed);
    EXPECT_FALSE(reset.changed);
}

TEST_F(CurvesEditorDrive, ADisabledEditorChangesNothing) {
    context_.enabled = false;
    const CurvesEditorResult first = Step(ImVec2(-100, -100), false);
    EXPECT_FALSE(Click(PlotAt(first.plot, 0.5f, 0.8f)).changed);
    EXPECT_FALSE(Click(Centre(first.reset)).reset_pressed);
    EXPECT_EQ(curves_.channels[0].count, 2);
}

class HueRangesEditorDrive : public ::testing::Test {
protected:
    HueRangesEditorResult Step(const HueRangesEditorContext& context) {
        HueRangesEditorResult out;
        frames_.Step(ImVec2(-100, -100), false, [&] { out = DrawHueRangesEditor(ranges_, state_, context); });
        return out;
    }
    testsupport::HeadlessFrames frames_{ImVec2(800.0f, 800.0f)};
    HueRanges ranges_;
    HueRangesEditorState state_;
};

TEST_F(HueRangesEditorDrive, GlobalShowsTheGradesHueAndSaturationOnlyWhenAsked) {
    HueRangesEditorContext tab;
    tab.width = 300.0f;
    HueRangesEditorResult out = Step(tab);
    EXPECT_EQ(out.rows[0].Width(), 0.0f);
    EXPECT_EQ(out.rows[1].Width(), 0.0f);
    EXPECT_GT(out.rows[2].Width(), 0.0f);
    HueRangesEditorContext window = tab;
    window.show_global_hue_saturation = true;
    out = Step(window);
    for (const ScopeRect& row : out.rows) EXPECT_GT(row.Width(), 0.0f);
    state_.item = kHueRangeBlues;
    out = Step(tab);
    for (const ScopeRect& row : out.rows) EXPECT_GT(row.Width(), 0.0f);
    EXPECT_FALSE(out.ranges_changed);
}

TEST(HueStrips, AfterEqualsBeforeUntilSomethingChanges) {
    HueRanges ranges;
    const auto before = HueStripColours(ranges, 0.0f, 1.0f, false);
    EXPECT_EQ(HueStripColours(ranges, 0.0f, 1.0f, true), before);
    EXPECT_EQ(before[0], 0xFF0000FFu);   // red, opaque, red in the low byte
    EXPECT_EQ(before[90], 0xFF0000FFu);  // the circle closes
    ranges.ranges[kHueRangeReds].saturation = 0.0f;
    const auto after = HueStripColours(ranges, 0.0f, 1.0f, true);
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[45], before[45]);  // cyan lies outside the reds
    EXPECT_NE(HueStripColours(HueRanges{}, 40.0f, 1.0f, true)[45], before[45]);
}

TEST(HueStrips, SliderGradientsFollowTheRow) {
    EXPECT_EQ(HueRangeSliderGradient(0, kHueRangeGreens).size(), 7u);
    const std::vector<uint32_t> saturation = HueRangeSliderGradient(1, kHueRangeGreens);
    ASSERT_EQ(saturation.size(), 2u);
    EXPECT_EQ(saturation[1], 0xFF00FF00u);
    const std::vector<uint32_t> lightness = HueRangeSliderGradient(2, -1);
    ASSERT_EQ(lightness.size(), 3u);
    EXPECT_EQ(lightness[1], 0xFF2E4DFFu);  // the "Global" colour (255, 77, 46)
}

}  // namespace
