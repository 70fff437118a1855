/*
 * Checks by table that CompactNumberText rounds a rate to three decimals, drops trailing zeros and
 * returns empty text for zero, negative, NaN and infinite rates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "playlist/frame_rate_text.h"

namespace {

TEST(FrameRateTextTest, WholeRatesPlainOthersToThreeDecimals) {
    struct Case {
        double rate;
        const char* text;
    };
    // At three decimals 24.0004 rounds down and 23.9995 rounds up, so both print as 24.
    const std::vector<Case> cases = {
        {24.0, "24"},
        {24.0004, "24"},
        {23.9995, "24"},
        {23.976, "23.976"},
        {29.97, "29.97"},
        {59.94, "59.94"},
        {12.5, "12.5"},
        {0.5, "0.5"},
        {1000.0, "1000"},
        {0.0, ""},
        {-24.0, ""},
        {std::nan(""), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rate);
        EXPECT_EQ(CompactNumberText(test.rate), test.text);
    }
}

}  // namespace
