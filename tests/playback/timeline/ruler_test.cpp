#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "playback/timeline/frame_ruler_layout.h"
#include "playback/timeline/ruler_ticks.h"
#include "playback/timeline/strip_markers.h"

namespace {

std::vector<int32_t> TickFrames(int32_t first, const std::vector<RulerTick>& ticks) {
    std::vector<int32_t> frames;
    for (const RulerTick& tick : ticks) frames.push_back(first + tick.frame_offset);
    return frames;
}

TEST(RulerTicksTest, StepGrowsAsTheStripZoomsOut) {
    // 1000 frames from 0; the step is the smallest 1-2-5 value whose spacing
    // reaches the minimum of 60 pixels.
    struct Case {
        float width;
        int32_t step;
    };
    const Case cases[] = {
        {60000.0f, 1},  {59000.0f, 2}, {30000.0f, 2},  {29000.0f, 5},  {12000.0f, 5},
        {11900.0f, 10}, {3000.0f, 20}, {1000.0f, 100}, {100.0f, 1000},
    };
    for (const Case& c : cases) {
        const std::vector<RulerTick> ticks = FrameRulerTicks(0, 1001, c.width, 60.0f);
        ASSERT_GE(ticks.size(), 2u) << c.width;
        EXPECT_EQ(ticks[1].frame_offset - ticks[0].frame_offset, c.step) << "width " << c.width;
        EXPECT_EQ(ticks[0].frame_offset, 0);
        EXPECT_FLOAT_EQ(ticks[1].x_offset, static_cast<float>(c.step) / 1000.0f * c.width);
    }
}

TEST(RulerTicksTest, TicksFallOnMultiplesOfTheStepNotOnTheFirstFrame) {
    // 1001 to 1100 on 990 pixels: one frame is 10 pixels, so a spacing of 60
    // needs a step of 10.
    const std::vector<RulerTick> ticks = FrameRulerTicks(1001, 100, 990.0f, 60.0f);
    EXPECT_EQ(TickFrames(1001, ticks),
              (std::vector<int32_t>{1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100}));
    EXPECT_FLOAT_EQ(ticks.front().x_offset, 90.0f);
    EXPECT_FLOAT_EQ(ticks.back().x_offset, 990.0f);
}

TEST(RulerTicksTest, NegativeStartAndDegenerateStrips) {
    EXPECT_EQ(TickFrames(-5, FrameRulerTicks(-5, 21, 200.0f, 50.0f)), (std::vector<int32_t>{-5, 0, 5, 10, 15}));
    EXPECT_EQ(FrameRulerTicks(1001, 1, 500.0f, 60.0f), (std::vector<RulerTick>{{0, 0.0f}}));
    EXPECT_TRUE(FrameRulerTicks(0, 0, 500.0f, 60.0f).empty());
    EXPECT_TRUE(FrameRulerTicks(0, 10, 0.0f, 60.0f).empty());
    // A strip far too narrow still ends at the largest step.
    const std::vector<RulerTick> one = FrameRulerTicks(0, 2000000000, 1.0f, 60.0f);
    EXPECT_EQ(TickFrames(0, one), (std::vector<int32_t>{0, 1000000000}));
}

// Labels 30 pixels wide and 10 high for every number.
RulerTextSize FixedSize(const std::string&, float) { return {30.0f, 10.0f}; }

FrameRulerInput Ruler(int32_t first, int32_t count, float width) {
    FrameRulerInput input;
    input.strip_left = 100.0f;
    input.strip_width = width;
    input.label_row_top = 20.0f;
    input.label_row_height = 16.0f;
    input.tick_top = 40.0f;
    input.first_frame = first;
    input.frame_count = count;
    input.avoid_left = -1000.0f;  // no badge in the way
    input.avoid_right = -1000.0f;
    input.label_right_limit = 100.0f + width + 100.0f;
    return input;
}

TEST(FrameRulerLayoutTest, SpacingFollowsTheWidestLabelAndLabelsSitInsideTheStrip) {
    EXPECT_FLOAT_EQ(FrameRulerMinSpacing(30.0f, 1.0f), 60.0f);
    EXPECT_FLOAT_EQ(FrameRulerMinSpacing(70.0f, 1.0f), 82.0f);
    EXPECT_FLOAT_EQ(FrameRulerMinSpacing(30.0f, 0.0f), 60.0f);  // no scale counts as 1
    EXPECT_FLOAT_EQ(FrameRulerFontSize(2.0f), 22.0f);

    const auto label = [](int32_t frame) { return std::to_string(frame); };
    const FrameRulerLayout layout = LayOutFrameRuler(Ruler(0, 101, 1000.0f), label, FixedSize);
    ASSERT_EQ(layout.marks.size(), 11u);  // every 10 frames
    const FrameRulerMark& first = layout.marks.front();
    EXPECT_EQ(first.label, "0");
    EXPECT_FLOAT_EQ(first.x, 100.0f);
    EXPECT_FLOAT_EQ(first.label_x, 100.0f);  // shifted right, not centred on the tick
    EXPECT_FLOAT_EQ(first.label_y, 23.0f);   // round((16 - 10) / 2 + 20)
    EXPECT_FLOAT_EQ(first.tick_bottom - first.tick_top, 5.0f);
    EXPECT_FLOAT_EQ(layout.marks[5].label_x, 585.0f);       // centred on x = 600
    EXPECT_FLOAT_EQ(layout.marks.back().label_x, 1070.0f);  // shifted left inside the strip
}

TEST(FrameRulerLayoutTest, LabelsUnderTheBadgeOrAgainstTheEndLabelAreLeftOutButTicksStay) {
    const auto label = [](int32_t frame) { return std::to_string(frame); };
    FrameRulerInput input = Ruler(0, 101, 1000.0f);
    input.avoid_left = 590.0f;  // a badge over frame 50's label, widened by 4 pixels each side
    input.avoid_right = 650.0f;
    input.label_right_limit = 1050.0f;  // the end label starts here
    const FrameRulerLayout layout = LayOutFrameRuler(input, label, FixedSize);
    ASSERT_EQ(layout.marks.size(), 11u);
    std::vector<int32_t> hidden;
    for (const FrameRulerMark& mark : layout.marks) {
        if (!mark.label_shown) hidden.push_back(mark.frame_offset);
    }
    // 40 ends at 515 + 30 = 545 < 586; 50 sits at 585..615 under the badge;
    // 60 starts at 685 > 654; 90 ends at 1015 <= 1042; 100 ends at 1100 > 1042.
    EXPECT_EQ(hidden, (std::vector<int32_t>{50, 100}));
    EXPECT_TRUE(LayOutFrameRuler(Ruler(0, 0, 1000.0f), label, FixedSize).marks.empty());
}

TEST(StripMarkersTest, OnlyFramesShownAreDrawnAndTheFirstUnderTheMouseWins) {
    const std::vector<FrameMarker> markers = {{100, "at a"}, {110, "x=200"}, {110, "same frame"}, {120, "at a+b"}};
    StripMarkersInput strip;
    strip.first_frame = 100;
    strip.frames_shown = 20;
    strip.span = 20;
    strip.strip_left = 100.0f;
    strip.strip_width = 200.0f;
    strip.top = 10.0f;
    strip.bottom = 30.0f;
    const StripMarkersLayout layout = LayOutFrameMarkers(&markers, strip);
    ASSERT_EQ(layout.placed.size(), 3u);  // 120 = a + b is not drawn
    EXPECT_EQ(layout.placed[0].box, (FrameMarkerBox{98.0f, 10.0f, 102.0f, 30.0f, true}));
    EXPECT_EQ(layout.placed[1].box, (FrameMarkerBox{198.0f, 10.0f, 202.0f, 30.0f, true}));
    EXPECT_FLOAT_EQ(layout.thickness, 1.0f);

    EXPECT_EQ(FrameMarkerUnderPoint(layout, 203.0f, 20.0f), 1);  // one pixel beyond the box still counts
    EXPECT_EQ(FrameMarkerUnderPoint(layout, 203.5f, 20.0f), -1);
    EXPECT_EQ(FrameMarkerUnderPoint(layout, 200.0f, 31.0f), -1);
    EXPECT_TRUE(LayOutFrameMarkers(nullptr, strip).placed.empty());
    strip.span = 0;
    EXPECT_TRUE(LayOutFrameMarkers(&markers, strip).placed.empty());
}

}  // namespace
