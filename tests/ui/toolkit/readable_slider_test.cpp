#include "ui/toolkit/readable_slider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReadableSlider, TheValuesPlaceFollowsTheSlidersScale) {
    struct Case {
        float value, low, high;
        bool logarithmic;
        float ratio;
    } const cases[] = {
        {60.0f, 0.0f, 100.0f, false, 0.6f},
        {-5.0f, 0.0f, 100.0f, false, 0.0f},          // below the range: at the left end
        {std::sqrt(5.0f), 0.5f, 10.0f, true, 0.5f},  // the geometric middle of a logarithmic range
        {20.0f, 0.5f, 10.0f, true, 1.0f},
        {3.0f, 3.0f, 3.0f, false, 0.0f},  // no range at all
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SliderValueRatio(c.value, c.low, c.high, c.logarithmic), c.ratio, 1e-4f) << c.value;
}

TEST(ReadableSlider, TheGrabIsOneUnitOfAnIntegerRangeOrTheLeastWidthInsideTheFrame) {
    // A 104-pixel frame leaves 100 inside its margins: 0..9 gives 10-pixel units.
    const ImVec2 units = SliderGrabSpan({0.0f, 104.0f, 1.0f, 9.0f, 4.0f});
    EXPECT_FLOAT_EQ(units.x, 92.0f);
    EXPECT_FLOAT_EQ(units.y, 102.0f);
    // A float slider's grab is the least width, centred on its place.
    const ImVec2 least = SliderGrabSpan({0.0f, 104.0f, 0.5f, -1.0f, 12.0f});
    EXPECT_FLOAT_EQ(least.y - least.x, 12.0f);
    EXPECT_FLOAT_EQ((least.x + least.y) / 2.0f, 52.0f);
    // No room inside the margins: no grab.
    const ImVec2 none = SliderGrabSpan({0.0f, 3.0f, 0.5f, -1.0f, 12.0f});
    EXPECT_LE(none.y, none.x);
}

}  // namespace
