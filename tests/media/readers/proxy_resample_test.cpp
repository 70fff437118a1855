#include <gtest/gtest.h>

#include <vector>

#include "media/readers/proxy_resample.h"

namespace {

// Nearest sampling keeps each source pixel whole: shrinking takes every other
// column, growing repeats them, and a source shorter than its size is refused.
TEST(NearestResampleRGBA, TakesWholePixelsAndRefusesBadSizes) {
    std::vector<float> row;
    for (int x = 0; x < 4; ++x) row.insert(row.end(), {float(x), float(x) + 0.5f, 0.0f, 1.0f});
    const std::vector<float> halved = NearestResampleRGBA(row, 4, 1, 2, 1);
    EXPECT_EQ(halved, (std::vector<float>{0.0f, 0.5f, 0.0f, 1.0f, 2.0f, 2.5f, 0.0f, 1.0f}));
    const std::vector<float> grown = NearestResampleRGBA(row, 4, 1, 8, 2);
    ASSERT_EQ(grown.size(), 8u * 2 * 4);
    EXPECT_EQ(grown[7 * 4], 3.0f);        // the last column, clamped
    EXPECT_EQ(grown[(8 + 3) * 4], 1.0f);  // the second row repeats the first
    EXPECT_TRUE(NearestResampleRGBA({}, 4, 1, 2, 1).empty());
    EXPECT_TRUE(NearestResampleRGBA(row, 5, 1, 2, 1).empty());
    EXPECT_TRUE(NearestResampleRGBA(row, 4, 1, 0, 1).empty());
}

}  // namespace
