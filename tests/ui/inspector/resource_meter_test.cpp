// The resource meter: its history keeps the newest 120 values, the fill
// stays within the bar, the colour warms near the limit, and a history of
// zeros lies one scale unit above the graph's bottom.
#include "ui/inspector/resource_meter.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

TEST(ResourceMeter, HistoryKeepsTheNewestValues) {
    std::vector<float> history;
    // The values 0 to 120 are 121 in number, one more than the history holds, so 0 falls out at
    // the front and 1 becomes the oldest.
    for (int i = 0; i < 121; ++i) AppendMeterHistory(history, static_cast<float>(i));
    ASSERT_EQ(history.size(), 120u);
    EXPECT_EQ(history.front(), 1.0f) << "the 121st value drops the oldest";
    EXPECT_EQ(history.back(), 120.0f);
}

TEST(ResourceMeter, FillAndColourFollowTheShareOfTheLimit) {
    EXPECT_EQ(ResourceMeterFill(5.0f, 0.0f), 0.0f) << "no limit, no fill";
    EXPECT_EQ(ResourceMeterFill(9.0f, 4.0f), 1.0f) << "above the limit fills the bar";
    EXPECT_FLOAT_EQ(ResourceMeterFill(1.0f, 4.0f), 0.25f);
    const ThemeColour base{0.0f, 0.0f, 1.0f, 0.5f}, warning{1.0f, 1.0f, 0.0f, 1.0f}, alarm{1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
        float fill;
        ThemeColour expected;
    };
    // At 0.5 the base colour is untouched. 0.8 gives the midpoint of base and warning, 0.9 the
    // pure warning, 0.95 the midpoint of warning and alarm, and 1.0 the alarm. The base has alpha
    // 0.5 on purpose, to show that it does not carry over.
    for (const Case& c : {Case{0.5f, {0.0f, 0.0f, 1.0f, 1.0f}}, Case{0.8f, {0.5f, 0.5f, 0.5f, 1.0f}},
                          Case{0.9f, warning}, Case{0.95f, {1.0f, 0.5f, 0.0f, 1.0f}}, Case{1.0f, alarm}}) {
        const ThemeColour got = ResourceMeterColour(base, c.fill, warning, alarm);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.fill;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.fill;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.fill;
        EXPECT_EQ(got.a, 1.0f) << "meter colours are opaque";
    }
}

TEST(ResourceMeter, GraphPointsRiseFromOneUnitAboveTheBottom) {
    // The rise is one scale unit plus up to 32 more by the value's share of the largest: 2 + 32 x
    // 2 = 66 at scale 2. A value above the largest is held there, so 9 of 5 at scale 1 gives 1 +
    // 32 = 33.
    EXPECT_FLOAT_EQ(MeterGraphRise(0.0f, 0.0001f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(MeterGraphRise(5.0f, 5.0f, 2.0f), 66.0f) << "the largest value reaches one unit below the top";
    EXPECT_FLOAT_EQ(MeterGraphRise(9.0f, 5.0f, 1.0f), 33.0f);
}

TEST(ResourceMeter, DrawingAppendsTheValueAndTakesItsHeight) {
    testsupport::HeadlessFrames frames(ImVec2(400.0f, 300.0f));
    std::vector<float> history;
    const float base[4] = {0.2f, 0.6f, 0.9f, 1.0f};
    float taken = 0.0f;
    // Each call appends one value, so two calls in a single frame leave two entries. The value 3
    // is above the limit of 2, which also runs the drawing with a full bar.
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float top = ImGui::GetCursorPosY();
        DrawResourceMeter("Player RAM", 3.0f, 2.0f, "GB", history, base);
        DrawResourceMeter("Player RAM", 3.0f, 2.0f, "GB", history, base);
        taken = ImGui::GetCursorPosY() - top;
    });
    EXPECT_EQ(history.size(), 2u);
    EXPECT_GT(taken, 2.0f * 44.0f) << "text line, bar and graph each time";
}

}  // namespace
