// The base font size: the current size over the two scales, the size itself
// when their product is not positive.
#include <gtest/gtest.h>

#include "ui/base_font_size.h"

namespace {

TEST(BaseFontSize, DividesByBothScalesUnlessTheirProductIsNotPositive) {
    EXPECT_FLOAT_EQ(UnscaledFontSizeOf(16.0f, 1.0f, 1.0f), 16.0f);
    EXPECT_FLOAT_EQ(UnscaledFontSizeOf(16.0f, 1.0f, 2.0f), 8.0f);
    EXPECT_FLOAT_EQ(UnscaledFontSizeOf(30.0f, 1.5f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(UnscaledFontSizeOf(16.0f, 0.0f, 1.0f), 16.0f);
    EXPECT_FLOAT_EQ(UnscaledFontSizeOf(16.0f, -1.0f, 1.0f), 16.0f);
}

}  // namespace
